#pragma once
// Our stand-ins for the file functions the program needs: open an existing
// file for shared reading and writing, test that a file exists, clear a
// file's attributes, find the program's directory, list a directory, and
// replace a small file atomically. Failures of the data file are raised as
// FileError with the program's own texts.
//
// One interface for every system: the POSIX implementation lives in
// platform/posix/, the Windows one in platform/win/, and the build picks
// one. Paths are UTF-8 on both.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace cvt::platform {

// Throws the data file failure for a system error number seen while opening
// `path`, or during a read or write.
[[noreturn]] void throwOpenError(int err, const std::string& path);
[[noreturn]] void throwTransferError(int err);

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

// Opens an existing regular file for reading and writing: never creates,
// never truncates, never blocks on a FIFO or device. Other processes may
// keep it open too. A file without any write permission bit counts as
// read-only for every user, root included. Throws FileError.
FileHandle openExistingShared(const std::string& path);

// True when `path` names a regular file (following symbolic links); never
// for a directory or a device.
bool fileExists(const std::string& path);

// Makes a file the user picked writable: on POSIX gives the owner write
// permission, leaving every other bit alone; on Windows sets the attributes
// to none at all (read-only, hidden, system and archive cleared). Returns
// false on failure; callers may ignore it.
bool clearAttributes(const std::string& path);

// Directory of the running executable, ending with the system's separator.
std::string executableDirectory();

// The characters after which a path's file name starts: "/" on POSIX; on
// Windows "\", ":" (a drive with no folder, "D:objdat.dat") and "/".
std::string_view directorySeparators();

// The names in `directory` ("" for the current directory; a trailing
// separator is allowed), "." and ".." left out. Empty when it cannot be read.
std::vector<std::string> directoryEntries(const std::string& directory);

// `path` made absolute against the current directory; unchanged when that
// is unknown.
std::string absolutePath(const std::string& path);

// Replaces the contents of `path` with `data` so that a reader sees either
// the old file or the new one, never a mix: the data goes to a temporary
// file beside it, which is flushed to disk and renamed over the old one. A
// symbolic link stays a link and the file it leads to is replaced. An
// existing file keeps its permission bits (and, where allowed, its owner); a
// new one gets the mode the process's umask gives. A file without write
// permission is refused, for root too. Returns false on any failure,
// leaving the old file untouched.
bool replaceFileContents(const std::string& path, const std::string& data);

// Reads a whole file. Returns false when it cannot be opened or read.
bool readWholeFile(const std::string& path, std::string& out);

}  // namespace cvt::platform
