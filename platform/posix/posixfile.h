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

// Temporary files are named "<name>.corvtune-XXXXXX.tmp" after the file
// they become, so that one a killed run left behind is known for ours.

// Creates a new file of a temporary name beside `path` for writing; its
// descriptor (-1 on failure), and its name in `created`. The file is locked
// while the descriptor is open, so no other run takes it for a leftover:
// keep it open until the file has its final name. Leftovers of killed runs
// in that folder are removed first.
int createBeside(const std::string& path, std::string& created);

// Removes our temporary files from `folder` that a killed run left: only
// regular files of our name pattern, owned by this user, and not locked by
// a run still writing them.
void removeLeftovers(const std::string& folder);

// A file with no name yet in the folder of `path`, for writing (O_TMPFILE):
// a run killed before naming it leaves nothing behind. -1 where the file
// system or the kernel has no such files.
int createUnnamedBeside(const std::string& path);

// Gives the unnamed file `fd` the name `path`, failing when the name is
// taken. 0, or the system's error number.
int nameUnnamed(int fd, const std::string& path);

// Makes a new or changed name in the folder of `path` durable. False when
// the system says it could not: the name may then be lost in a power cut.
bool syncFolderOf(const std::string& path);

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
