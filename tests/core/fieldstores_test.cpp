// The plain store loop both systems share, on a file in memory whose other
// program can cut it at the one moment no real test can reach: after the
// size check and before the write.

#include "common/errors.h"
#include "platform/fieldstores.h"
#include "support/testfiles.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using cvt::platform::FieldStore;
namespace stores = cvt::platform::stores;

// A file as the store loop sees it. A write past the end fills the gap with
// zeros, as both systems do.
struct FileInMemory {
    explicit FileInMemory(std::string b) : bytes(std::move(b)) {}
    std::string bytes;
    std::function<void()> beforeWrite;  // the other program's moment
    std::string readBuffer;
    int writes = 0;

    int64_t size() const { return static_cast<int64_t>(bytes.size()); }
    std::span<const unsigned char> readAt(int64_t offset, size_t length)
    {
        const size_t from = std::min(bytes.size(), static_cast<size_t>(offset));
        readBuffer = bytes.substr(from, length);
        return {reinterpret_cast<const unsigned char*>(readBuffer.data()), readBuffer.size()};
    }
    void writeAll(int64_t offset, const unsigned char* b, size_t length)
    {
        ++writes;
        if (beforeWrite)
            beforeWrite();
        const auto at = static_cast<size_t>(offset);
        if (bytes.size() < at + length)
            bytes.resize(at + length, '\0');
        bytes.replace(at, length, reinterpret_cast<const char*>(b), length);
    }
    void cutTo(int64_t end) { bytes.resize(static_cast<size_t>(end)); }
};

std::string storeOne(FileInMemory& file, int64_t planSize, int64_t offset)
{
    const FieldStore field{offset, 0x01020304};
    std::vector<unsigned char> window;
    return cvt::test::failureOf(
        [&] { stores::storeInWindows(file, window, std::span(&field, 1), planSize, nullptr, 0); });
}

// Cut between the check and the write: the write lengthens the file, sees
// so, and cuts it back to no longer than the other program left it.
TEST(PlainStores, CutBetweenCheckAndWriteNeverLeavesTheFileLonger)
{
    const struct {
        const char* what;
        size_t cutTo;         // SIZE_MAX: not cut
        size_t zerosBefore;   // zero bytes the file holds just before the cut
        const char* failure;
        size_t sizeAfter;
    } cases[] = {
        {"not cut", SIZE_MAX, 0, "(no failure)", 1000},
        {"cut well before the field", 300, 0, "Read beyond end of file", 300},
        {"cut after zeros", 300, 20, "Read beyond end of file", 280},
        {"cut through the field", 602, 0, "Read beyond end of file", 600},
        {"cut after the field", 800, 0, "Read beyond end of file", 800},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FileInMemory file{std::string(1000, 'x')};
        if (c.cutTo != SIZE_MAX)
            file.bytes.replace(c.cutTo - c.zerosBefore, c.zerosBefore, c.zerosBefore, '\0');
        file.beforeWrite = [&] {
            if (c.cutTo != SIZE_MAX)
                file.bytes.resize(c.cutTo);
        };
        std::string expected = file.bytes;
        if (c.cutTo >= 604)
            expected.replace(600, 4, "\x04\x03\x02\x01");
        expected.resize(c.sizeAfter);
        EXPECT_EQ(storeOne(file, 1000, 600), c.failure);
        EXPECT_EQ(file.bytes, expected);
    }
}

// A file another program lengthened or cut since the plan is not written.
TEST(PlainStores, FileOfAnotherSizeThanThePlanIsNotWritten)
{
    for (const size_t size : {999u, 1001u}) {
        FileInMemory file{std::string(size, 'x')};
        EXPECT_EQ(storeOne(file, 1000, 600), "Read beyond end of file") << size;
        EXPECT_EQ(file.writes, 0) << size;
        EXPECT_EQ(file.bytes, std::string(size, 'x')) << size;
    }
}

// Fields a record apart take one write per 64 KiB window, never one per
// field; a store that fails leaves every field before it stored.
TEST(PlainStores, OneWritePerWindowAndEarlierFieldsStayStored)
{
    constexpr int Fields = 2000;  // 200 kB of records
    std::vector<FieldStore> fields;
    for (int i = 0; i < Fields; ++i)
        fields.push_back({140 + 100 * static_cast<int64_t>(i), 7000});
    const std::string before = cvt::test::makeDataFile(std::vector<cvt::test::Record>(Fields, {3, 0, {}}));
    std::vector<unsigned char> window;

    FileInMemory all{before};
    stores::storeInWindows(all, window, fields, all.size(), nullptr, 0);
    EXPECT_EQ(all.writes, 4);
    for (int i = 0; i < Fields; ++i)
        ASSERT_EQ(cvt::test::fieldAt(all.bytes, 140 + 100 * static_cast<size_t>(i)), 7000) << i;

    FileInMemory failing{before};
    int stores = 0;
    const cvt::platform::FieldStoreHook full = [&](int64_t) {
        if (++stores == 1500)
            cvt::throwFileError(cvt::filecode::DiskFull);
    };
    EXPECT_EQ(cvt::test::failureOf([&] {
                  stores::storeInWindows(failing, window, fields, failing.size(), full, 0);
              }),
              "Disk full");
    for (int i = 0; i < Fields; ++i)
        ASSERT_EQ(cvt::test::fieldAt(failing.bytes, 140 + 100 * static_cast<size_t>(i)),
                  i < 1499 ? 7000 : 0)
            << i;
}

}  // namespace
