// Where the open dialog looks for a Windows player's game: from what the
// registry says (given here) and a made-up disk, on any system.

#include "objdata/gameplaces.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// A disk of folders and small files, matched regardless of case as
// Windows does; every lookup is recorded.
struct FakeDisk {
    std::set<std::string> folders;
    std::map<std::string, std::string> files;
    std::vector<std::string> asked;

    static std::string lower(std::string s)
    {
        std::transform(s.begin(), s.end(), s.begin(),
                       [](unsigned char c) { return char(std::tolower(c)); });
        return s;
    }
    cvt::FolderProbe probe()
    {
        return {[this](const std::string& p) {
                    asked.push_back(p);
                    for (const std::string& f : folders)
                        if (lower(f) == lower(p))
                            return true;
                    return false;
                },
                [this](const std::string& p) -> std::optional<std::string> {
                    asked.push_back(p);
                    for (const auto& [name, text] : files)
                        if (lower(name) == lower(p))
                            return text;
                    return std::nullopt;
                }};
    }
};

std::string vdf(const std::vector<std::string>& escapedPaths)
{
    std::string text = "\"libraryfolders\"\n{\n";
    for (size_t i = 0; i < escapedPaths.size(); ++i)
        text += "\t\"" + std::to_string(i) + "\"\n\t{\n\t\t\"path\"\t\t\"" + escapedPaths[i] +
                "\"\n\t\t\"apps\" { \"1\" \"2\" }\n\t}\n";
    return text + "}\n";
}

struct PlacesCase {
    const char* name;
    cvt::platform::GameRegistry registry;
    std::set<std::string> folders;
    std::map<std::string, std::string> files;
    std::vector<std::string> expected;
};

class WindowsPlaces : public testing::TestWithParam<PlacesCase> {};

TEST_P(WindowsPlaces, FromRegistryAndDisk)
{
    const PlacesCase& c = GetParam();
    FakeDisk disk{c.folders, c.files, {}};
    EXPECT_EQ(cvt::findWindowsGamePlaces(c.registry, disk.probe()), c.expected);
}

const std::string SteamX86 = "C:\\Program Files (x86)\\Steam";

INSTANTIATE_TEST_SUITE_P(
    Cases, WindowsPlaces,
    testing::Values(
        PlacesCase{"nothing_installed", {}, {"C:\\"}, {}, {}},
        // Steam's per-user value has forward slashes and lower case; the
        // machine's the same folder as it is spelt on disk: one place.
        PlacesCase{"steam_default_library_once",
                   {{"c:/program files (x86)/steam", SteamX86}, {}},
                   {SteamX86, SteamX86 + "\\steamapps\\common"},
                   {},
                   {"c:\\program files (x86)\\steam\\steamapps\\common"}},
        // Libraries from the list, escaped as Steam writes them: each
        // library's steamapps\common, or the library itself without one; a
        // library that is gone, a relative path and one listed twice are
        // left out.
        PlacesCase{"libraries_from_libraryfolders_vdf",
                   {{SteamX86}, {}},
                   {SteamX86, SteamX86 + "\\steamapps\\common", "D:\\SteamLibrary",
                    "D:\\SteamLibrary\\steamapps\\common", "E:\\Games\\Steam Lib"},
                   {{SteamX86 + "\\steamapps\\libraryfolders.vdf",
                     vdf({"C:\\\\Program Files (x86)\\\\Steam", "D:\\\\SteamLibrary",
                          "E:\\\\Games\\\\Steam Lib\\\\", "F:\\\\Gone", "relative\\\\lib",
                          "d:\\\\steamlibrary"})}},
                   {SteamX86 + "\\steamapps\\common", "D:\\SteamLibrary\\steamapps\\common",
                    "E:\\Games\\Steam Lib"}},
        // The older list in config\, with numbered keys, and a share.
        PlacesCase{"old_list_and_a_share",
                   {{"C:\\Steam"}, {}},
                   {"C:\\Steam", "\\\\nas\\games\\steam"},
                   {{"C:\\Steam\\config\\libraryfolders.vdf",
                     "\"LibraryFolders\"\n{\n\t\"TimeNextStatsReport\"\t\"1\"\n"
                     "\t\"1\"\t\"\\\\\\\\nas\\\\games\\\\steam\"\n}\n"}},
                   {"C:\\Steam", "\\\\nas\\games\\steam"}},
        // The game's install folder first; entries of other programs, of
        // tools for the game (this one among them), without a folder or
        // with one that is gone are left out.
        PlacesCase{"install_folder_from_uninstall_entries",
                   {{SteamX86},
                    {{"Some Other Game", "C:\\Games\\Other"},
                     {"Corvane 3D Graphics Tweak Utility", "C:\\Tools\\Corvtune"},
                     {"Corvane 3D", ""},
                     {"Corvane 3D (demo)", "C:\\Gone"},
                     {"CORVANE 3D", "C:\\Program Files (x86)\\Emberfell\\Corvane 3D\\"},
                     {"Corvane3D Gold", "c:\\program files (x86)\\emberfell\\corvane 3d"}}},
                   {SteamX86, "C:\\Games\\Other", "C:\\Tools\\Corvtune",
                    "C:\\Program Files (x86)\\Emberfell\\Corvane 3D"},
                   {},
                   {"C:\\Program Files (x86)\\Emberfell\\Corvane 3D", SteamX86}},
        // A list that is no list: nothing from it, the rest still found.
        PlacesCase{"unreadable_or_odd_list",
                   {{SteamX86}, {}},
                   {SteamX86},
                   {{SteamX86 + "\\steamapps\\libraryfolders.vdf",
                     "\"libraryfolders\" { \"0\" { \"path\" \"D:\\\\Lib"}},
                   {SteamX86}}),
    [](const testing::TestParamInfo<PlacesCase>& p) { return std::string(p.param.name); });

TEST(WindowsPlaces, RegistryValuesThatAreNotFoldersAskNothingOdd)
{
    // Empty, relative and drive-less values name no place and are never
    // looked up as folders.
    FakeDisk disk;
    cvt::platform::GameRegistry registry{{"", "Steam", "steam/path"},
                                         {{"Corvane 3D", "Corvane 3D"}, {"Corvane 3D", "\\games"}}};
    EXPECT_TRUE(cvt::findWindowsGamePlaces(registry, disk.probe()).empty());
    for (const std::string& p : disk.asked)
        EXPECT_TRUE(p.size() > 2 && (p[1] == ':' || p.starts_with("\\\\"))) << p;
}

TEST(SteamLibraryPaths, WindowsStyleKeepsDrivesAndShares)
{
    const std::string text = "\"libraryfolders\" {\n"
                             " \"0\" { \"path\" \"C:\\\\Program Files (x86)\\\\Steam\" }\n"
                             " \"1\" { \"path\" \"\\\\\\\\nas\\\\lib\" }\n"
                             " \"2\" { \"path\" \"/home/p/Steam\" }\n"
                             " \"3\" { \"path\" \"Lib\" }\n}\n";
    EXPECT_EQ(cvt::steamLibraryPaths(text, cvt::PathStyle::Windows),
              (std::vector<std::string>{"C:\\Program Files (x86)\\Steam", "\\\\nas\\lib"}));
    EXPECT_EQ(cvt::steamLibraryPaths(text), (std::vector<std::string>{"/home/p/Steam"}));
}

}  // namespace
