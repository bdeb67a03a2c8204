#pragma once
// Windows-only test helpers: the system's own profile functions, and file
// attributes, without pulling <windows.h> into every test.

#include <cstdint>
#include <string>

namespace cvt::test {

// GetPrivateProfileStringW on `file` with a buffer of 2048 characters, the
// result in UTF-8.
std::string systemProfileString(const std::string& file, const std::string& section,
                                 const std::string& key, const std::string& def);

inline constexpr uint32_t ReadOnlyAttribute = 0x1;  // FILE_ATTRIBUTE_READONLY
inline constexpr uint32_t HiddenAttribute = 0x2;    // FILE_ATTRIBUTE_HIDDEN

// GetFileAttributesW; 0xFFFFFFFF when the file is not there.
uint32_t fileAttributes(const std::string& path);
// SetFileAttributesW; throws when the system refuses.
void setFileAttributes(const std::string& path, uint32_t attributes);

}  // namespace cvt::test
