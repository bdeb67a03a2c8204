#pragma once
// Whether a file looks like an object data file. The layout has no magic
// number, so any file can be picked and is used as asked; this only tells
// the player when the pick was most likely a mistake (another file, random
// bytes), before a Save changes it.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace cvt {

// Why a file does not look like an object data file, as words for a
// warning; nothing when it does. `fileStart` is the file's bytes from its
// start, all of them when `fileSize` is no larger than
// layout::recordBase(layout::MaxRecords); it holds the record count.
std::optional<std::string> unlikeDataFile(std::span<const unsigned char> fileStart,
                                          uint64_t fileSize);

// The same check fed the file's bytes piece by piece as they are read, so
// that a reader can make it in the same pass as other work.
class ResemblanceCheck {
public:
    // `bytes` are the file's from offset `at`: 0 first, then where the last
    // piece ended. Every piece but the last holds whole records.
    void feed(std::span<const unsigned char> bytes, uint64_t at);
    // What unlikeDataFile says, once every piece has been fed.
    std::optional<std::string> result(uint64_t fileSize) const;

private:
    std::optional<uint32_t> count_;
    uint32_t next_ = 0;     // the first record whose code has not been seen
    uint32_t strange_ = 0;  // codes no data file uses
};

// The same for the file at `path`, read for reading only. Throws UserError
// with the data file's texts, as readDataFileSummary does.
std::optional<std::string> readUnlikeDataFile(const std::string& path);

}  // namespace cvt
