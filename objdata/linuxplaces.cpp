// Where a Linux player's copy of the game may be: Wine prefixes, Steam
// libraries with their Proton prefixes, Lutris's and Bottles' prefixes.

#include "objdata/gameplaces.h"
#include "objdata/placefolders.h"

#include "platform/userdirs.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <set>
#include <system_error>

namespace cvt {

namespace fs = std::filesystem;

namespace {

// An unset variable comes back as an empty string, the same as one set to nothing; building a
// std::string from the null that getenv returns would be undefined.
std::string env(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The subfolders of `dir`, sorted by name, for a stable order.
std::vector<fs::path> subfolders(const fs::path& dir)
{
    std::vector<fs::path> out;
    std::error_code ec;
    // With the error code overload a missing or unreadable folder throws nothing: ec is set, the
    // loop is never entered and the result is empty. An error part way keeps the names gathered so
    // far.
    fs::directory_iterator it(dir, fs::directory_options::skip_permission_denied, ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        if (isDirectory(it->path()))
            out.push_back(it->path());
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Trailing white space goes first, a carriage return included, so that a closing quote is the last
// character when the two ends are compared. The quotes go only as a matching pair, and the size
// test keeps a lone quote from counting as both ends.
std::string unquoted(std::string s)
{
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.pop_back();
    if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front())
        s = s.substr(1, s.size() - 2);
    return s;
}

// Filters what the search reports, so that one folder reached by several routes is reported once.
// It holds the callback by reference, which must therefore outlive the list.
class PlaceList {
public:
    explicit PlaceList(const PlaceFound& found) : found_(found) {}
    // Reports `p` when it is a folder not seen yet under any name. Resolving
    // it fails on a symbolic-link loop, which is then skipped.
    void add(const fs::path& p)
    {
        // A name with a NUL byte in it (read from a file anyone may write)
        // names no file: the system would see only the part before it.
        if (p.native().find('\0') != std::string::npos)
            return;
        std::error_code ec;
        // canonical also fails for a path that does not exist, so callers may add guesses without
        // checking them first.
        const fs::path real = fs::canonical(p, ec);
        if (ec || !isDirectory(real))
            return;
        // The resolved path is only the key; what is reported is the path as given, tidied without
        // following links. When two names lead to one folder, the one added first is reported.
        if (seen_.insert(real.string()).second)
            found_(p.lexically_normal().string());
    }
    // A folder without drive_c in it reports nothing, so any folder that might be a prefix can be
    // passed.
    void addPrefix(const fs::path& prefix) { add(prefix / "drive_c"); }

private:
    const PlaceFound& found_;
    std::set<std::string> seen_;
};

}  // namespace

// The values are given by position, so their order here must stay that of PlaceEnvironment.
PlaceEnvironment currentPlaceEnvironment()
{
    return {env("HOME"), env("WINEPREFIX"), env("XDG_CONFIG_HOME"), env("XDG_DATA_HOME")};
}

// Simple "prefix: /path" lines; anything fancier YAML may write is not
// worth a parser here.
std::vector<std::string> lutrisPrefixes(const std::string& text, const std::string& home)
{
    std::vector<std::string> out;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(pos, end - pos);
        // After a last line without a line feed this is one past the size, which ends the loop.
        pos = end + 1;
        const size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line.compare(start, 7, "prefix:") != 0)
            continue;
        std::string value = line.substr(start + 7);
        // For a blank value find_first_not_of gives npos and erase clears the whole string, which
        // the test for a leading slash then drops.
        value.erase(0, value.find_first_not_of(" \t"));
        value = unquoted(value);
        if (value.starts_with("~/") && !home.empty())
            value = home + value.substr(1);
        if (value.starts_with('/'))
            out.push_back(value);
    }
    return out;
}

std::vector<std::string> findGamePlaces(const PlaceEnvironment& env)
{
    std::vector<std::string> places;
    searchGamePlaces(env, [&](const std::string& place) { places.push_back(place); });
    return places;
}

// Calls found as each place turns up, from the most explicit setting to the launchers' folders.
// The order decides under which name a shared folder is reported.
void searchGamePlaces(const PlaceEnvironment& e, const PlaceFound& found)
{
    PlaceList places(found);
    // Without an absolute home, the paths built from it below would be relative to the working
    // directory, so they are used only under this test.
    const bool hasHome = e.home.starts_with('/');
    const fs::path home = e.home;
    // Relative values of these variables are invalid and ignored.
    const fs::path dataHome = e.xdgDataHome.starts_with('/') ? fs::path(e.xdgDataHome)
                                                             : home / ".local/share";
    const fs::path configHome =
        platform::configHome(e.xdgConfigHome.c_str(), hasHome ? e.home.c_str() : nullptr);

    if (e.winePrefix.starts_with('/'))
        places.addPrefix(e.winePrefix);
    if (hasHome)
        places.addPrefix(home / ".wine");

    if (hasHome) {
        const fs::path steamFolders[] = {
            home / ".steam/steam",
            home / ".steam/root",
            dataHome / "Steam",
            home / ".var/app/com.valvesoftware.Steam/.local/share/Steam",
            home / ".var/app/com.valvesoftware.Steam/data/Steam",
        };
        std::vector<fs::path> libraries;
        for (const fs::path& steam : steamFolders) {
            if (!isDirectory(steam))
                continue;
            libraries.push_back(steam);
            for (const char* list : {"steamapps/libraryfolders.vdf", "config/libraryfolders.vdf"}) {
                std::string text;
                if (readListFile(steam / list, text))
                    for (const std::string& path : steamLibraryPaths(text))
                        libraries.emplace_back(path);
            }
        }
        // Libraries get their own set, apart from the one in PlaceList: a Steam folder can be
        // reached through links and named again in a list, and its compatdata would otherwise be
        // walked each time.
        std::set<std::string> seenLibraries;
        for (const fs::path& library : libraries) {
            std::error_code ec;
            const fs::path real = fs::canonical(library, ec);
            if (ec || !seenLibraries.insert(real.string()).second)
                continue;
            const fs::path common = library / "steamapps/common";
            places.add(isDirectory(common) ? common : library);
            for (const fs::path& game : subfolders(library / "steamapps/compatdata"))
                places.addPrefix(game / "pfx");
        }

        for (const fs::path& game : subfolders(home / "Games"))
            places.addPrefix(game);
        std::error_code ec;
        std::vector<fs::path> ymls;
        // Not subfolders(), which keeps directories only: the entries wanted here are files.
        fs::directory_iterator it(configHome / "lutris/games",
                                  fs::directory_options::skip_permission_denied, ec);
        for (; !ec && it != fs::directory_iterator(); it.increment(ec))
            if (it->path().extension() == ".yml")
                ymls.push_back(it->path());
        std::sort(ymls.begin(), ymls.end());
        for (const fs::path& yml : ymls) {
            std::string text;
            if (readListFile(yml, text))
                for (const std::string& prefix : lutrisPrefixes(text, e.home))
                    places.addPrefix(prefix);
        }

        for (const fs::path& bottles :
             {dataHome / "bottles/bottles",
              home / ".var/app/com.usebottles.bottles/data/bottles/bottles"})
            for (const fs::path& bottle : subfolders(bottles))
                places.addPrefix(bottle);
    }
}
std::vector<std::string> findGamePlacesWithin(const PlaceEnvironment& env,
                                              const PlaceSearch& search,
                                              std::chrono::milliseconds deadline)
{
    // env and search are captured by copy, so the callable does not depend on this call's
    // arguments staying alive.
    return findPlacesWithin([env, search](const PlaceFound& found) { search(env, found); },
                            deadline);
}

}  // namespace cvt
