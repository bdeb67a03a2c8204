#pragma once
// Where a Linux player's copy of the game may be: it runs under Wine or
// Proton, so its data file sits in a Wine prefix's C: drive or a Steam
// library, often in hidden folders. The open dialog offers these as places.

#include "common/pathtext.h"
#include "platform/gameregistry.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace cvt {

// The parts of the environment the search looks at. Empty means unset.
struct PlaceEnvironment {
    std::string home;
    std::string winePrefix;     // WINEPREFIX
    std::string xdgConfigHome;  // XDG_CONFIG_HOME
    std::string xdgDataHome;    // XDG_DATA_HOME
};

PlaceEnvironment currentPlaceEnvironment();

// Existing folders, each once, in this order: the C: drive ("drive_c") of
// $WINEPREFIX and of ~/.wine; each Steam library (its steamapps/common when
// there is one) with the C: drives of its Proton prefixes; the C: drives of
// Lutris's and of Bottles' prefixes. Steam libraries are read from
// libraryfolders.vdf in each Steam folder. Anything unreadable, odd or too
// large is skipped; symbolic-link loops are skipped too. Never throws.
std::vector<std::string> findGamePlaces(const PlaceEnvironment& env);

// The same search, each place reported as soon as it is found.
using PlaceFound = std::function<void(const std::string& place)>;
void searchGamePlaces(const PlaceEnvironment& env, const PlaceFound& found);

// The places `search` reports within `deadline`, searched for on a thread
// of its own, so a folder that does not answer (a network mount that
// stopped) holds the caller no longer than that: the places found before it
// are kept, the rest left out, and the search is left to end in its own
// time. One search at a time: while one is still under way, a call starts
// none and waits for that one instead, up to its own deadline.
inline constexpr std::chrono::milliseconds PlaceSearchDeadline{1000};
std::vector<std::string> findPlacesWithin(const std::function<void(const PlaceFound&)>& search,
                                          std::chrono::milliseconds deadline = PlaceSearchDeadline);

// The same for a Linux player's places. `search` is searchGamePlaces unless
// a test stands in for it.
using PlaceSearch = std::function<void(const PlaceEnvironment&, const PlaceFound&)>;
std::vector<std::string> findGamePlacesWithin(const PlaceEnvironment& env,
                                              const PlaceSearch& search = searchGamePlaces,
                                              std::chrono::milliseconds deadline = PlaceSearchDeadline);

// The prefixes a Lutris game file names on its "prefix:" lines, absolute
// paths only; a leading "~/" is the home folder.
std::vector<std::string> lutrisPrefixes(const std::string& ymlText, const std::string& home);

// The library folders a libraryfolders.vdf names: the values of its "path"
// keys (and of the numbered keys of the older format), absolute paths only
// ("/..." for Posix; "X:\\..." or "\\\\server\\..." for Windows).
std::vector<std::string> steamLibraryPaths(const std::string& vdfText,
                                           PathStyle style = PathStyle::Posix);

// How the Windows search sees folders and files, so it can be tried on
// any system with made-up ones.
struct FolderProbe {
    std::function<bool(const std::string& path)> isFolder;
    // A small list file's text; nullopt for anything else.
    std::function<std::optional<std::string>(const std::string& path)> readListFile;
};
FolderProbe realFolderProbe();

// Where a Windows player's copy of the game may be, each folder once
// (regardless of case), in this order: the install folders that uninstall
// entries of the game name; then each Steam library (its steamapps\common
// when there is one): Steam's own folder and those its libraryfolders.vdf
// names. Only existing folders; never throws.
std::vector<std::string> findWindowsGamePlaces(const platform::GameRegistry& registry,
                                               const FolderProbe& probe = realFolderProbe());
// The same search, each place reported as soon as it is found.
void searchWindowsGamePlaces(const platform::GameRegistry& registry, const FolderProbe& probe,
                             const PlaceFound& found);

// Whether an uninstall entry's display name is the game's (not this
// program's or another tool's for it).
bool namesTheGame(const std::string& displayName);

}  // namespace cvt
