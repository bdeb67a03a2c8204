#include "platform/virtualstore.h"

#include "common/pathtext.h"

namespace cvt::platform {

namespace {

bool isSeparator(char c)
{
    return c == '\\' || c == '/';
}

// Same folder name, ASCII letters in any case, either separator.
bool sameText(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (asciiLower(a[i]) != asciiLower(b[i]) && !(isSeparator(a[i]) && isSeparator(b[i])))
            return false;
    return true;
}

}  // namespace

std::optional<std::string> virtualStoreCopy(const std::string& path,
                                            const std::vector<std::string>& virtualizedFolders,
                                            const std::string& virtualStore,
                                            const std::function<PathKind(const std::string&)>& kindOf)
{
    // Only a full path with a drive: "C:\...". Shares and devices are never
    // virtualized.
    if (path.size() < 4 || path[1] != ':' || !isSeparator(path[2]) || virtualStore.empty())
        return std::nullopt;
    for (const std::string& folder : virtualizedFolders) {
        const std::string root = withoutTrailingSeparators(folder, PathStyle::Windows);
        if (root.size() < 3 || path.size() <= root.size() + 1
            || !sameText(std::string_view(path).substr(0, root.size()), root)
            || !isSeparator(path[root.size()]))
            continue;
        // The copy keeps the path below the drive.
        std::string copy = withoutTrailingSeparators(virtualStore, PathStyle::Windows);
        copy += '\\';
        for (char c : std::string_view(path).substr(3))
            copy += c == '/' ? '\\' : c;
        if (kindOf(copy) == PathKind::File)
            return copy;
        return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace cvt::platform
