#pragma once
// The arguments that make another run of the program do what the main
// window's Save, option click or Restore did on `dataFile` (a full path):
// how the windows have a command refused for want of rights done again as
// administrator. The run reports nothing itself (--quiet): the window does.
// `withoutCopy`: the player said to change the file although no copy of it
// could be kept (--no-backup).

#include "objdata/categories.h"

#include <cstdint>
#include <string>
#include <vector>

namespace cvt::cli {

std::vector<std::string> saveArguments(const std::string& dataFile, const RangeValues& ranges,
                                       int32_t option, bool withoutCopy = false);
std::vector<std::string> flashArguments(const std::string& dataFile, int32_t option,
                                        bool withoutCopy = false);
std::vector<std::string> restoreArguments(const std::string& dataFile);

}  // namespace cvt::cli
