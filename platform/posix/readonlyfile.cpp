/*
 * Reads a regular file from its start, either into one vector or piece by piece through a
 * callback, and stops at a byte limit or at the end of the file. Both ways loop because read may
 * return fewer bytes than asked, and both repeat a call that a signal interrupted. Other errors
 * leave as exceptions, and the FileHandle then closes the descriptor, also when the callback
 * throws.
 */
#include "platform/readonlyfile.h"

#include "common/errors.h"
#include "platform/posix/posixfile.h"
#include "platform/posix/regularfile.h"

#include <algorithm>
#include <cerrno>
#include <memory>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cvt::platform {

std::vector<unsigned char> readFileStart(const std::string& path, size_t limit)
{
    struct stat st {};
    const FileHandle file = openRegularFile(path, O_RDONLY, &st);
    const int fd = file.get();

    // The extra byte lets an unchanged file reach its end without growing the buffer: 10 bytes
    // under a limit of 100 get 11, so the second read returns 0.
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

uint64_t readFileInPieces(const std::string& path, size_t limit, size_t piece,
                          const std::function<void(std::span<const unsigned char>)>& take)
{
    const FileHandle file = openRegularFile(path, O_RDONLY);
    const int fd = file.get();
    // Left uninitialised: the reads fill what is used.
    const std::unique_ptr<unsigned char[]> buffer(new unsigned char[piece]);
    uint64_t total = 0;
    bool atEnd = false;
    while (!atEnd && total < limit) {
        // The limit cuts the last piece: limit 10 and piece 4 ask for 4, 4 and 2. `piece` must be
        // at least 1, or `total` would never advance.
        const size_t want = static_cast<size_t>(std::min<uint64_t>(piece, limit - total));
        size_t got = 0;
        while (got < want) {
            const ssize_t n = ::read(fd, buffer.get() + got, want - got);
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                throwTransferError(errno);
            }
            if (n == 0) {
                atEnd = true;
                break;
            }
            got += static_cast<size_t>(n);
        }
        // A file whose size is a multiple of `piece` ends with an empty round, which is not passed
        // on. The span is good only during the call, as the next round overwrites the buffer.
        if (got > 0)
            take(std::span<const unsigned char>(buffer.get(), got));
        total += got;
    }
    return total;
}

}  // namespace cvt::platform
