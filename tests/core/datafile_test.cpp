// Every way opening or walking the object data file can fail reaches the user
// as one fixed text, and a failure never writes past the end of the file.

#include "common/errors.h"
#include "objdata/commands.h"
#include "platform/fileio.h"
#include "platform/posix/posixfile.h"
#include "support/testfiles.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>

namespace {

using cvt::test::Record;
using cvt::test::TempDir;

std::string failureOf(const std::string& path, const cvt::IniStore& ini)
{
    try {
        cvt::applyFlashOption(path, 1, ini);
    } catch (const cvt::UserError& e) {
        return e.what();
    }
    return "(no failure)";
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

TEST(DataFileFailures, RecordCutShortIsNeverWrittenAndFileKeepsItsSize)
{
    TempDir dir;
    cvt::IniStore ini(dir.file("cvtk.INI"));
    std::string bytes = cvt::test::makeDataFile({{3, 0, {1, 2, 3, 4, 5}}, {3, 0, {}}});
    bytes.resize(bytes.size() - 70);  // the second record stops before its ranges
    const std::string path = dir.file("objdat.dat");
    cvt::test::writeBytes(path, bytes);

    cvt::RangeValues ranges;
    ranges.fill(7000);
    try {
        cvt::saveRanges(path, ranges, 0, ini);
        FAIL() << "expected a failure";
    } catch (const cvt::FileError& e) {
        EXPECT_EQ(e.code(), cvt::filecode::ReadBeyondEnd);
    }
    const std::string after = cvt::test::readBytes(path);
    ASSERT_EQ(after.size(), bytes.size());
    EXPECT_EQ(cvt::test::fieldAt(after, 140), 7000);  // the whole record before it was handled
    std::string expected = bytes;
    expected.replace(140, 4, after.substr(140, 4));
    EXPECT_EQ(after, expected);
    // The failure came before the settings writes.
    EXPECT_EQ(cvt::test::readBytes(dir.file("cvtk.INI")), "");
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
