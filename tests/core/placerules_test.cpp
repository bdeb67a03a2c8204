// Where the program's files are, decided from given facts: cvtk.INI beside
// the program for a portable copy and in the user's settings folder for an
// installed one, whoever runs it (one file per user, whatever the
// elevation); and the per-user copy of the data file Windows keeps for the
// game under VirtualStore.

#include "platform/userdirs.h"
#include "platform/virtualstore.h"
#include "settings/cvtkini.h"
#include "support/testfiles.h"

#include <gtest/gtest.h>


namespace {

using cvt::platform::ProgramFolder;

// One row of the settings-folder tables: the facts about where the program lies, and which of the
// two answers they must lead to. Rows that give fewer values than ProgramFolder has members leave
// the rest at their defaults, so the short rows test the plain situation and the longer ones state
// a further flag.
struct PlaceCase {
    const char* name;
    ProgramFolder program;
    bool beside;  // else in the user's folder
};

#ifdef _WIN32
const std::vector<std::string> System = {"C:\\Program Files", "C:\\Program Files (x86)",
                                         "C:\\Windows"};
// The answer expected for rows with beside false. It ends in a separator as the program paths do,
// so both answers have the same form.
const std::string User = "C:\\Users\\p\\AppData\\Roaming\\Corvtune\\";
const PlaceCase Cases[] = {
    {"portable_in_a_folder_of_ones_own", {"D:\\Tools\\corvtune\\", true, false}, true},
    {"portable_in_the_game_folder", {"C:\\Games\\CV3D\\", true, false}, true},
    {"game_folder_the_player_may_not_write", {"C:\\Games\\CV3D\\", false, false}, false},
    {"installed_normal_run", {"C:\\Program Files\\Corvtune\\", false, false}, false},
    {"installed_elevated_run", {"C:\\Program Files\\Corvtune\\", true, true}, false},
    {"installed_32_bit_folder_any_case", {"c:\\program files (x86)\\CV3D\\", true, false}, false},
    {"long_form_of_an_install_folder", {"\\\\?\\C:\\Program Files\\Corvtune\\", true, false}, false},
    {"windows_folder", {"C:\\Windows\\", true, false}, false},
    {"elevated_run_of_a_copy_only_admins_may_write", {"C:\\Tools\\", true, true}, false},
    {"folder_named_like_program_files_is_not_one", {"C:\\Program Files Old\\", true, false}, true},
    {"share", {"\\\\server\\games\\corvtune\\", true, false}, true},
};
#else
// /usr takes in /usr/bin/ and /usr/local/bin/ but not /usr2/corvtune/: whole folder names must
// match, not just the leading characters.
const std::vector<std::string> System = {"/usr", "/opt"};
const std::string User = "/home/p/.config/corvtune/";
// /home/p/.local/bin/ and /home/p/bin/ have the same flags except the third, and that flag, not
// the name bin, sends the settings to the user's folder. The last row shows the fourth flag doing
// the same for a folder outside System.
const PlaceCase Cases[] = {
    {"build_folder", {"/home/p/src/corvtune/build/app/", true, false}, true},
    {"copy_the_user_cannot_write", {"/mnt/games/corvtune/", false, false}, false},
    {"package_run_as_root", {"/usr/bin/", true, false}, false},
    {"package_normal_run", {"/usr/bin/", false, false}, false},
    {"usr_local", {"/usr/local/bin/", true, false}, false},
    {"opt", {"/opt/corvtune/", true, false}, false},
    {"user_install_prefix", {"/home/p/.local/bin/", true, false, true}, false},
    {"a_bin_folder_of_ones_own", {"/home/p/bin/", true, false, false}, true},
    {"folder_named_like_usr_is_not_it", {"/usr2/corvtune/", true, false}, true},
    {"folder_ending_in_bin_is_not_one", {"/home/p/cabin/", true, false}, true},
    {"users_portable_copy_run_as_root", {"/home/p/corvtune/", true, false, false, true}, false},
};
#endif

// The facts, the system folders and the user's folder are passed in, so the outcome does not hang
// on the machine or account running the test.
TEST(SettingsPlace, BesideTheProgramOnlyForACopyOfTheUsersOwn)
{
    for (const PlaceCase& c : Cases)
        EXPECT_EQ(cvt::settingsFolderFor(c.program, System, User),
                  c.beside ? c.program.path : User)
            << c.name;
}

#ifndef _WIN32
// A bin folder is an install prefix's when a share folder lies beside it.
TEST(SettingsPlace, InstallPrefixIsABinFolderBesideShare)
{
    cvt::test::TempDir dir;
    // prefix has share beside its bin and sbin, own has a bin without share, and other is neither.
    // Parents such as prefix do not exist yet, so makeDirectories has to create them too.
    for (const char* folder : {"prefix/bin", "prefix/sbin", "prefix/share", "own/bin", "other"})
        ASSERT_TRUE(cvt::platform::makeDirectories(dir.file(folder)));
    // Asked with a trailing slash here and without one on the next line: both forms must be
    // recognised.
    EXPECT_TRUE(cvt::platform::isInstallPrefixBin(dir.file("prefix/bin/")));
    EXPECT_TRUE(cvt::platform::isInstallPrefixBin(dir.file("prefix/sbin")));
    // Named bin, but with no share next to it: the name alone is not enough.
    EXPECT_FALSE(cvt::platform::isInstallPrefixBin(dir.file("own/bin/")));
    EXPECT_FALSE(cvt::platform::isInstallPrefixBin(dir.file("other/")));
}
#endif

// Asks the running system instead of a given table. Each folder is passed just as systemFolders
// returns it, so a path equal to an entry must count as inside, not only paths below it.
TEST(SettingsPlace, TheSystemsOwnFoldersCountAsSystemLocations)
{
    for (const std::string& folder : cvt::platform::systemFolders())
        EXPECT_TRUE(cvt::platform::isSystemLocation(folder, cvt::platform::systemFolders()))
            << folder;
#ifdef _WIN32
    // Keeps the loop above from passing on an empty list.
    EXPECT_GE(cvt::platform::systemFolders().size(), 2u);
#endif
}

// Rules of Windows, the same on every system: only the decision is tested,
// as virtualization itself happens only on Windows.
TEST(VirtualStore, CopyIsUsedOnlyWhereWindowsWouldKeepOne)
{
    using cvt::platform::PathKind;
    // One entry ends in a backslash and the others do not; the rows need both forms to work.
    const std::vector<std::string> virtualized = {"C:\\Program Files", "C:\\Program Files (x86)\\",
                                                  "C:\\Windows", "C:\\ProgramData"};
    const std::string store = "C:\\Users\\p\\AppData\\Local\\VirtualStore";
    // The store followed by the picked path without its drive: only the leading C: is dropped.
    const std::string copy = store + "\\Program Files (x86)\\CV3D\\objdat.dat";
    // In the any_case row the answer keeps the capitals of the picked path. In longest_path 17
    // characters come before the a's, so the path has 17 + 32750 = 32767, and the still longer
    // answer must come back uncut.
    const struct {
        const char* name;
        std::string picked;
        // The stub gives this for whatever path it is asked about, so File in a row such as
        // another_drive shows that the path itself rules the copy out.
        PathKind copyKind;  // of whatever the rule looks at
        std::optional<std::string> expected;
    } cases[] = {
        {"copy_of_a_file_in_program_files_x86", "C:\\Program Files (x86)\\CV3D\\objdat.dat",
         PathKind::File, copy},
        {"forward_slashes", "C:/Program Files (x86)/CV3D/objdat.dat", PathKind::File, copy},
        {"any_case", "c:\\PROGRAM FILES (X86)\\CV3D\\objdat.dat", PathKind::File,
         store + "\\PROGRAM FILES (X86)\\CV3D\\objdat.dat"},
        {"no_copy_yet", "C:\\Program Files (x86)\\CV3D\\objdat.dat", PathKind::Missing,
         std::nullopt},
        {"copy_is_a_folder", "C:\\Program Files (x86)\\CV3D\\objdat.dat", PathKind::Directory,
         std::nullopt},
        {"copy_is_a_link", "C:\\Program Files (x86)\\CV3D\\objdat.dat", PathKind::Link,
         std::nullopt},
        {"program_data", "C:\\ProgramData\\CV3D\\objdat.dat", PathKind::File,
         store + "\\ProgramData\\CV3D\\objdat.dat"},
        {"a_folder_of_ones_own", "C:\\Games\\CV3D\\objdat.dat", PathKind::File, std::nullopt},
        {"another_drive", "D:\\Program Files\\CV3D\\objdat.dat", PathKind::File, std::nullopt},
        {"name_only_starts_alike", "C:\\Program Files Old\\objdat.dat", PathKind::File,
         std::nullopt},
        {"share", "\\\\server\\Program Files\\objdat.dat", PathKind::File, std::nullopt},
        {"relative", "objdat.dat", PathKind::File, std::nullopt},
        {"empty", "", PathKind::File, std::nullopt},
        {"longest_path", "C:\\Program Files\\" + std::string(32767 - 17, 'a'), PathKind::File,
         store + "\\Program Files\\" + std::string(32767 - 17, 'a')},
    };
    for (const auto& c : cases) {
        std::vector<std::string> looked;
        // Stands in for the file system: notes the path, then answers with the row's kind. No real
        // file is needed, which lets Windows paths be tested elsewhere.
        const auto kindOf = [&](const std::string& p) {
            looked.push_back(p);
            return c.copyKind;
        };
        EXPECT_EQ(cvt::platform::virtualStoreCopy(c.picked, virtualized, store, kindOf), c.expected)
            << c.name;
        // Only the one place a copy can be is looked at, and only for a
        // virtualized folder.
        EXPECT_LE(looked.size(), 1u) << c.name;
        // Where a copy is expected, the one path looked at must be the very path returned. The
        // other rows are held only to the limit of one look.
        if (c.expected) {
            EXPECT_EQ(looked, std::vector<std::string>{*c.expected}) << c.name;
        }
    }
    // No VirtualStore folder known: no copy.
    EXPECT_EQ(cvt::platform::virtualStoreCopy(cases[0].picked, virtualized, "",
                                              [](const std::string&) { return PathKind::File; }),
              std::nullopt);
}

}  // namespace
