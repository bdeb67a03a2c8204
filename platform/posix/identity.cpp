#include "platform/identity.h"

#include "platform/fileio.h"

#include <climits>
#include <cstdlib>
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

}  // namespace

FileIdentity fileIdentity(const std::string& path)
{
    const std::string absolute = lexicallyNormal(absolutePath(path));
    const std::string folder = directoryPart(absolute);
    const std::string name = absolute.substr(folder.size());
    std::string canonical = absolute;
    // The folder only: the data file itself is what the game's patcher
    // replaces, a link in its place included.
    if (char* resolved = ::realpath(folder.c_str(), nullptr)) {
        std::string dir = resolved;
        std::free(resolved);
        if (dir.back() != '/')
            dir += '/';
        canonical = dir + name;
    }
    return {canonical, canonical};
}

}  // namespace cvt::platform
