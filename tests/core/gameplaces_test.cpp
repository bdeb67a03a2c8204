// The open dialog's places: Wine, Proton, Lutris and Bottles prefixes and
// Steam libraries found in a scratch home, and what is skipped.

#include "objdata/gameplaces.h"
#include "support/testfiles.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Missing parents are made too, and a folder that already exists is no error, so a case can name
// overlapping trees in any order. A real failure throws and fails the test.
void makeDirs(const fs::path& p)
{
    fs::create_directories(p);
}

// Makes the parent folders first, so a case can put a file deep in a tree it has not built yet.
void writeText(const fs::path& p, const std::string& text)
{
    makeDirs(p.parent_path());
    cvt::test::writeBytes(p.string(), text);
}

// Text in the nested form of a Steam library file: one numbered block per path, counted from 0,
// with the path beside keys that must not be taken for one. Paths go in unescaped, so they must
// hold no quote or backslash. The text ends in a closing brace and a newline, which the
// one-megabyte case counts on when it inserts before the last two characters.
std::string libraryFile(const std::vector<std::string>& paths)
{
    std::string text = "\"libraryfolders\"\n{\n";
    for (size_t i = 0; i < paths.size(); ++i)
        text += "\t\"" + std::to_string(i) + "\"\n\t{\n\t\t\"path\"\t\t\"" + paths[i] +
                "\"\n\t\t\"label\"\t\t\"\"\n\t\t\"apps\"\n\t\t{\n\t\t\t\"228980\"\t\t\"0\"\n\t\t}\n\t}\n";
    return text + "}\n";
}

// What a case's setUp works on: it builds folders below root and may change env before the search
// reads it.
struct Home {
    fs::path root;     // holds the home folder and folders outside it
    fs::path home;
    cvt::PlaceEnvironment env;
};

