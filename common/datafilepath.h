#pragma once
// The full path of the object data file being edited, for the whole process.
// Empty until the welcome window settles it; every command reads it.

#include <string>

namespace cvt {

extern std::string DataFilePath;

}  // namespace cvt
