#pragma once
// What the Windows registry says about where games are: Steam's own folder
// and the install folders that uninstall entries name. Windows only; the
// places themselves are worked out from this in objdata/gameplaces.

#include <string>
#include <vector>

namespace cvt::platform {

struct UninstallEntry {
    std::string displayName;      // DisplayName
    std::string installLocation;  // InstallLocation, may be empty
};

struct GameRegistry {
    // Steam's SteamPath (per user) and InstallPath (per machine), as stored.
    std::vector<std::string> steamFolders;
    // Every uninstall entry of the machine and of the user, both views.
    std::vector<UninstallEntry> uninstallEntries;
};

// Reads the values above; what is missing or unreadable is left out.
// Never throws.
GameRegistry readGameRegistry();

}  // namespace cvt::platform
