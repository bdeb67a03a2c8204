// Where a Windows player's copy of the game may be: the folders its
// uninstall entries and the Steam libraries name.

#include "objdata/gameplaces.h"
#include "objdata/placefolders.h"

#include <algorithm>
#include <set>

namespace cvt {

namespace fs = std::filesystem;

namespace {

// On Windows a narrow path is in the local code page; ours are UTF-8.
fs::path utf8Path(const std::string& p)
{
    return fs::path(std::u8string(p.begin(), p.end()));
}

// Backslashes throughout (Steam stores "c:/program files (x86)/steam"), no
// separator at the end but a drive's own.
std::string windowsFolder(std::string p)
{
    std::replace(p.begin(), p.end(), '/', '\\');
    p = withoutTrailingSeparators(p, PathStyle::Windows);
    if (p.size() == 2 && p[1] == ':')
        p += '\\';
    return p;
}

std::string joined(const std::string& folder, const char* rest)
{
    return folder.ends_with('\\') ? folder + rest : folder + '\\' + rest;
}

}  // namespace

bool namesTheGame(const std::string& displayName)
{
    const std::string name = asciiLowered(displayName);
    const bool game = name.find("corvane 3d") != std::string::npos ||
                      name.find("corvane3d") != std::string::npos;
    // Tools for the game, this one among them, name it too.
    return game && name.find("tweak") == std::string::npos &&
           name.find("utility") == std::string::npos;
}

FolderProbe realFolderProbe()
{
    return {
        [](const std::string& p) { return isDirectory(utf8Path(p)); },
        [](const std::string& p) -> std::optional<std::string> {
            std::string text;
            if (!readListFile(utf8Path(p), text))
                return std::nullopt;
            return text;
        },
    };
}

std::vector<std::string> findWindowsGamePlaces(const platform::GameRegistry& registry,
                                               const FolderProbe& probe)
{
    std::vector<std::string> places;
    searchWindowsGamePlaces(registry, probe,
                            [&](const std::string& place) { places.push_back(place); });
    return places;
}

void searchWindowsGamePlaces(const platform::GameRegistry& registry, const FolderProbe& probe,
                             const PlaceFound& found)
{
    std::set<std::string> seen;
    auto add = [&](const std::string& folder) {
        if (isAbsolutePath(folder, PathStyle::Windows) && probe.isFolder(folder) &&
            seen.insert(asciiLowered(folder)).second)
            found(folder);
    };

    for (const platform::UninstallEntry& entry : registry.uninstallEntries)
        if (namesTheGame(entry.displayName) && !entry.installLocation.empty())
            add(windowsFolder(entry.installLocation));

    std::vector<std::string> libraries;
    for (const std::string& steamValue : registry.steamFolders) {
        const std::string steam = windowsFolder(steamValue);
        if (!isAbsolutePath(steam, PathStyle::Windows))
            continue;  // a relative folder would be looked for wherever we run
        libraries.push_back(steam);
        for (const char* list : {"steamapps\\libraryfolders.vdf", "config\\libraryfolders.vdf"})
            if (const auto text = probe.readListFile(joined(steam, list)))
                for (const std::string& path : steamLibraryPaths(*text, PathStyle::Windows))
                    libraries.push_back(windowsFolder(path));
    }
    for (const std::string& library : libraries) {
        const std::string common = joined(library, "steamapps\\common");
        add(probe.isFolder(common) ? common : library);
    }
}

}  // namespace cvt
