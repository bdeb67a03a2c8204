#include "platform/posix/regularfile.h"

#include "common/errors.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace cvt::platform {

FileHandle openRegularFile(const std::string& path, int accessFlags, struct stat* probed)
{
    const int probe = ::open(path.c_str(), O_PATH | O_CLOEXEC);
    if (probe < 0)
        throwOpenError(errno, path);
    FileHandle probeHandle(probe);
    struct stat st {};
    if (::fstat(probe, &st) != 0)
        throwIoError(errno);
    if (!S_ISREG(st.st_mode))
        throwFileError(filecode::AccessDenied);
    // Root may write anything; a file nobody may write is read-only all the same.
    if ((accessFlags & O_ACCMODE) != O_RDONLY && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        throwFileError(filecode::AccessDenied);

    // Reopening the probe itself rather than the path: whatever the path
    // names by now, this is the file just checked.
    char self[64];
    std::snprintf(self, sizeof self, "/proc/self/fd/%d", probe);
    int fd = ::open(self, accessFlags | O_NOCTTY | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT && ::access("/proc/self/fd", F_OK) != 0) {
        // No /proc: open the path again and make sure it is the same file.
        fd = ::open(path.c_str(), accessFlags | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        struct stat again {};
        if (fd >= 0 && (::fstat(fd, &again) != 0 || again.st_dev != st.st_dev
                        || again.st_ino != st.st_ino)) {
            ::close(fd);
            throwFileError(filecode::AccessDenied);
        }
    }
    if (fd < 0)
        throwOpenError(errno, path);
    if (probed)
        *probed = st;
    return FileHandle(fd);
}

}  // namespace cvt::platform
