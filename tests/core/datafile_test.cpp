// Every way opening or walking the object data file can fail reaches the user
// as one fixed text, and a failure never writes past the end of the file.

#include "common/errors.h"
#include "objdata/commands.h"
#include "platform/fileio.h"
#include "platform/posix/posixfile.h"
#include "support/testfiles.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <sys/stat.h>

namespace {

using cvt::test::Record;
using cvt::test::TempDir;

std::string failureOf(const std::string& path, const cvt::IniStore& ini)
{
    return cvt::test::failureOf([&] { cvt::applyFlashOption(path, 1, ini); });
}

TEST(DataFileFailures, EachCauseHasItsText)
{
    TempDir dir;
    cvt::IniStore ini(dir.file("cvtk.INI"));
    const std::string good = cvt::test::makeDataFile({{12, 8, {}}});

    cvt::test::writeBytes(dir.file("plain"), "not a directory");
    ASSERT_EQ(::mkdir(dir.file("folder").c_str(), 0755), 0);
    cvt::test::writeBytes(dir.file("readonly.dat"), good);
    ::chmod(dir.file("readonly.dat").c_str(), 0444);
    ASSERT_EQ(::mkfifo(dir.file("fifo.dat").c_str(), 0666), 0);
    cvt::test::writeBytes(dir.file("header_only.dat"), std::string(21, '\0'));
    cvt::test::writeBytes(dir.file("empty.dat"), "");
    // Claims three records, holds one.
    cvt::test::writeBytes(dir.file("short_count.dat"), cvt::test::makeDataFile({{3, 0, {}}}, 3));

    const struct {
        const char* what;
        std::string path;
        const char* text;
    } cases[] = {
        {"missing file", dir.file("nothere.dat"), "File not found"},
        {"missing directory", dir.file("nodir/objdat.dat"), "Invalid filename"},
        {"component is a file", dir.file("plain/objdat.dat"), "Invalid filename"},
        {"a directory", dir.file("folder"), "File access denied"},
        {"read-only file", dir.file("readonly.dat"), "File access denied"},
        {"FIFO", dir.file("fifo.dat"), "File access denied"},
        {"header cut before the count", dir.file("header_only.dat"), "Read beyond end of file"},
        {"empty file", dir.file("empty.dat"), "Read beyond end of file"},
        {"count past the records", dir.file("short_count.dat"), "Read beyond end of file"},
        {"no path chosen", "", "No object data file has been chosen"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(failureOf(c.path, ini), c.text) << c.what;
    EXPECT_EQ(cvt::test::readBytes(dir.file("readonly.dat")), good);
}

// A last record cut short: a field is read or written only when it lies
// wholly inside the file. A record that still holds its fields is edited
// like any other; one cut before a field the walk needs fails there, after
// everything before it was written, and the file never grows.
TEST(DataFileFailures, LastRecordCutShort)
{
    TempDir dir;
    cvt::IniStore ini(dir.file("cvtk.INI"));
    const std::string path = dir.file("objdat.dat");
    cvt::RangeValues ranges;
    ranges.fill(7000);

    const struct {
        const char* what;
        Record last;
        size_t keep;  // bytes of the last record left in the file
        const char* failure;
        std::array<int32_t, 5> lastRanges;  // what +40 to +56 then hold, where inside
    } cases[] = {
        {"aircraft ending after +60", {3, 0, {1, 2, 3, 4, 5}}, 61, "", {7000, 2, 3, 4, 5}},
        {"impact flash ending at +60", {12, 8, {1, 2, 3, 4, 5}}, 60, "", {299, 678, 1780, 5547, 21167}},
        {"impact flash ending inside its preset", {12, 8, {1, 2, 3, 4, 5}}, 50,
         "Read beyond end of file", {299, 678, 0, 0, 0}},
        {"aircraft ending before +40", {3, 0, {}}, 39, "Read beyond end of file", {}},
        {"unknown code ending before +40", {4, 0, {}}, 39, "", {}},
        {"code cut in half", {3, 0, {}}, 2, "Read beyond end of file", {}},
        {"sub-code cut in half", {4, 0, {}}, 6, "Read beyond end of file", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string bytes = cvt::test::makeDataFile({{3, 0, {1, 2, 3, 4, 5}}, c.last});
        bytes.resize(200 + c.keep);
        cvt::test::writeBytes(path, bytes);
        // Each case is a file of its own: the last case's copy is no copy of it.
        for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
            std::filesystem::remove(entry.path());
        cvt::test::writeBytes(path, bytes);

        std::string failure;
        try {
            cvt::saveRanges(path, ranges, 0, ini);
        } catch (const cvt::FileError& e) {
            failure = e.what();
        }
        EXPECT_EQ(failure, c.failure);
        const std::string after = cvt::test::readBytes(path);
        ASSERT_EQ(after.size(), bytes.size());
        EXPECT_EQ(after, cvt::test::walkSave(bytes, ranges, 0).bytes);
        EXPECT_EQ(cvt::test::fieldAt(after, 140), 7000);  // the whole record before it
        for (size_t r = 0; r < 5 && 40 + 4 * r + 4 <= c.keep; ++r)
            EXPECT_EQ(cvt::test::fieldAt(after, 240 + 4 * r), c.lastRanges[r]) << "range " << r + 1;
        // Settings are recorded only after a command that succeeded.
        EXPECT_EQ(ini.readString("settings", "acmax", "none"), failure.empty() ? "7000" : "none");
    }
}

TEST(DataFileFailures, SystemErrorsWithoutTextOfTheirOwnShowTheirNumber)
{
    // EIO is 5, the same number as the access-denied code: it must not borrow that text.
    const struct {
        int err;
        const char* text;
    } cases[] = {{EIO, "I/O error 5"}, {ENETDOWN, "I/O error 100"}, {ENOSPC, "Disk full"},
                 {EFBIG, "Disk full"}};
    for (const auto& c : cases) {
        try {
            cvt::platform::throwTransferError(c.err);
        } catch (const cvt::FileError& e) {
            EXPECT_EQ(std::string(e.what()), c.text) << c.err;
        }
    }
    try {
        cvt::platform::throwOpenError(EIO, "/tmp/x");
    } catch (const cvt::FileError& e) {
        EXPECT_EQ(std::string(e.what()), "I/O error 5");
    }
}

}  // namespace
