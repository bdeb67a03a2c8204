#pragma once
// Looking at folders and small list files while searching for the game,
// where anything may be odd: a missing folder, a FIFO, a huge file. Never
// throws.

#include <filesystem>
#include <string>

namespace cvt {

bool isDirectory(const std::filesystem::path& p);

// A small regular file's text; false for anything else (a FIFO would block
// the read, a device would never end, and the lists we read are a few
// kilobytes, so a much larger file is not one).
bool readListFile(const std::filesystem::path& p, std::string& out);

}  // namespace cvt
