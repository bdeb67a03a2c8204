/*
 * Looks through /proc for another process of the same effective user that has a file open for
 * writing. The path is made canonical once and compared with the link behind each numbered
 * descriptor; fdinfo is read only on a match. Whatever cannot be read counts as not writing, so
 * false does not prove that there is no writer.
 */
#include "platform/otherwriters.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace cvt::platform {

namespace {

// unique_ptr skips the deleter for null, so a failed opendir needs no care here.
struct DirCloser {
    void operator()(DIR* d) const { ::closedir(d); }
};
using Dir = std::unique_ptr<DIR, DirCloser>;

bool allDigits(std::string_view name)
{
    if (name.empty())
        return false;
    for (const char c : name)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// The "flags:" line of /proc/PID/fdinfo/N (octal) says how the descriptor
// was opened; false when it cannot be read.
bool openedForWriting(const std::string& fdinfo)
{
    const int fd = ::open(fdinfo.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char buffer[512];
    ssize_t n;
    do
        n = ::read(fd, buffer, sizeof buffer - 1);
    while (n < 0 && errno == EINTR);
    ::close(fd);
    if (n <= 0)
        return false;
    // strtoul below needs a terminator, for which the read left one byte free.
    buffer[n] = '\0';
    const std::string_view text(buffer, static_cast<size_t>(n));
    const size_t at = text.find("flags:");
    if (at == std::string_view::npos)
        return false;
    // Skips the six characters of "flags:"; strtoul passes over the blanks. The access mode is a
    // small number, not separate bits: octal 0100001 masks to 1, which is O_WRONLY.
    const unsigned long flags = std::strtoul(buffer + at + 6, nullptr, 8);
    const unsigned long access = flags & O_ACCMODE;
    return access == O_WRONLY || access == O_RDWR;
}

// Whether one process holds `target` (a canonical path) open for writing.
bool processWrites(const std::string& pidDir, const std::string& target)
{
    const Dir fds(::opendir((pidDir + "/fd").c_str()));
    if (!fds)
        return false;
    char link[PATH_MAX];
    while (const dirent* entry = ::readdir(fds.get())) {
        if (!allDigits(entry->d_name))
            continue;
        const ssize_t n =
            ::readlink((pidDir + "/fd/" + entry->d_name).c_str(), link, sizeof link);
        // readlink adds no terminator, so `n` alone bounds the text. Sockets and pipes have links
        // such as "socket:[123]", which never equal an absolute path.
        if (n <= 0 || static_cast<size_t>(n) != target.size()
            || std::string_view(link, static_cast<size_t>(n)) != target)
            continue;
        if (openedForWriting(pidDir + "/fdinfo/" + entry->d_name))
            return true;
    }
    return false;
}

}  // namespace

bool anotherProcessWrites(const std::string& path)
{
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (!resolved)
        return false;
    const std::string target = resolved;
    std::free(resolved);

    const Dir proc(::opendir("/proc"));
    if (!proc)
        return false;
    const std::string self = std::to_string(::getpid());
    const uid_t user = ::geteuid();
    while (const dirent* entry = ::readdir(proc.get())) {
        if (!allDigits(entry->d_name) || self == entry->d_name)
            continue;
        // Only this user's processes: the game runs as the player, and
        // another user's descriptors are closed to us unless we are root.
        const std::string pidDir = std::string("/proc/") + entry->d_name;
        struct stat st {};
        // A process may end after it was listed; it is then passed over.
        if (::stat(pidDir.c_str(), &st) != 0 || st.st_uid != user)
            continue;
        if (processWrites(pidDir, target))
            return true;
    }
    return false;
}

}  // namespace cvt::platform
