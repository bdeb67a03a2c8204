// What only Windows has: drive letters and backslashes, device names, names
// outside the ANSI code page, read-only attributes and sharing modes. Each
// bad input gets the program's own text, never a hang or a crash.

#include "common/errors.h"
#include "objdata/datafilelocation.h"
#include "platform/fileio.h"
#include "platform/profile.h"
#include "settings/cvtkini.h"
#include "support/testfiles.h"
#include "support/winprofile.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using cvt::test::TempDir;

// "Ωmega Spiel – ü": characters no single ANSI code page holds together.
const std::string Unicode = "\xCE\xA9mega Spiel \xE2\x80\x93 \xC3\xBC";

std::string writeFailure(const cvt::IniStore& ini)
{
    try {
        ini.writeString("settings", "startdir", "x");
    } catch (const cvt::UserError& e) {
        return e.what();
    }
    return "(no failure)";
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

}  // namespace
