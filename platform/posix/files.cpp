// Writing whole files: all of a buffer, a new file beside another (with
// what killed runs left of such files), and making a new name durable.

#include "platform/posix/posixfile.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <random>
#include <string_view>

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

}  // namespace cvt::platform
