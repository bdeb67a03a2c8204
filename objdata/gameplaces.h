#pragma once
// Where a Linux player's copy of the game may be: it runs under Wine or
// Proton, so its data file sits in a Wine prefix's C: drive or a Steam
// library, often in hidden folders. The open dialog offers these as places.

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

// The library folders a libraryfolders.vdf names: the values of its "path"
// keys (and of the numbered keys of the older format), absolute paths only.
std::vector<std::string> steamLibraryPaths(const std::string& vdfText);

}  // namespace cvt
