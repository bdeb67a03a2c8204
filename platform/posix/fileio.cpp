#include "platform/fileio.h"
#include "platform/posix/posixfile.h"

#include <cerrno>
#include <climits>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <vector>

namespace cvt::platform {

bool fileExists(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool clearAttributes(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    if (st.st_mode & S_IWUSR)
        return true;
    return ::chmod(path.c_str(), (st.st_mode & 07777) | S_IWUSR) == 0;
}

std::string executablePath()
{
    std::vector<char> buf(PATH_MAX + 1);
    ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size() - 1);
    if (n <= 0)
        return {};
    return std::string(buf.data(), static_cast<size_t>(n));
}

std::string executableDirectory()
{
    const std::string dir = directoryPart(executablePath());
    return dir.empty() ? std::string("./") : dir;
}

namespace {

// Follows symbolic links from `path` to the name of the file they lead to,
// which need not exist yet. False for a loop or an unreadable link.
bool resolveLinks(std::string& path)
{
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0)
            return errno == ENOENT;  // nothing there yet: the file is made under this name
        if (!S_ISLNK(st.st_mode))
            return true;
        std::vector<char> buf(PATH_MAX + 1);
        const ssize_t n = ::readlink(path.c_str(), buf.data(), buf.size() - 1);
        if (n <= 0)
            return false;
        std::string target(buf.data(), static_cast<size_t>(n));
        path = target.front() == '/' ? target : parentDirectory(path) + "/" + target;
    }
    return false;
}

}  // namespace

std::string_view directorySeparators()
{
    return "/";
}

std::vector<std::string> directoryEntries(const std::string& directory)
{
    std::vector<std::string> names;
    const std::string dir = directory.empty() ? std::string(".") : directory;
    std::unique_ptr<DIR, int (*)(DIR*)> d(::opendir(dir.c_str()), ::closedir);
    if (!d)
        return names;
    while (dirent* entry = ::readdir(d.get())) {
        const std::string_view name(entry->d_name);
        if (name != "." && name != "..")
            names.emplace_back(name);
    }
    return names;
}

std::string absolutePath(const std::string& path)
{
    if (!path.empty() && path.front() == '/')
        return path;
    std::vector<char> buf(PATH_MAX + 1);
    if (!::getcwd(buf.data(), buf.size()))
        return path;
    std::string cwd(buf.data());
    if (cwd.back() != '/')
        cwd += '/';
    return cwd + path;
}

bool replaceFileContents(const std::string& path, const std::string& data)
{
    // A symbolic link stays a link: the file it leads to is the one replaced.
    std::string target = path;
    if (!resolveLinks(target))
        return false;
    struct stat old {};
    const bool existed = ::stat(target.c_str(), &old) == 0;
    if (existed) {
        if (!S_ISREG(old.st_mode))
            return false;
        // A read-only file is refused for every user, root included, though
        // the rename would only need the folder's permission.
        if ((old.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0
            || ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
            return false;
    }

    std::string tmpPath;
    const int fd = createBeside(target, tmpPath);
    if (fd < 0)
        return false;
    FileHandle handle(fd);

    bool ok = writeAll(fd, data.data(), data.size());
    if (ok && existed) {
        ok = ::fchmod(fd, old.st_mode & 07777) == 0;
        // Keeps the owner when root edits a user's file; others cannot give
        // files away, and their own file keeps its owner anyway.
        if (ok && ::fchown(fd, old.st_uid, old.st_gid) != 0 && ::geteuid() == 0)
            ok = false;
    }
    ok = ok && ::fsync(fd) == 0;
    // Renamed while still open and locked, so no cleanup takes it meanwhile.
    if (ok)
        ok = ::rename(tmpPath.c_str(), target.c_str()) == 0;
    if (!ok) {
        ::unlink(tmpPath.c_str());
        return false;
    }
    const bool closed = ::close(handle.release()) == 0;
    // The new contents are in place; they count as written only once the
    // rename, too, survives a power cut.
    return syncFolderOf(target) && closed;
}

bool readWholeFile(const std::string& path, std::string& out)
{
    out.clear();
    int fd = ::open(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    FileHandle handle(fd);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0)
            return true;
        out.append(buf, static_cast<size_t>(n));
    }
}

}  // namespace cvt::platform
