#include "platform/backupfile.h"
#include "platform/posix/posixfile.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cvt::platform {

EntryKind entryKind(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0)
        return S_ISREG(st.st_mode) ? EntryKind::File : EntryKind::Other;
    struct stat link {};
    return ::lstat(path.c_str(), &link) == 0 ? EntryKind::Other : EntryKind::Missing;
}

namespace {

// Moves `from` to `to` unless `to` exists. Not every file system knows the
// no-replace rename; a hard link is the older way of the same, and a plain
// rename after a check is what is left on those that know neither.
bool moveWithoutReplacing(const std::string& from, const std::string& to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return false;
    if (::link(from.c_str(), to.c_str()) == 0) {
        ::unlink(from.c_str());
        return true;
    }
    if (errno == EEXIST || entryKind(to) != EntryKind::Missing)
        return false;
    return ::rename(from.c_str(), to.c_str()) == 0;
}

}  // namespace

bool createFileOnce(const std::string& path, std::span<const unsigned char> data,
                    const std::string& modelPath)
{
    if (entryKind(path) != EntryKind::Missing)
        return false;
    struct stat model {};
    if (::stat(modelPath.c_str(), &model) != 0)
        return false;

    std::string tmp;
    const int fd = createBeside(path, tmp);
    if (fd < 0)
        return false;
    FileHandle handle(fd);
    bool ok = writeAll(fd, data.data(), data.size())
              && ::fchmod(fd, model.st_mode & 07777) == 0 && ::fsync(fd) == 0
              && ::close(handle.release()) == 0 && moveWithoutReplacing(tmp, path);
    if (!ok) {
        ::unlink(tmp.c_str());
        return false;
    }
    syncFolderOf(path);  // the new name itself; the copy is complete either way
    return true;
}

}  // namespace cvt::platform
