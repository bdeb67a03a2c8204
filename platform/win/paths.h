#pragma once
// Paths as the system's file functions take them: full, at any length, and
// never naming a device.

#include "platform/win/handle.h"

#include <string>

namespace cvt::platform::win {

// The absolute form Windows itself would use for `path`; empty on failure.
std::wstring fullPath(const std::wstring& path);

// A full path ("C:\...", "\\server\share\...") in the form every file
// function takes at any length, past the old limit of 260 characters:
// "\\?\C:\..." and "\\?\UNC\server\share\...". Paths already in that
// form, device paths ("\\.\...") and anything not full stay as they are.
std::wstring extendedLengthForm(const std::wstring& fullPath);

// `path` made full (the current folder and drive, "." and "..", "/") and
// then put in the extended-length form; empty when it cannot be made full or
// is then too long for any file function. Check for devices on the path as
// given, before this.
std::wstring longPath(const std::wstring& path);

// True when a part of `path` is longer than any file system allows a name to
// be: the system would call it merely missing, where opening the data file
// says "Invalid filename".
bool nameTooLong(const std::wstring& path);

// The form of a data file's UTF-8 path to open, at any length, after the
// checks every open of it makes first: no name ("File not found" / "Invalid
// filename"), a name too long ("Invalid filename"), a device ("File access
// denied"). Throws those failures.
std::wstring dataFileOpenPath(const std::string& path);

// The path to give the system for any other file the program was given: a
// device never, else the long form. Empty when there is none.
std::wstring systemPath(const std::string& path);

}  // namespace cvt::platform::win
