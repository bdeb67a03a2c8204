#pragma once
// Writing whole files: all of a buffer, and a new file beside another
// (with what killed runs left of such files).

#include "platform/win/handle.h"

#include <cstddef>
#include <string>

namespace cvt::platform::win {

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
