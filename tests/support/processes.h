#pragma once
// Helpers for tests that need a process of their own or look at what the
// system counts for this one (POSIX only).

#include <cstdint>
#include <functional>
#include <string>

namespace cvt::test {

// Runs `body` in a forked child and returns what it returned, or a line
// saying how the child died. For tests that change process-wide state
// (limits, signal handlers, mounts) or may crash.
std::string inChild(const std::function<std::string()>& body);

// A child process that holds `path` open with `flags` (O_RDONLY, O_WRONLY,
// O_RDWR...) until the object goes, as a running game holds its data file.
// The file is open when the constructor returns; it throws when the child
// could not open it.
class FileHolder {
public:
    FileHolder(const std::string& path, int flags);
    ~FileHolder();
    FileHolder(const FileHolder&) = delete;
    FileHolder& operator=(const FileHolder&) = delete;

private:
    int pid_ = -1;
    int release_ = -1;  // closing it lets the child end
};

// Bytes of file pages this process has dirtied so far (its write_bytes):
// a page counts once, when it turns from clean to dirty.
uint64_t bytesDirtiedByThisProcess();

}  // namespace cvt::test
