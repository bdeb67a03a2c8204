#pragma once
// UTF-8 inside the program, UTF-16 where Windows and UTF-16 files want it:
// the one conversion pair of the whole program. Bytes that are not UTF-8,
// and surrogates without their pair, become U+FFFD, so a conversion never
// fails; a name mangled so names no file, which the caller reports as it
// would any other.

#include <string>
#include <string_view>

namespace cvt {

std::u16string toUtf16(std::string_view utf8);
std::string toUtf8(std::u16string_view utf16);

#ifdef _WIN32
// The same at every Windows call, where wchar_t is the UTF-16 unit.
std::wstring widen(std::string_view utf8);
std::string narrow(std::wstring_view utf16);
#endif

}  // namespace cvt
