#include "objdata/gameplaces.h"

#include "platform/userdirs.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>

namespace cvt {

namespace fs = std::filesystem;

namespace {

// The lists we read are a few kilobytes; anything much larger is not one.
constexpr std::uintmax_t MaxListFileSize = 256 * 1024;

std::string env(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

bool isDirectory(const fs::path& p)
{
    std::error_code ec;
    return fs::is_directory(p, ec);
}

// A small regular file's text; false for anything else (a FIFO would block
// the read, a device would never end).
bool readListFile(const fs::path& p, std::string& out)
{
    std::error_code ec;
    if (!fs::is_regular_file(p, ec))
        return false;
    const auto size = fs::file_size(p, ec);
    if (ec || size > MaxListFileSize)
        return false;
    std::ifstream in(p, std::ios::binary);
    if (!in)
        return false;
    out.assign(static_cast<size_t>(size), '\0');
    in.read(out.data(), static_cast<std::streamsize>(size));
    out.resize(static_cast<size_t>(in.gcount()));
    return !in.bad();
}

// The subfolders of `dir`, sorted by name, for a stable order.
std::vector<fs::path> subfolders(const fs::path& dir)
{
    std::vector<fs::path> out;
    std::error_code ec;
    fs::directory_iterator it(dir, fs::directory_options::skip_permission_denied, ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        if (isDirectory(it->path()))
            out.push_back(it->path());
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::string unquoted(std::string s)
{
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.pop_back();
    if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front())
        s = s.substr(1, s.size() - 2);
    return s;
}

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
        const fs::path real = fs::canonical(p, ec);
        if (ec || !isDirectory(real))
            return;
        if (seen_.insert(real.string()).second)
            found_(p.lexically_normal().string());
    }
    void addPrefix(const fs::path& prefix) { add(prefix / "drive_c"); }

private:
    const PlaceFound& found_;
    std::set<std::string> seen_;
};

}  // namespace

PlaceEnvironment currentPlaceEnvironment()
{
    return {env("HOME"), env("WINEPREFIX"), env("XDG_CONFIG_HOME"), env("XDG_DATA_HOME")};
}

std::vector<std::string> steamLibraryPaths(const std::string& text, PathStyle style)
{
    // The file is Valve's key-value text: quoted strings, braces and
    // comments. Tokens are read; a string followed by a string is a pair.
    struct Token {
        bool isString;
        std::string text;
    };
    std::vector<Token> tokens;
    for (size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (c == '"') {
            std::string s;
            size_t j = i + 1;
            for (; j < text.size() && text[j] != '"'; ++j) {
                if (text[j] == '\\' && j + 1 < text.size())
                    ++j;
                s += text[j];
            }
            if (j >= text.size())
                break;  // unterminated: the rest is not ours to guess
            tokens.push_back({true, std::move(s)});
            i = j + 1;
        } else if (c == '{' || c == '}') {
            tokens.push_back({false, std::string(1, c)});
            ++i;
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            i = text.find('\n', i);
        } else {
            ++i;
        }
    }

    std::vector<std::string> paths;
    int depth = 0;
    for (size_t i = 0; i < tokens.size(); ++i) {
        if (!tokens[i].isString) {
            depth += tokens[i].text == "{" ? 1 : -1;
            continue;
        }
        if (i + 1 >= tokens.size() || !tokens[i + 1].isString)
            continue;
        const std::string& key = tokens[i].text;
        const std::string& value = tokens[i + 1].text;
        const bool numbered = depth == 1 && !key.empty() &&
                              std::all_of(key.begin(), key.end(),
                                          [](char k) { return k >= '0' && k <= '9'; });
        const std::string lower = asciiLowered(key);
        if ((lower == "path" || numbered) && isAbsolutePath(value, style))
            paths.push_back(value);
        ++i;  // the value is not a key
    }
    return paths;
}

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
        pos = end + 1;
        const size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line.compare(start, 7, "prefix:") != 0)
            continue;
        std::string value = line.substr(start + 7);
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

void searchGamePlaces(const PlaceEnvironment& e, const PlaceFound& found)
{
    PlaceList places(found);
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

std::vector<std::string> findPlacesWithin(const std::function<void(const PlaceFound&)>& search,
                                          std::chrono::milliseconds deadline)
{
    // Shared with the search's thread, which may outlive this call: a
    // folder on a dead network mount can hold it in the kernel for good.
    struct Shared {
        std::mutex mutex;
        std::condition_variable done;
        bool finished = false;
        std::vector<std::string> places;
    };
    // The search still under way, if any: another dialog joins it rather
    // than start one more that would pile up behind the same dead mount.
    static std::mutex runningMutex;
    static std::shared_ptr<Shared> running;
    std::shared_ptr<Shared> shared;
    {
        const std::lock_guard hold(runningMutex);
        if (running) {
            const std::lock_guard lock(running->mutex);
            if (!running->finished)
                shared = running;
        }
        if (!shared) {
            shared = std::make_shared<Shared>();
            try {
                std::thread([shared, search] {
                    search([&](const std::string& place) {
                        const std::lock_guard lock(shared->mutex);
                        shared->places.push_back(place);
                    });
                    const std::lock_guard lock(shared->mutex);
                    shared->finished = true;
                    shared->done.notify_all();
                }).detach();
            } catch (const std::system_error&) {
                return {};  // no thread to be had: the dialog opens without them
            }
            running = shared;
        }
    }
    std::unique_lock lock(shared->mutex);
    shared->done.wait_for(lock, deadline, [&] { return shared->finished; });
    return shared->places;
}

std::vector<std::string> findGamePlacesWithin(const PlaceEnvironment& env,
                                              const PlaceSearch& search,
                                              std::chrono::milliseconds deadline)
{
    return findPlacesWithin([env, search](const PlaceFound& found) { search(env, found); },
                            deadline);
}

}  // namespace cvt
