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

// The same for the file at `path`, read for reading only. Throws UserError
// with the data file's texts, as readDataFileSummary does.
std::optional<std::string> readUnlikeDataFile(const std::string& path);

}  // namespace cvt