// One row of the table. An empty expected list means that the search must return nothing at all.
struct PlacesCase {
    const char* name;
    std::function<void(Home&)> setUp;
    // Paths relative to the scratch root, in order.
    std::vector<std::string> expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in failure
// messages, where it would otherwise dump the bytes of the struct.
void PrintTo(const PlacesCase& c, std::ostream* os)
{
    *os << c.name;
}

// The cases register under the suite name Cases/GamePlaces, so the plain TEST below that uses the
// name GamePlaces does not clash with this fixture.
class GamePlaces : public testing::TestWithParam<PlacesCase> {};

TEST_P(GamePlaces, ListsExistingPrefixesAndLibrariesOnce)
{
    cvt::test::TempDir dir;
    Home h;
    h.root = dir.path();
    h.home = h.root / "home";
    makeDirs(h.home);
    // Only home is set here; the other members keep their defaults unless setUp fills them. This
    // must come before setUp, so that a case sees a complete Home and can override it.
    h.env.home = h.home.string();
    GetParam().setUp(h);

    std::vector<std::string> expected;
    for (const auto& rel : GetParam().expected)
        expected.push_back((h.root / rel).string());
    // Whole vectors are compared, so the order of the places counts and a place listed twice fails
    // the case.
    EXPECT_EQ(cvt::findGamePlaces(h.env), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GamePlaces,
    testing::Values(
        PlacesCase{"empty_home", [](Home&) {}, {}},
        PlacesCase{"wine_prefix_and_winprefix_variable",
                   [](Home& h) {
                       makeDirs(h.home / ".wine/drive_c");
                       // Both prefixes exist, and the one named by the variable is expected ahead
                       // of the default one.
                       makeDirs(h.root / "games/cv3d/drive_c");
                       h.env.winePrefix = (h.root / "games/cv3d").string();
                   },
                   {"games/cv3d/drive_c", "home/.wine/drive_c"}},
        PlacesCase{"prefix_without_c_drive_is_no_place",
                   [](Home& h) { makeDirs(h.home / ".wine/dosdevices"); }, {}},
        PlacesCase{"steam_library_with_proton_prefixes_and_a_second_library",
                   [](Home& h) {
                       const fs::path steam = h.home / ".local/share/Steam";
                       // This library has steamapps/common, so that folder is its place. The
                       // second library below has none, and is expected as the library folder
                       // itself.
                       makeDirs(steam / "steamapps/common");
                       makeDirs(steam / "steamapps/compatdata/228980/pfx/drive_c");
                       // With 228980 this pins the order of the prefixes: by text and not by
                       // number, so 228980 comes before 99.
                       makeDirs(steam / "steamapps/compatdata/99/pfx/drive_c");
                       makeDirs(steam / "steamapps/compatdata/0");  // no prefix yet
                       const fs::path second = h.root / "mnt/games/SteamLibrary";
                       makeDirs(second / "steamapps/compatdata/500/pfx/drive_c");
                       // Missing libraries are named too, after a disk is removed.
                       writeText(steam / "steamapps/libraryfolders.vdf",
                                 libraryFile({steam.string(), second.string(),
                                              (h.root / "gone").string()}));
                       // ~/.steam/steam is a link to the same folder.
                       makeDirs(h.home / ".steam");
                       // The same library can now be reached through the link, through its real
                       // path and through its own entry in the library file. It is expected once,
                       // under the link's path.
                       fs::create_directory_symlink(steam, h.home / ".steam/steam");
                   },
                   {"home/.steam/steam/steamapps/common",
                    "home/.steam/steam/steamapps/compatdata/228980/pfx/drive_c",
                    "home/.steam/steam/steamapps/compatdata/99/pfx/drive_c",
                    "mnt/games/SteamLibrary",
                    "mnt/games/SteamLibrary/steamapps/compatdata/500/pfx/drive_c"}},
        PlacesCase{"flatpak_steam_and_older_library_file",
                   [](Home& h) {
                       const fs::path steam =
                           h.home / ".var/app/com.valvesoftware.Steam/.local/share/Steam";
                       makeDirs(steam / "steamapps");
                       makeDirs(h.root / "old/steamapps/common");
                       // The older form has no blocks: a numbered key holds the path directly.
                       // TimeNextStatsReport has a plain value too, and its "1" must not be listed
                       // as a library.
                       writeText(steam / "steamapps/libraryfolders.vdf",
                                 "\"LibraryFolders\"\n{\n\t\"TimeNextStatsReport\"\t\"1\"\n"
                                 "\t\"1\"\t\"" + (h.root / "old").string() + "\"\n}\n");
                   },
                   {"home/.var/app/com.valvesoftware.Steam/.local/share/Steam",
                    "old/steamapps/common"}},
        PlacesCase{"lutris_and_bottles_prefixes",
                   [](Home& h) {
                       makeDirs(h.home / "Games/cv3d/drive_c");
                       // A folder in Games without a drive_c is no prefix and must not show up.
                       makeDirs(h.home / "Games/notes");
                       makeDirs(h.root / "elsewhere/pfx/drive_c");
                       // The quotes around the value belong to the YAML and must be taken off, or
                       // the path would match no folder.
                       writeText(h.home / ".config/lutris/games/cv3d-1.yml",
                                 "game:\n  exe: x.exe\n  prefix: '" +
                                     (h.root / "elsewhere/pfx").string() + "'\n");
                       // A relative prefix has no folder it could be resolved against, so this
                       // file adds no place.
                       writeText(h.home / ".config/lutris/games/other.yml",
                                 "game:\n  prefix: relative/path\n");
                       makeDirs(h.home / ".local/share/bottles/bottles/Games/drive_c");
                   },
                   {"home/Games/cv3d/drive_c", "elsewhere/pfx/drive_c",
                    "home/.local/share/bottles/bottles/Games/drive_c"}},
        PlacesCase{"xdg_folders_followed_when_absolute",
                   [](Home& h) {
                       makeDirs(h.root / "data/Steam/steamapps/common");
                       makeDirs(h.root / "lutrispfx/drive_c");
                       writeText(h.root / "config/lutris/games/a.yml",
                                 "prefix: " + (h.root / "lutrispfx").string() + "\n");
                       // Both variables are absolute here, so Steam is looked for in data/Steam
                       // and the Lutris files in config/lutris, with nothing at all below the home
                       // folder.
                       h.env.xdgDataHome = (h.root / "data").string();
                       h.env.xdgConfigHome = (h.root / "config").string();
                   },
                   {"data/Steam/steamapps/common", "lutrispfx/drive_c"}},
        PlacesCase{"relative_xdg_config_home_and_winprefix_ignored",
                   [](Home& h) {
                       makeDirs(h.home / ".config/lutris/games");
                       makeDirs(h.root / "p/drive_c");
                       writeText(h.home / ".config/lutris/games/a.yml",
                                 "prefix: " + (h.root / "p").string() + "\n");
                       // Neither value is absolute, so both are ignored. The one expected place
                       // comes from a.yml in the default ~/.config, which names p by its full
                       // path.
                       h.env.xdgConfigHome = "config";
                       h.env.winePrefix = "p";
                   },
                   {"p/drive_c"}},
        PlacesCase{"xdg_config_home_naming_a_file_falls_back",
                   [](Home& h) {
                       makeDirs(h.root / "p/drive_c");
                       writeText(h.home / ".config/lutris/games/a.yml",
                                 "prefix: " + (h.root / "p").string() + "\n");
                       writeText(h.root / "afile", "x");
                       // The path is absolute and exists, but is a file and can hold no lutris
                       // folder. The search must then still read ~/.config.
                       h.env.xdgConfigHome = (h.root / "afile").string();
                   },
                   {"p/drive_c"}},
        PlacesCase{"symbolic_link_loops_skipped",
                   [](Home& h) {
                       // The link names itself as its target, so resolving it fails with an error
                       // instead of reaching a folder. The search has to take that as a missing
                       // place and go on.
                       fs::create_directory_symlink(h.home / ".wine", h.home / ".wine");
                       const fs::path compat = h.home / ".local/share/Steam/steamapps/compatdata";
                       makeDirs(compat / "1/pfx/drive_c");
                       // The two links point at each other; a link can be made before its target
                       // exists. The real prefix 1 beside them must still be found.
                       fs::create_directory_symlink(compat / "a", compat / "b");
                       fs::create_directory_symlink(compat / "b", compat / "a");
                       // A prefix whose C: drive leads back into itself.
                       makeDirs(h.home / "Games/loop");
                       fs::create_directory_symlink(h.home / "Games/loop/drive_c",
                                                    h.home / "Games/loop/drive_c");
                   },
                   {"home/.local/share/Steam", "home/.local/share/Steam/steamapps/compatdata/1/pfx/drive_c"}},
        PlacesCase{"library_file_of_noise",
                   [](Home& h) {
                       const fs::path steam = h.home / ".local/share/Steam";
                       makeDirs(steam / "steamapps/common");
                       std::string noise;
                       // 7919 is odd, so the values run through all 256 bytes, zeros and quotes
                       // among them, before they repeat. The 20000 bytes hold that cycle 78 times
                       // and a part of it.
                       for (int i = 0; i < 20000; ++i)
                           noise += static_cast<char>((i * 7919) % 256);
                       // Ends in a path key followed by open braces and a string without its
                       // closing quote, so a reader has to stop at the end of the text by itself.
                       noise += "\"path\" {{{ \"unterminated";
                       writeText(steam / "steamapps/libraryfolders.vdf", noise);
                   },
                   {"home/.local/share/Steam/steamapps/common"}},
        PlacesCase{"library_file_of_one_megabyte_skipped",
                   [](Home& h) {
                       const fs::path steam = h.home / ".local/share/Steam";
                       makeDirs(steam / "steamapps");
                       makeDirs(h.root / "big/steamapps/common");
                       std::string text = libraryFile({(h.root / "big").string()});
                       // The spaces go in before the final brace and newline, so the text stays
                       // well formed and only its size speaks against it. The library it names
                       // exists and would be listed if the file were read.
                       text.insert(text.size() - 2, std::string(1 << 20, ' '));
                       writeText(steam / "steamapps/libraryfolders.vdf", text);
                   },
                   {"home/.local/share/Steam"}},
        PlacesCase{"unreadable_files_skipped_without_blocking",
                   [](Home& h) {
                       // A FIFO as the library file and as a Lutris file: opening
                       // either for reading would wait for a writer forever.
                       const fs::path steam = h.home / ".local/share/Steam";
                       makeDirs(steam / "steamapps");
                       // An ASSERT inside the lambda only leaves the lambda, so after a failure
                       // here the search would still run, on a tree built in part.
                       ASSERT_EQ(::mkfifo((steam / "steamapps/libraryfolders.vdf").c_str(), 0600), 0);
                       makeDirs(h.home / ".config/lutris/games");
                       ASSERT_EQ(::mkfifo((h.home / ".config/lutris/games/a.yml").c_str(), 0600), 0);
                       // A folder as the other library file; a file as a C: drive.
                       makeDirs(steam / "config/libraryfolders.vdf");
                       writeText(h.home / ".wine/drive_c", "not a folder");
                   },
                   {"home/.local/share/Steam"}}),
    [](const testing::TestParamInfo<PlacesCase>& p) { return std::string(p.param.name); });

TEST(GamePlaces, UnreadableFoldersAreSkipped)
{
    // Root can read folders whatever their mode, so the folders closed below would still be
    // searched and the expected list would be wrong.
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not stop root";
    cvt::test::TempDir dir;
    const fs::path home = fs::path(dir.path()) / "home";
    makeDirs(home / ".wine/drive_c");
    makeDirs(home / ".local/share/Steam/steamapps/compatdata/1/pfx/drive_c");
    fs::permissions(home / ".wine", fs::perms::none);
    // Closed only after the tree inside is built. The steamapps folder above it stays readable, so
    // the Steam folder is still a place while the prefix in it is lost.
    fs::permissions(home / ".local/share/Steam/steamapps/compatdata", fs::perms::none);
    cvt::PlaceEnvironment env;
    env.home = home.string();
    EXPECT_EQ(cvt::findGamePlaces(env),
              std::vector<std::string>{(home / ".local/share/Steam").string()});
}

// A search held by a place that does not answer (a FIFO stands for a dead
// mount: its open waits in the kernel until a writer comes) keeps each
// caller for the deadline only, and while it is held no second search
// starts behind it; once it has ended, the next call searches anew.
TEST(GamePlacesWithin, ASearchStillHeldIsJoinedNotRepeated)
{
    cvt::test::TempDir dir;
    const std::string answering = dir.file("prefix/drive_c");
    const std::string stopped = dir.file("mount");
    // The FIFO must exist before the search starts: if the open found no file it would fail at
    // once, and nothing would hold the search.
    ASSERT_EQ(::mkfifo(stopped.c_str(), 0600), 0);
    // Shared with the search's thread, which outlives a failed test.
    struct Counts {
        std::atomic<int> searches{0};
        std::atomic<bool> ended{false};
    };
    const auto counts = std::make_shared<Counts>();
    // Everything is captured by copy, the counts through their shared pointer, because the search
    // can still be running when the locals of this test are gone.
    const cvt::PlaceSearch search = [=](const cvt::PlaceEnvironment&,
                                        const cvt::PlaceFound& found) {
        ++counts->searches;
        // Reported before the blocking open, so each caller has this place to return when its
        // deadline passes. The stopped place is reported only after the open returns.
        found(answering);
        if (const int fd = ::open(stopped.c_str(), O_RDONLY); fd >= 0)
            ::close(fd);
        found(stopped);
        counts->ended = true;
    };
    constexpr auto deadline = std::chrono::milliseconds(200);

    for (const char* call : {"first call", "call while it is held", "and again"}) {
        const auto start = std::chrono::steady_clock::now();
        const auto places = cvt::findGamePlacesWithin({}, search, deadline);
        const auto took = std::chrono::steady_clock::now() - start;
        EXPECT_EQ(places, std::vector<std::string>{answering}) << call;
        // At least 180 ms shows that the call waited for the search; less than 2.2 s shows that it
        // did not wait for the FIFO. The 20 ms allow for a wait that ends slightly early.
        EXPECT_GE(took, deadline - std::chrono::milliseconds(20)) << call;
        EXPECT_LT(took, deadline + std::chrono::seconds(2)) << call;
        // Stays 1 through all three calls: the later ones get the answering place from the first
        // search and start none of their own.
        EXPECT_EQ(counts->searches, 1) << call;
    }

    // The mount answers: the search ends, and the next call starts another.
    const int writer = ::open(stopped.c_str(), O_WRONLY);
    // Opening for writing waits for a reader, which the held search is, and the same meeting of
    // the two lets the search's own open return.
    ASSERT_GE(writer, 0);
    ::close(writer);
    // An empty search with a long deadline: it is there to wait for the held one, which shares its
    // state with findGamePlacesWithin. Without this wait the next call could still join the old
    // search and return its places.
    cvt::findPlacesWithin([](const cvt::PlaceFound&) {}, std::chrono::seconds(10));  // joins it
    ASSERT_TRUE(counts->ended);
    const auto again = cvt::findGamePlacesWithin(
        {}, [=](const cvt::PlaceEnvironment&, const cvt::PlaceFound& found) {
            ++counts->searches;
            found("/again");
        });
    EXPECT_EQ(again, std::vector<std::string>{"/again"});
    // One for the held search and one for this new one. The place /again is returned just as the
    // search reported it.
    EXPECT_EQ(counts->searches, 2);
}

// Keys match in any case, an escaped quote becomes a plain one, and a comment line is passed over.
// The contentid value looks like a path but has another key, and the drive-letter path is left
// out.
TEST(SteamLibraryPaths, ReadsPathKeysWithEscapesAndComments)
{
    const std::string text = "// written by Steam\n\"libraryfolders\"\n{\n"
                             "\t\"0\" { \"path\" \"/home/p/.local/share/Steam\" }\n"
                             "\t\"1\" { \"PATH\" \"/mnt/My \\\"Games\\\"\" \"contentid\" \"/x\" }\n"
                             "\t\"2\" { \"path\" \"D:\\\\Steam\" }\n}\n";
    EXPECT_EQ(cvt::steamLibraryPaths(text),
              (std::vector<std::string>{"/home/p/.local/share/Steam", "/mnt/My \"Games\""}));
}

}  // namespace
