#pragma once
// What the Windows implementations share: UTF-16 at every system call
// (common/utf16.h), a handle that closes itself, and the mapping from the
// system's error numbers to the data file's texts. Only files under
// platform/win/ include it.

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include "common/utf16.h"

#include <string>
#include <string_view>

namespace cvt::platform::win {

// The program's one conversion pair, by the names this folder has always
// used.
using cvt::narrow;
using cvt::widen;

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

// True when `path` names a device ("CON", "NUL", "COM1", "LPT1", also with
// a folder or an extension in front of or after the name, or "\\.\..."):
// opening one has effects of its own, so no file function here ever does.
bool isDevicePath(const std::wstring& path);

// True when a part of `path` is longer than any file system allows a name to
// be: the system would call it merely missing, where opening the data file
// says "Invalid filename".
bool nameTooLong(const std::wstring& path);

// A kernel handle, closed when the object goes.
class Handle {
public:
    Handle() = default;
    explicit Handle(HANDLE h) : h_(h) {}
    Handle(Handle&& other) noexcept : h_(other.release()) {}
    Handle& operator=(Handle&& other) noexcept
    {
        if (this != &other) {
            reset();
            h_ = other.release();
        }
        return *this;
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() { reset(); }

    bool valid() const noexcept { return h_ != INVALID_HANDLE_VALUE && h_ != nullptr; }
    HANDLE get() const noexcept { return h_; }
    HANDLE release() noexcept
    {
        HANDLE h = h_;
        h_ = INVALID_HANDLE_VALUE;
        return h;
    }
    // Closes now and tells whether the close succeeded.
    bool close() noexcept
    {
        HANDLE h = release();
        return h == INVALID_HANDLE_VALUE || h == nullptr || ::CloseHandle(h) != 0;
    }

private:
    void reset() noexcept
    {
        if (valid())
            ::CloseHandle(h_);
        h_ = INVALID_HANDLE_VALUE;
    }
    HANDLE h_ = INVALID_HANDLE_VALUE;
};

// Throws the data file failure for a system error seen while opening, and
// during a read, write or flush.
[[noreturn]] void throwOpenError(DWORD err);
[[noreturn]] void throwTransferError(DWORD err);

// The form of a data file's UTF-8 path to open, at any length, after the
// checks every open of it makes first: no name ("File not found" / "Invalid
// filename"), a name too long ("Invalid filename"), a device ("File access
// denied"). Throws those failures.
std::wstring dataFileOpenPath(const std::string& path);

// The path to give the system for any other file the program was given: a
// device never, else the long form. Empty when there is none.
std::wstring systemPath(const std::string& path);

// Writes all `size` bytes to `h` at its file pointer; false on any failure.
bool writeAll(HANDLE h, const void* data, size_t size);

// A new file beside `path` (a system path), named after it, for writing
// only and shared with no one; its name in `created`. Invalid on failure.
// Leftovers of killed runs in that folder are removed first.
Handle createBeside(const std::wstring& path, std::wstring& created);

// Removes our temporary files from `folder` (ending with a separator) that
// a killed run left: only files of our name pattern whose writing process
// has ended, owned as this run would own them, and open in no other run.
void removeLeftovers(const std::wstring& folder);

}  // namespace cvt::platform::win
