#include "platform/userdirs.h"

#include "common/pathtext.h"
#include "platform/fileio.h"
#include "platform/posix/posixfile.h"
#include "platform/virtualstore.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cvt::platform {

namespace {

bool isAbsolute(const char* path)
{
    return path && isAbsolutePath(path, PathStyle::Posix);
}

bool existsAsNonDirectory(const char* path)
{
    struct stat st {};
    return ::stat(path, &st) == 0 && !S_ISDIR(st.st_mode);
}

std::string accountHome()
{
    if (const passwd* pw = ::getpwuid(::geteuid()); pw && isAbsolute(pw->pw_dir))
        return pw->pw_dir;
    return "/";
}

std::string withoutTrailingSlashes(const std::string& path)
{
    return withoutTrailingSeparators(path, PathStyle::Posix);
}

}  // namespace

bool directoryWritable(const std::string& directory)
{
    // The effective ids decide, as they do for the write itself.
    return ::faccessat(AT_FDCWD, directory.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

std::string configHome(const char* xdgConfigHome, const char* home)
{
    // A relative value is invalid and must be ignored; one naming a file
    // could never hold our folder.
    if (isAbsolute(xdgConfigHome) && !existsAsNonDirectory(xdgConfigHome))
        return withoutTrailingSlashes(xdgConfigHome);
    const std::string base = isAbsolute(home) ? std::string(home) : accountHome();
    return withoutTrailingSlashes(base) + "/.config";
}

std::string userSettingsDirectory()
{
    const std::string own =
        configHome(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME")) + "/corvtune/";
    if (!belongsToAnotherUser(own))
        return own;
    // Root's own, whatever the environment says: both of its folders led
    // into the user's.
    const passwd* pw = ::getpwuid(0);
    const std::string home = pw && isAbsolute(pw->pw_dir) ? pw->pw_dir : "/root";
    return withoutTrailingSlashes(home) + "/.config/corvtune/";
}

bool belongsToAnotherUser(const std::string& path)
{
    if (::geteuid() != 0)
        return false;
    // The nearest folder that exists: where a run would make what is missing.
    std::string at = withoutTrailingSlashes(path);
    struct stat st {};
    while (::stat(at.c_str(), &st) != 0) {
        const size_t slash = at.find_last_of('/');
        if (slash == std::string::npos || at == "/")
            return false;
        at = slash == 0 ? std::string("/") : at.substr(0, slash);
    }
    return st.st_uid != 0;
}

bool makeDirectories(const std::string& directory)
{
    std::string path = withoutTrailingSlashes(directory);
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) == 0)
        return !path.empty() && S_ISDIR(st.st_mode);
    const auto slash = path.find_last_of('/');
    if (slash != std::string::npos && slash > 0 && !makeDirectories(path.substr(0, slash)))
        return false;
    // A new folder is only there for sure once its parent is on the disk:
    // a copy of the data file kept in it must not vanish in a power cut.
    if (::mkdir(path.c_str(), 0700) == 0)
        return syncFolderOf(path);
    // Another process may have made it meanwhile.
    return errno == EEXIST && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

ProgramFolder programFolder()
{
    ProgramFolder folder;
    folder.path = executableDirectory();
    folder.writable = directoryWritable(folder.path);
    folder.installPrefix = isInstallPrefixBin(folder.path);
    folder.anotherUsers = belongsToAnotherUser(folder.path);
    return folder;  // root is a user of its own here: no elevated-only folders
}

std::vector<std::string> systemFolders()
{
    return {"/usr", "/opt"};
}

bool isSystemLocation(const std::string& folder, const std::vector<std::string>& systemFolders)
{
    const std::string path = withoutTrailingSlashes(folder);
    for (const std::string& system : systemFolders) {
        const std::string root = withoutTrailingSlashes(system);
        if (path == root || path.starts_with(root == "/" ? root : root + "/"))
            return true;
    }
    return false;
}

bool isInstallPrefixBin(const std::string& folder)
{
    const std::string path = withoutTrailingSlashes(folder);
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return false;
    const std::string name = path.substr(slash + 1);
    struct stat st {};
    return (name == "bin" || name == "sbin")
           && ::stat((path.substr(0, slash) + "/share").c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::optional<std::string> fileTheGameReads(const std::string&)
{
    return std::nullopt;  // only Windows keeps virtual copies
}

}  // namespace cvt::platform
