#pragma once
// What the POSIX implementations share: a descriptor that closes itself and
// the mapping from errno to the data file's texts. Only platform/posix/ and
// the POSIX-only tests include it.

#include <cstddef>
#include <string>

namespace cvt::platform {

// Throws the data file failure for a system error number seen while opening
// `path`, or during a read or write.
[[noreturn]] void throwOpenError(int err, const std::string& path);
[[noreturn]] void throwTransferError(int err);

// The folder holding `path` ("." when it names none), without a trailing "/".
std::string parentDirectory(const std::string& path);

// Writes all `size` bytes to `fd`, retrying after interruptions; false on
// any failure.
bool writeAll(int fd, const void* data, size_t size);

// Creates a new file beside `path`, named after it with a random ending,
// for writing; its descriptor (-1 on failure), and its name in `created`.
int createBeside(const std::string& path, std::string& created);

// Makes a new or changed name in the folder of `path` durable; a failure is
// no risk to the data any more, and is ignored.
void syncFolderOf(const std::string& path);

// An open file descriptor, closed when the object goes.
class FileHandle {
public:
    FileHandle() = default;
    explicit FileHandle(int fd) : fd_(fd) {}
    FileHandle(FileHandle&& other) noexcept : fd_(other.release()) {}
    FileHandle& operator=(FileHandle&& other) noexcept;
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    ~FileHandle();

    int get() const noexcept { return fd_; }
    int release() noexcept
    {
        int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_ = -1;
};

}  // namespace cvt::platform
