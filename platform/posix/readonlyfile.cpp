#include "platform/readonlyfile.h"

#include "common/errors.h"
#include "platform/posix/posixfile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cvt::platform {

std::vector<unsigned char> readFileStart(const std::string& path, size_t limit)
{
    // Learn the type through a descriptor that can neither read nor write,
    // then reopen that very file for reading.
    const int probe = ::open(path.c_str(), O_PATH | O_CLOEXEC);
    if (probe < 0)
        throwOpenError(errno, path);
    FileHandle probeHandle(probe);
    struct stat st {};
    if (::fstat(probe, &st) != 0)
        throwIoError(errno);
    if (!S_ISREG(st.st_mode))
        throwFileError(filecode::AccessDenied);

    char self[64];
    std::snprintf(self, sizeof self, "/proc/self/fd/%d", probe);
    int fd = ::open(self, O_RDONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT && ::access("/proc/self/fd", F_OK) != 0) {
        fd = ::open(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        struct stat again {};
        if (fd >= 0 && (::fstat(fd, &again) != 0 || again.st_dev != st.st_dev
                        || again.st_ino != st.st_ino)) {
            ::close(fd);
            throwFileError(filecode::AccessDenied);
        }
    }
    if (fd < 0)
        throwOpenError(errno, path);
    FileHandle file(fd);

    std::vector<unsigned char> bytes(std::min(limit, static_cast<size_t>(st.st_size) + 1));
    size_t got = 0;
    for (;;) {
        if (got == bytes.size()) {
            if (got >= limit)
                break;
            // Grown since the stat: keep reading up to the limit.
            bytes.resize(std::min(limit, got * 2 + 4096));
        }
        const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throwTransferError(errno);
        }
        if (n == 0)
            break;
        got += static_cast<size_t>(n);
    }
    bytes.resize(got);
    return bytes;
}

}  // namespace cvt::platform
