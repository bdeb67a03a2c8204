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

std::optional<int64_t> lastChangeTime(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return std::nullopt;
    return static_cast<int64_t>(st.st_mtime);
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

namespace {

CreateResult failureOf(int error)
{
    switch (error) {
    case EACCES:
    case EPERM:
    case EROFS: return CreateResult::Refused;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return CreateResult::DiskFull;
    case EEXIST: return CreateResult::Exists;
    default: return CreateResult::Failed;
    }
}

// The copy's bytes, flushed, in the file `fd`; the failure's errno when not.
int fill(int fd, std::span<const unsigned char> data, mode_t mode)
{
    if (writeAll(fd, data.data(), data.size()) && ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0)
        return 0;
    return errno;
}

// The name is only worth having once the folder holding it is on the disk
// too: otherwise it is taken back, so that no change to the data file goes
// ahead on a copy a power cut could lose.
CreateResult nameMadeDurable(const std::string& path)
{
    if (syncFolderOf(path))
        return CreateResult::Created;
    const int error = errno;
    ::unlink(path.c_str());
    return error == EEXIST ? CreateResult::Failed : failureOf(error);
}

}  // namespace

CreateResult createFileOnce(const std::string& path, std::span<const unsigned char> data,
                            const std::string& modelPath)
{
    if (entryKind(path) != EntryKind::Missing)
        return CreateResult::Exists;
    struct stat model {};
    if (::stat(modelPath.c_str(), &model) != 0)
        return failureOf(errno);
    removeLeftovers(parentDirectory(path));
    const mode_t mode = model.st_mode & 07777;

    // A file with no name until it is whole: a run killed while writing it
    // leaves nothing, where a named one would leave a file as big as the
    // data file. The link fails when the name is taken, never replacing it.
    if (const int fd = createUnnamedBeside(path); fd >= 0) {
        FileHandle handle(fd);
        if (const int error = fill(fd, data, mode))
            return failureOf(error);
        const int err = nameUnnamed(fd, path);
        if (err == 0) {
            ::close(handle.release());  // its bytes are on the disk already
            return nameMadeDurable(path);
        }
        if (err != ENOENT)  // ENOENT: no /proc to link through
            return failureOf(err);
    }

    std::string tmp;
    const int fd = createBeside(path, tmp);
    if (fd < 0)
        return failureOf(errno);
    FileHandle handle(fd);
    // Moved while still open and locked, so no cleanup takes it meanwhile.
    int error = fill(fd, data, mode);
    if (error == 0 && !moveWithoutReplacing(tmp, path))
        error = errno;
    if (error != 0) {
        ::unlink(tmp.c_str());
        return failureOf(error);
    }
    ::close(handle.release());
    return nameMadeDurable(path);
}

bool removeFile(const std::string& path)
{
    return ::unlink(path.c_str()) == 0;
}

}  // namespace cvt::platform
