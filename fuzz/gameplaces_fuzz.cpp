// Fuzz target: any bytes as the lists the open dialog's places are read
// from, files anyone can drop into a home folder: Steam's
// libraryfolders.vdf and a Lutris game file.
//
// The input is both files at once. What must hold:
// - the Steam reader gives absolute paths only, none longer than the text;
// - the Lutris reader gives absolute paths only, each on one line of the
//   text (a "~/" start becomes the home folder);
// - the whole search over a home holding both files never throws, and
//   gives existing folders only, each once under any name.

#include "fuzz/fuzzsupport.h"
#include "support/testfiles.h"

#include "objdata/gameplaces.h"

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;
using cvt::fuzz::check;

// The scratch home, made once: the Steam folder and the Lutris games folder
// whose files each input replaces.
struct Home {
    fs::path home = fs::path(cvt::fuzz::workDirectory()) / "home";
    fs::path vdf = home / ".steam/steam/steamapps/libraryfolders.vdf";
    fs::path yml = home / ".config/lutris/games/game.yml";
    Home()
    {
        fs::create_directories(vdf.parent_path());
        fs::create_directories(yml.parent_path());
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const Home scratch;
    const std::string text(reinterpret_cast<const char*>(data), size);

    for (const std::string& path : cvt::steamLibraryPaths(text)) {
        check(path.starts_with('/'), "a Steam library path is not absolute");
        check(path.size() <= text.size(), "a Steam library path is longer than its file");
    }

    const std::string home = "/home/player";
    for (const std::string& prefix : cvt::lutrisPrefixes(text, home)) {
        check(prefix.starts_with('/'), "a Lutris prefix is not absolute");
        check(prefix.find('\n') == std::string::npos, "a Lutris prefix spans lines");
        check(prefix.size() <= text.size() + home.size(), "a Lutris prefix is longer than its line");
    }

    cvt::test::writeBytes(scratch.vdf.string(), text);
    cvt::test::writeBytes(scratch.yml.string(), text);
    cvt::PlaceEnvironment env;
    env.home = scratch.home.string();
    std::vector<std::string> places;
    try {
        places = cvt::findGamePlaces(env);
    } catch (...) {
        check(false, "the search threw");
    }
    std::set<std::string> seen;
    for (const std::string& place : places) {
        std::error_code ec;
        check(fs::is_directory(place, ec), "a place is not a folder");
        const fs::path real = fs::canonical(place, ec);
        check(!ec, "a place cannot be resolved");
        check(seen.insert(real.string()).second, "a place is offered twice");
    }
    return 0;
}
