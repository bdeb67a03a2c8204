#include "platform/readonlyfile.h"

#include "common/errors.h"
#include "platform/posix/posixfile.h"
#include "platform/posix/regularfile.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cvt::platform {

std::vector<unsigned char> readFileStart(const std::string& path, size_t limit)
{
    struct stat st {};
    const FileHandle file = openRegularFile(path, O_RDONLY, &st);
    const int fd = file.get();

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
