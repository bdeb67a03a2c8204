#include "platform/fileio.h"
#include "platform/posix/posixfile.h"

#include "common/errors.h"

#include <cerrno>
#include <climits>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <random>
#include <memory>
#include <vector>

namespace cvt::platform {

std::string parentDirectory(const std::string& path)
{
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

bool writeAll(int fd, const void* data, size_t size)
{
    auto* at = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t n = ::write(fd, at, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0)
            return false;
        at += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool syncFolderOf(const std::string& path)
{
    const int dirfd = ::open(parentDirectory(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirfd < 0)
        return false;
    const bool ok = ::fsync(dirfd) == 0;
    ::close(dirfd);
    return ok;
}

void throwOpenError(int err, const std::string& path)
{
    switch (err) {
    case ENOENT: {
        // "File not found" only when the directory itself is there.
        struct stat st {};
        if (::stat(parentDirectory(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode))
            throwFileError(filecode::NotFound);
        throwFileError(filecode::InvalidName);
    }
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        throwFileError(filecode::InvalidName);
    case EMFILE:
    case ENFILE:
        throwFileError(filecode::TooManyOpen);
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
    case ETXTBSY:
    case ENXIO:
    case EWOULDBLOCK:
        throwFileError(filecode::AccessDenied);
    default:
        throwIoError(err);
    }
}

void throwTransferError(int err)
{
    switch (err) {
    case ENOSPC:
    case EFBIG:
    case EDQUOT:
        throwFileError(filecode::DiskFull);
    default:
        throwIoError(err);
    }
}

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept
{
    if (this != &other) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = other.release();
    }
    return *this;
}

FileHandle::~FileHandle()
{
    if (fd_ >= 0)
        ::close(fd_);
}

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

namespace {

constexpr char Letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr std::string_view TemporaryMark = ".corvtune-";
constexpr std::string_view TemporaryEnd = ".tmp";
constexpr size_t RandomLength = 6;

bool isTemporaryName(std::string_view name)
{
    const size_t tail = TemporaryMark.size() + RandomLength + TemporaryEnd.size();
    if (name.size() <= tail || !name.ends_with(TemporaryEnd))
        return false;
    const std::string_view mark = name.substr(name.size() - tail, TemporaryMark.size());
    const std::string_view random = name.substr(name.size() - tail + TemporaryMark.size(), RandomLength);
    return mark == TemporaryMark
           && random.find_first_not_of(std::string_view(Letters, sizeof Letters - 1))
                  == std::string_view::npos;
}

}  // namespace

void removeLeftovers(const std::string& folder)
{
    std::unique_ptr<DIR, int (*)(DIR*)> listing(::opendir(folder.c_str()), ::closedir);
    DIR* d = listing.get();
    if (!d)
        return;
    const int dirfd = ::dirfd(d);
    while (const dirent* entry = ::readdir(d)) {
        if (!isTemporaryName(entry->d_name))
            continue;
        const int fd = ::openat(dirfd, entry->d_name,
                                O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0)
            continue;
        FileHandle file(fd);
        struct stat st {}, named {};
        // A writer holds its lock until the file has its final name; one we
        // can lock is no run's any more. Another user's is left alone.
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()
            || ::flock(fd, LOCK_EX | LOCK_NB) != 0)
            continue;
        if (::fstatat(dirfd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0
            && named.st_dev == st.st_dev && named.st_ino == st.st_ino)
            ::unlinkat(dirfd, entry->d_name, 0);
    }
}

namespace {

// A file a run as root makes in another user's folder (a copy of the data
// file beside their game, a temporary file) becomes that user's at once, so
// their own runs can replace it, remove it, or clear it away as a leftover.
void giveToFolderOwner(int fd, const std::string& path)
{
    struct stat folder {};
    if (::geteuid() == 0 && ::stat(parentDirectory(path).c_str(), &folder) == 0
        && folder.st_uid != 0)
        (void)!::fchown(fd, folder.st_uid, folder.st_gid);
}

}  // namespace

int createBeside(const std::string& path, std::string& created)
{
    removeLeftovers(parentDirectory(path));
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        created = path;
        created += TemporaryMark;
        for (size_t i = 0; i < RandomLength; ++i)
            created += Letters[random() % (sizeof Letters - 1)];
        created += TemporaryEnd;
        // Mode 0666 less the umask, as for any new file, without touching
        // the umask, which other threads may be relying on at this moment.
        const int fd = ::open(created.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                              0666);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return -1;
        }
        giveToFolderOwner(fd, path);
        // Another run's cleanup may have found it unlocked in the instant
        // before the lock: a file it removed is no use, so take another
        // name. Where the file system has no locks, no cleanup removes it.
        int locked;
        while ((locked = ::flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
        }
        struct stat st {};
        if (locked == 0 && ::fstat(fd, &st) == 0 && st.st_nlink == 0) {
            ::close(fd);
            continue;
        }
        return fd;
    }
    errno = EEXIST;
    return -1;
}

int createUnnamedBeside(const std::string& path)
{
#ifdef O_TMPFILE
    const int fd = ::open(parentDirectory(path).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd >= 0)
        giveToFolderOwner(fd, path);
    return fd;
#else
    (void)path;
    errno = EOPNOTSUPP;
    return -1;
#endif
}

int nameUnnamed(int fd, const std::string& path)
{
    // Through /proc, which needs no privilege, unlike AT_EMPTY_PATH.
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    return ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0
               ? 0
               : errno;
}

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
