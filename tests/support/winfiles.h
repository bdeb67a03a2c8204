#pragma once
// Windows-only test helpers: the system's own profile functions, file
// attributes, and a second open of a file that keeps others out, without
// pulling <windows.h> into every test.

#include <cstdint>
#include <memory>
#include <string>

namespace cvt::test {

// GetPrivateProfileStringW on `file` with a buffer of 2048 characters, the
// result in UTF-8.
std::string systemProfileString(const std::string& file, const std::string& section,
                                 const std::string& key, const std::string& def);

// WritePrivateProfileStringW: the system's own write, as a second opinion.
bool systemWriteProfileString(const std::string& file, const std::string& section,
                              const std::string& key, const std::string& value);

inline constexpr uint32_t ReadOnlyAttribute = 0x1;  // FILE_ATTRIBUTE_READONLY
inline constexpr uint32_t HiddenAttribute = 0x2;    // FILE_ATTRIBUTE_HIDDEN

// GetFileAttributesW; 0xFFFFFFFF when the file is not there.
uint32_t fileAttributes(const std::string& path);
// SetFileAttributesW; throws when the system refuses.
void setFileAttributes(const std::string& path, uint32_t attributes);

// A second open of a file, as another program would hold it, until the
// object goes or release() is called: without sharing it at all, sharing
// its reading and writing but not its replacement (as an antivirus or a
// sync client holds it for a moment), or sharing it with a range locked.
class HeldFile {
public:
    static HeldFile withoutSharing(const std::string& path);
    static HeldFile sharingReadWrite(const std::string& path);
    static HeldFile withLockedRange(const std::string& path, uint64_t offset, uint64_t length);
    HeldFile(HeldFile&&) noexcept;
    ~HeldFile();
    // Lets go of the file now; safe from another thread while the holder's
    // owner waits for it.
    void release();

private:
    HeldFile() = default;
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace cvt::test
