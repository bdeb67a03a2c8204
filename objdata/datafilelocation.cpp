#include "objdata/datafilelocation.h"

#include "platform/fileio.h"

#include <algorithm>

#include <dirent.h>
#include <strings.h>
#include <unistd.h>

#include <memory>
#include <vector>

namespace cvt {

std::string directoryPart(const std::string& path)
{
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::optional<std::string> findDataFileIn(const std::string& directory)
{
    // The game's file is often spelt "OBJDAT.DAT"; names here are case
    // sensitive, so look at every entry rather than at one spelling.
    const std::string dir = directory.empty() ? std::string("./") : directory;
    std::unique_ptr<DIR, int (*)(DIR*)> d(::opendir(dir.c_str()), ::closedir);
    if (!d)
        return std::nullopt;
    std::vector<std::string> matches;
    while (dirent* entry = ::readdir(d.get())) {
        if (::strcasecmp(entry->d_name, DataFileName) == 0)
            matches.push_back(directory + entry->d_name);
    }
    // The exact spelling first, so a directory holding both picks it.
    std::sort(matches.begin(), matches.end(), [](const std::string& a, const std::string& b) {
        return (a.ends_with(DataFileName) ? 0 : 1) < (b.ends_with(DataFileName) ? 0 : 1);
    });
    for (const auto& m : matches)
        if (platform::fileExists(m))
            return m;
    return std::nullopt;
}

namespace {

std::string absolutePath(const std::string& path)
{
    if (!path.empty() && path.front() == '/')
        return path;
    std::vector<char> buf(4096);
    if (!::getcwd(buf.data(), buf.size()))
        return path;
    std::string cwd(buf.data());
    if (cwd.back() != '/')
        cwd += '/';
    return cwd + path;
}

}  // namespace

DataFileChoice locateDataFile(const IniStore& ini, const PickFile& pickFile)
{
    DataFileChoice choice;
    const std::string stored = ini.readString(keys::Section, keys::StartDir, "");
    const auto found = findDataFileIn(directoryPart(stored));

    if (found && stored.empty()) {
        // First run started from the game's directory: remember the file
        // itself, so the path names the data file and not a directory.
        ini.writeString(keys::Section, keys::StartDir, absolutePath(*found));
    } else if (!found) {
        if (auto picked = pickFile()) {
            platform::clearAttributes(*picked);
            ini.writeString(keys::Section, keys::StartDir, *picked);
        } else {
            choice.cancelled = true;
        }
    }

    // Always the stored value; with nothing stored there is no data file,
    // and the commands say so instead of opening some other path.
    choice.path = ini.readString(keys::Section, keys::StartDir, "");
    return choice;
}

}  // namespace cvt
