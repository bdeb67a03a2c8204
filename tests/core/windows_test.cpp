// What only Windows has: drive letters and backslashes, device names, names
// outside the ANSI code page, read-only attributes and sharing modes. Each
// bad input gets the program's own text, never a hang or a crash.

#include "common/errors.h"
#include "objdata/commands.h"
#include "objdata/datafilelocation.h"
#include "platform/fileio.h"
#include "platform/datafile.h"
#include "platform/profile.h"
#include "platform/win/winsupport.h"
#include "settings/cvtkini.h"
#include "support/testfiles.h"
#include "support/winfiles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

namespace {

using cvt::test::TempDir;

// "Ωmega Spiel – ü": characters no single ANSI code page holds together.
const std::string Unicode = "\xCE\xA9mega Spiel \xE2\x80\x93 \xC3\xBC";

// What the option command says about the data file at `path`; it reads the
// whole record table and writes the preset, so every kind of access is met.
std::string optionFailure(const std::string& path, const cvt::IniStore& ini)
{
    return cvt::test::failureOf([&] { cvt::applyFlashOption(path, 1, ini); });
}

std::string writeFailure(const cvt::IniStore& ini)
{
    return cvt::test::failureOf([&] { ini.writeString("settings", "startdir", "x"); });
}

TEST(WindowsPaths, DirectoryPartEndsAtBackslashColonOrSlash)
{
    const struct {
        const char* path;
        const char* directory;
    } cases[] = {
        {"D:\\Game\\OBJDAT.DAT", "D:\\Game\\"},
        {"D:objdat.dat", "D:"},
        {"D:/Game/objdat.dat", "D:/Game/"},
        {"D:\\Game/sub\\copydat.dat", "D:\\Game/sub\\"},
        {"\\\\server\\share\\objdat.dat", "\\\\server\\share\\"},
        {"objdat.dat", ""},
        {"c:\\", "c:\\"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cvt::directoryPart(c.path), c.directory) << c.path;
}

TEST(WindowsPaths, DataFileFoundInAnyCaseUnderAUnicodeFolder)
{
    TempDir root;
    const std::string folder = root.file(Unicode) + "\\";
    ASSERT_TRUE(std::filesystem::create_directory(cvt::test::fsPath(folder)));
    cvt::test::writeBytes(folder + "OBJDAT.DAT", "x");

    const auto found = cvt::findDataFileIn(folder);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(*found, folder + "OBJDAT.DAT");
    EXPECT_TRUE(cvt::platform::fileExists(*found));
    // The stored path may name another file of that folder.
    EXPECT_EQ(cvt::findDataFileIn(cvt::directoryPart(folder + "copydat.dat")), found);
    EXPECT_FALSE(cvt::findDataFileIn(root.file("nothere") + "\\").has_value());
}

TEST(WindowsPaths, NeitherDevicesNorFoldersCountAsFiles)
{
    TempDir dir;
    cvt::test::writeBytes(dir.file("objdat.dat"), "x");
    EXPECT_TRUE(cvt::platform::fileExists(dir.file("objdat.dat")));
    for (const std::string& path : {std::string("CON"), std::string("NUL"), std::string("COM1"),
                                    dir.file("nul"), dir.file("COM1.dat"), std::string("\\\\.\\NUL"),
                                    dir.path(), dir.file("nothere.dat"), std::string()}) {
        EXPECT_FALSE(cvt::platform::fileExists(path)) << path;
        EXPECT_FALSE(cvt::platform::clearAttributes(path)) << path;
        std::string text;
        EXPECT_FALSE(cvt::platform::readWholeFile(path, text)) << path;
    }
}

TEST(WindowsPaths, PickedFileLosesEveryAttribute)
{
    TempDir dir;
    const std::string path = dir.file(Unicode + ".dat");
    cvt::test::writeBytes(path, "x");
    cvt::test::setFileAttributes(path, cvt::test::ReadOnlyAttribute | cvt::test::HiddenAttribute);
    EXPECT_TRUE(cvt::platform::clearAttributes(path));
    // Wine reports every file as ready for archiving, so only these two are checked.
    EXPECT_EQ(cvt::test::fileAttributes(path)
                  & (cvt::test::ReadOnlyAttribute | cvt::test::HiddenAttribute),
              0u);
}

TEST(WindowsSettings, UnicodeFolderIsReadAndWritten)
{
    TempDir root;
    const std::string folder = root.file(Unicode);
    ASSERT_TRUE(std::filesystem::create_directory(cvt::test::fsPath(folder)));
    cvt::IniStore ini(folder + "\\cvtk.INI");
    const std::string picked = folder + "\\OBJDAT.DAT";
    ini.writeString("settings", "startdir", picked);
    ini.writeInteger("settings", "acmax", 12000);
    EXPECT_EQ(ini.readString("settings", "startdir", ""), picked);
    EXPECT_EQ(ini.readInteger("settings", "acmax", 0), 12000);
    EXPECT_EQ(cvt::test::readBytes(folder + "\\cvtk.INI"),
              "[settings]\r\nstartdir=" + picked + "\r\nacmax=12000\r\n");
    // Nothing but the settings file is left in the folder: no temporary file.
    int entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(cvt::test::fsPath(folder))) {
        (void)entry;
        ++entries;
    }
    EXPECT_EQ(entries, 1);
}

TEST(WindowsSettings, RefusedWritesNameTheFileAndChangeNothing)
{
    TempDir dir;
    const std::string readOnly = dir.file("cvtk.INI");
    cvt::test::writeBytes(readOnly, "[settings]\r\nflash=1\r\n");
    cvt::test::setFileAttributes(readOnly, cvt::test::ReadOnlyAttribute);
    std::filesystem::create_directory(cvt::test::fsPath(dir.file("folder.INI")));

    const std::string longName = dir.file(std::string(300, 'n') + ".INI");
    for (const std::string& path :
         {readOnly, dir.file("folder.INI"), std::string("CON"), std::string("NUL"),
          std::string("COM1"), dir.file("missing\\cvtk.INI"), longName,
          std::string("\\\\nohost.invalid\\noshare\\cvtk.INI")}) {
        EXPECT_EQ(writeFailure(cvt::IniStore(path)), "Unable to write to " + path) << path;
        // A read of the same place never fails and never hangs.
        EXPECT_EQ(cvt::IniStore(path).readString("settings", "nokey", "def"), "def") << path;
    }
    EXPECT_EQ(cvt::test::readBytes(readOnly), "[settings]\r\nflash=1\r\n");
    EXPECT_EQ(cvt::IniStore(readOnly).readInteger("settings", "flash", 0), 1);
}

TEST(WindowsDataFile, EachBadPathHasItsText)
{
    TempDir dir;
    cvt::IniStore ini(dir.file("cvtk.INI"));
    const std::string good = cvt::test::makeDataFile({{12, 8, {}}});
    cvt::test::writeBytes(dir.file("plain"), "not a folder");
    std::filesystem::create_directory(cvt::test::fsPath(dir.file("folder")));
    cvt::test::writeBytes(dir.file("readonly.dat"), good);
    cvt::test::setFileAttributes(dir.file("readonly.dat"), cvt::test::ReadOnlyAttribute);

    const struct {
        const char* what;
        std::string path;
        const char* text;
    } cases[] = {
        {"missing file", dir.file("nothere.dat"), "File not found"},
        {"missing folder", dir.file("nodir\\objdat.dat"), "Invalid filename"},
        {"a file used as a folder", dir.file("plain\\objdat.dat"), "Invalid filename"},
        {"share that does not exist", "\\\\nohost.invalid\\noshare\\objdat.dat",
         "Invalid filename"},
        {"name too long", dir.file(std::string(300, 'n') + ".dat"), "Invalid filename"},
        {"characters no name may hold", dir.file("obj?dat.dat"), "Invalid filename"},
        {"a folder", dir.file("folder"), "File access denied"},
        {"read-only file", dir.file("readonly.dat"), "File access denied"},
        {"console", "CON", "File access denied"},
        {"null device", "NUL", "File access denied"},
        {"serial port", "COM1", "File access denied"},
        {"device name in a folder", dir.file("nul.dat"), "File access denied"},
        {"device namespace", "\\\\.\\PhysicalDrive0", "File access denied"},
        {"no path chosen", "", "No object data file has been chosen"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(optionFailure(c.path, ini), c.text) << c.what;
    EXPECT_EQ(cvt::test::readBytes(dir.file("readonly.dat")), good);
    EXPECT_EQ(cvt::test::readBytes(dir.file("cvtk.INI")), "");
}

TEST(WindowsDataFile, FileHeldByAnotherOpenIsAccessDenied)
{
    TempDir dir;
    cvt::IniStore ini(dir.file("cvtk.INI"));
    const std::string path = dir.file("objdat.dat");
    const std::string before = cvt::test::makeDataFile({{3, 0, {}}, {12, 8, {}}});
    cvt::test::writeBytes(path, before);
    {
        // Opened by another program that shares it with no one.
        auto held = cvt::test::HeldFile::withoutSharing(path);
        EXPECT_EQ(optionFailure(path, ini), "File access denied");
    }
    EXPECT_EQ(cvt::test::readBytes(path), before);
    // Let go, the same file is edited normally.
    EXPECT_EQ(optionFailure(path, ini), "(no failure)");
    EXPECT_EQ(cvt::test::fieldAt(cvt::test::readBytes(path), 240), 5);
}

TEST(WindowsDataFile, LockedRangeIsAccessDenied)
{
    TempDir dir;
    cvt::IniStore ini(dir.file("cvtk.INI"));
    const std::string path = dir.file("objdat.dat");
    const std::string before = cvt::test::makeDataFile({{3, 0, {}}, {12, 8, {}}});
    cvt::test::writeBytes(path, before);
    {
        // Shared, but the flash record's ranges are locked by another open.
        auto held = cvt::test::HeldFile::withLockedRange(path, 240, 20);
        if (cvt::test::readBytes(path) == before)
            GTEST_SKIP() << "this system does not enforce locked ranges on other opens (Wine)";
        EXPECT_EQ(optionFailure(path, ini), "File access denied");
    }
    EXPECT_EQ(cvt::test::readBytes(path), before);
}

TEST(WindowsDataFile, UnicodePathIsEditedInPlace)
{
    TempDir root;
    const std::string folder = root.file(Unicode);
    ASSERT_TRUE(std::filesystem::create_directory(cvt::test::fsPath(folder)));
    const std::string path = folder + "\\" + Unicode + " objdat.dat";
    cvt::IniStore ini(folder + "\\cvtk.INI");
    const std::string before = cvt::test::makeDataFile({{3, 0, {}}, {12, 8, {}}});
    cvt::test::writeBytes(path, before);

    cvt::RangeValues ranges;
    ranges.fill(7000);
    cvt::saveRanges(path, ranges, 1, ini);
    EXPECT_EQ(cvt::test::readBytes(path), cvt::test::walkSave(before, ranges, 1).bytes);
    EXPECT_EQ(ini.readInteger("settings", "acmax", 0), 7000);
}

// Only what changes is written: a Save that changes nothing leaves the file's
// time alone; one that changes a field writes that field and nothing else.
TEST(WindowsDataFile, UnchangedSaveWritesNothing)
{
    namespace fs = std::filesystem;
    TempDir dir;
    cvt::IniStore ini(dir.file("cvtk.INI"));
    const std::string path = dir.file("objdat.dat");
    cvt::RangeValues ranges;
    ranges.fill(7000);
    const std::string saved = cvt::test::walkSave(
        cvt::test::makeDataFile({{3, 0, {}}, {12, 8, {}}, {12, 3, {}}}), ranges, 0).bytes;
    cvt::test::writeBytes(path, saved);
    fs::last_write_time(cvt::test::fsPath(path),
                        fs::file_time_type::clock::now() - std::chrono::hours(48));
    const auto old = fs::last_write_time(cvt::test::fsPath(path));  // as the system keeps it

    int stores = 0;
    cvt::platform::setFieldStoreHook([&](int64_t) { ++stores; });
    cvt::saveRanges(path, ranges, 0, ini);
    EXPECT_EQ(stores, 0);
    EXPECT_EQ(fs::last_write_time(cvt::test::fsPath(path)), old);

    ranges[0] = 7100;  // aircraft only
    cvt::saveRanges(path, ranges, 0, ini);
    cvt::platform::setFieldStoreHook(nullptr);
    EXPECT_EQ(stores, 1);
    EXPECT_EQ(cvt::test::readBytes(path), cvt::test::walkSave(saved, ranges, 0).bytes);
}

// Another program cuts the file short in the middle of a Save: the store
// that would now lie past the end fails, and the file never grows back.
TEST(WindowsDataFile, FileCutShortDuringSaveIsNeverLengthened)
{
    TempDir dir;
    cvt::IniStore ini(dir.file("cvtk.INI"));
    const std::string path = dir.file("objdat.dat");
    const std::string before = cvt::test::makeDataFile({{3, 0, {}}, {6, 0, {}}, {7, 0, {}}});
    cvt::test::writeBytes(path, before);
    cvt::platform::setFieldStoreHook([&](int64_t offset) {
        if (offset == 240)
            std::filesystem::resize_file(cvt::test::fsPath(path), 230);
    });
    cvt::RangeValues ranges;
    ranges.fill(7000);
    std::string failure;
    try {
        cvt::saveRanges(path, ranges, 0, ini);
    } catch (const cvt::FileError& e) {
        failure = e.what();
    }
    cvt::platform::setFieldStoreHook(nullptr);
    EXPECT_EQ(failure, "Read beyond end of file");
    const std::string after = cvt::test::readBytes(path);
    ASSERT_EQ(after.size(), 230u);
    EXPECT_EQ(cvt::test::fieldAt(after, 140), 7000);
    EXPECT_EQ(after.substr(144), before.substr(144, 230 - 144));
    EXPECT_EQ(cvt::test::readBytes(dir.file("cvtk.INI")), "");
}

// Failures that cannot be made to happen here (a full disk, a network gone)
// still get their texts; 5 is access denied on Windows, not an I/O error.
TEST(WindowsDataFile, SystemErrorsGetTheirTexts)
{
    const struct {
        DWORD err;
        bool opening;
        const char* text;
    } cases[] = {
        {5, true, "File access denied"},       {32, true, "File access denied"},
        {4, true, "Too many open files"},      {53, true, "Invalid filename"},
        {112, false, "Disk full"},             {39, false, "Disk full"},
        {33, false, "File access denied"},     {38, false, "Read beyond end of file"},
        {59, false, "I/O error 59"},           {1117, true, "I/O error 1117"},
    };
    for (const auto& c : cases) {
        try {
            if (c.opening)
                cvt::platform::win::throwOpenError(c.err);
            else
                cvt::platform::win::throwTransferError(c.err);
            ADD_FAILURE() << c.err << " raised nothing";
        } catch (const cvt::FileError& e) {
            EXPECT_EQ(std::string(e.what()), c.text) << c.err;
        }
    }
}

}  // namespace
