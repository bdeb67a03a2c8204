#pragma once
// Reading a data file without ever opening it for writing: what a command
// that only looks needs, and all a read-only file or folder allows.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace cvt::platform {

// Up to `limit` bytes from the start of the file at `path` (fewer when it is
// shorter). The path's type is known before the file is opened: anything
// but a regular file fails with "File access denied", so a FIFO never
// blocks and a device is never opened. Throws FileError with the data
// file's texts, as DataFile does.
std::vector<unsigned char> readFileStart(const std::string& path, size_t limit);

// The same bytes handed to `take` in order, `piece` bytes at a time (the
// last piece may be shorter), through one buffer reused for every piece: a
// large file is read as fast as the system copies it, and never held whole.
// Returns how many bytes were read. The same checks and failures.
uint64_t readFileInPieces(const std::string& path, size_t limit, size_t piece,
                          const std::function<void(std::span<const unsigned char>)>& take);

}  // namespace cvt::platform
