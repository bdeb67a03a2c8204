/*
 * Turns a path into a canonical name and, when the file exists, a device and inode pair, so that
 * different spellings of one file can be matched. The system resolves the whole path if it can,
 * otherwise just the folder; a clean-up of the text alone is the last resort.
 */
#include "platform/identity.h"

#include "platform/fileio.h"

#include <climits>
#include <cstdlib>
#include <optional>
#include <sys/stat.h>
#include <vector>

namespace cvt::platform {

namespace {

// "/a/./b//../c" as "/a/c", by the text alone.
std::string lexicallyNormal(const std::string& absolute)
{
    std::vector<std::string> parts;
    size_t at = 0;
    while (at <= absolute.size()) {
        size_t end = absolute.find('/', at);
        if (end == std::string::npos)
            end = absolute.size();
        const std::string part = absolute.substr(at, end - at);
        // At the root there is nothing to pop, so a leading ".." vanishes: "/../a" gives "/a".
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        at = end + 1;
    }
    std::string out;
    for (const std::string& p : parts)
        out += "/" + p;
    return out.empty() ? "/" : out;
}

std::optional<std::string> resolved(const std::string& path)
{
    // Given a null buffer, realpath allocates the result itself, hence the free below.
    char* r = ::realpath(path.c_str(), nullptr);
    if (!r)
        return std::nullopt;
    std::string out = r;
    std::free(r);
    return out;
}

}  // namespace

FileIdentity fileIdentity(const std::string& path)
{
    const std::string absolute = absolutePath(path);
    FileIdentity id;
    if (auto whole = resolved(absolute)) {
        id.path = *whole;
    } else {
        // Not there (or a link leading nowhere): the folder as the system
        // resolves it, and the name as given.
        const std::string folder = directoryPart(absolute);
        const std::string name = absolute.substr(folder.size());
        auto dir = resolved(folder.empty() ? std::string(".") : folder);
        // "." and ".." name folders, so appending them to a resolved folder would not give a
        // canonical path.
        if (dir && !name.empty() && name != "." && name != "..") {
            if (dir->back() != '/')
                *dir += '/';
            id.path = *dir + name;
        } else {
            id.path = lexicallyNormal(absolute);
        }
    }
    id.key = id.path;
    struct stat st {};
    // Inode numbers repeat across file systems, so the device goes in front.
    if (::stat(id.path.c_str(), &st) == 0)
        id.fileNumber = std::to_string(static_cast<unsigned long long>(st.st_dev)) + ":"
                        + std::to_string(static_cast<unsigned long long>(st.st_ino));
    return id;
}

}  // namespace cvt::platform
