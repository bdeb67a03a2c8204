#pragma once
// Every text the program shows, written once. UTF-8, no Qt, so the core and
// the windows share it.

#include <string>

namespace cvt::text {

// Titles
inline constexpr const char* ApplicationTitle = "Corvane Graphics Tweak Utility";

// Object data file failures, chosen by error code.
inline constexpr const char* FileNotFound = "File not found";
inline constexpr const char* InvalidFilename = "Invalid filename";
inline constexpr const char* TooManyOpenFiles = "Too many open files";
inline constexpr const char* FileAccessDenied = "File access denied";
inline constexpr const char* ReadBeyondEnd = "Read beyond end of file";
inline constexpr const char* DiskFull = "Disk full";
std::string ioError(int code);          // "I/O error %d"
std::string fileErrorText(int code);    // the text for one of the codes above

// A command run before any data file was chosen.
inline constexpr const char* NoDataFile = "No object data file has been chosen";

// Settings file failures: "Unable to write to %s" with the file's full path.
std::string unableToWrite(const std::string& path);

}  // namespace cvt::text
