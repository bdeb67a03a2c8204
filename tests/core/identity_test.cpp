// One identity per data file, whatever spelling reaches it: the copy's name
// and the remembered values hang on it.

#include "common/utf16.h"
#include "objdata/backup.h"
#include "platform/identity.h"
#include "support/testfiles.h"

#include <gtest/gtest.h>

#include <filesystem>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace {

using cvt::test::TempDir;
using cvt::test::writeBytes;

// Runs with the current directory at `dir`, then goes back.
class InFolder {
public:
    explicit InFolder(const std::string& dir) : old_(std::filesystem::current_path())
    {
        std::filesystem::current_path(cvt::test::fsPath(dir));
    }
    ~InFolder() { std::filesystem::current_path(old_); }

private:
    std::filesystem::path old_;
};

#ifndef _WIN32

TEST(FileIdentity, EverySpellingOfOneFileGivesOneIdentity)
{
    TempDir top;
    std::filesystem::create_directories(top.file("steam/game"));
    const std::string data = top.file("steam/game/objdat.dat");
    writeBytes(data, "x");
    // A linked folder, as ~/.steam/steam leads to ~/.local/share/Steam.
    ASSERT_TRUE(cvt::test::makeSymbolicLink(top.file("steam"), top.file("link")));
    const cvt::platform::FileIdentity canonical = cvt::platform::fileIdentity(data);
    EXPECT_EQ(canonical.key, canonical.path);
    EXPECT_TRUE(canonical.path.ends_with("/steam/game/objdat.dat"));

    InFolder here(top.file("steam/game"));
    for (const std::string& spelling :
         {std::string("objdat.dat"), std::string("./objdat.dat"), std::string("../game/objdat.dat"),
          top.file("steam//game/./objdat.dat"), top.file("link/game/objdat.dat"),
          std::string("../../link/game/objdat.dat")}) {
        SCOPED_TRACE(spelling);
        EXPECT_EQ(cvt::platform::fileIdentity(spelling).key, canonical.key);
        EXPECT_EQ(cvt::backupPlaces(spelling, "/settings/").inSettings,
                  cvt::backupPlaces(data, "/settings/").inSettings);
    }
    // Names differ by case here, and another file is another identity.
    EXPECT_NE(cvt::platform::fileIdentity("OBJDAT.DAT").key, canonical.key);
    EXPECT_NE(cvt::platform::fileIdentity("../objdat.dat").key, canonical.key);
}

// The file's own link is followed, and ".." is taken after the links
// before it, as the system takes it: "home/link/../objdat.dat" is the file
// beside the link's target, not home/objdat.dat.
TEST(FileIdentity, LinksAreFollowedBeforeDotDot)
{
    TempDir top;
    std::filesystem::create_directories(top.file("store/sub"));
    std::filesystem::create_directories(top.file("game"));
    std::filesystem::create_directories(top.file("home"));
    const std::string stored = top.file("store/objdat.dat");
    writeBytes(stored, "x");
    writeBytes(top.file("home/objdat.dat"), "another file");
    ASSERT_TRUE(cvt::test::makeSymbolicLink("../store/objdat.dat", top.file("game/objdat.dat")));
    ASSERT_TRUE(cvt::test::makeSymbolicLink(top.file("store/sub"), top.file("home/link")));
    const auto canonical = cvt::platform::fileIdentity(stored);
    EXPECT_FALSE(canonical.fileNumber.empty());
    for (const std::string& spelling :
         {top.file("game/objdat.dat"), top.file("home/link/../objdat.dat")}) {
        SCOPED_TRACE(spelling);
        const auto id = cvt::platform::fileIdentity(spelling);
        EXPECT_EQ(id.key, canonical.key);
        EXPECT_EQ(id.fileNumber, canonical.fileNumber);
    }
    EXPECT_NE(cvt::platform::fileIdentity(top.file("home/objdat.dat")).key, canonical.key);
}

TEST(FileIdentity, SurvivesTheFileBeingReplacedAndAFolderThatIsNotThere)
{
    TempDir top;
    const std::string data = top.file("objdat.dat");
    writeBytes(data, "old");
    const auto before = cvt::platform::fileIdentity(data);
    // A patcher writes a new file and renames it into place.
    writeBytes(data + ".new", "new");
    std::filesystem::rename(data + ".new", data);
    EXPECT_EQ(cvt::platform::fileIdentity(data).key, before.key);
    // Nothing to resolve: the spelling made absolute and tidied by its text.
    EXPECT_EQ(cvt::platform::fileIdentity("/no/such/./folder/../objdat.dat").path,
              "/no/such/objdat.dat");
}

#else

std::wstring shortNameOf(const std::wstring& longPath)
{
    wchar_t buf[MAX_PATH];
    const DWORD n = ::GetShortPathNameW(longPath.c_str(), buf, MAX_PATH);
    return n > 0 && n < MAX_PATH ? std::wstring(buf, n) : std::wstring();
}

TEST(FileIdentity, EverySpellingOfOneFileGivesOneIdentity)
{
    TempDir top;
    std::filesystem::create_directories(cvt::test::fsPath(top.file("Program Files Long/CV3D")));
    const std::string data = top.file("Program Files Long/CV3D/objdat.dat");
    writeBytes(data, "x");
    const cvt::platform::FileIdentity canonical = cvt::platform::fileIdentity(data);
    EXPECT_EQ(canonical.path.find("\\\\?\\"), std::string::npos);
    EXPECT_EQ(canonical.path.find('/'), std::string::npos);

    std::string backslashed = data;
    for (char& c : backslashed)
        if (c == '/')
            c = '\\';
    std::string upper = backslashed;
    for (char& c : upper)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    std::vector<std::string> spellings{data, backslashed, upper, "\\\\?\\" + backslashed,
                                       top.file("Program Files Long/CV3D/../CV3D/./objdat.dat")};
    // Wine makes short names only on some file systems; where it gives one,
    // it must lead to the same identity.
    const std::wstring shortName = shortNameOf(cvt::widen(backslashed));
    if (!shortName.empty() && cvt::narrow(shortName) != backslashed)
        spellings.push_back(cvt::narrow(shortName));
    {
        InFolder here(top.file("Program Files Long"));
        spellings.push_back("CV3D\\OBJDAT.dat");
        for (const std::string& spelling : spellings) {
            SCOPED_TRACE(spelling);
            EXPECT_EQ(cvt::platform::fileIdentity(spelling).key, canonical.key);
            EXPECT_EQ(cvt::backupPlaces(spelling, "C:\\settings\\").inSettings,
                      cvt::backupPlaces(data, "C:\\settings\\").inSettings);
        }
    }
    EXPECT_NE(cvt::platform::fileIdentity(top.file("objdat.dat")).key, canonical.key);
}

#endif

}  // namespace
