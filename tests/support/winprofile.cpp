/*
 * Thin wrappers over three Win32 calls, widening UTF-8 arguments on the way in and narrowing text
 * on the way out.
 */
#include "support/winprofile.h"

#include "platform/win/winsupport.h"

#include <stdexcept>
#include <vector>

namespace cvt::test {

using platform::win::narrow;
using platform::win::widen;

std::string systemProfileString(const std::string& file, const std::string& section,
                                const std::string& key, const std::string& def)
{
    std::vector<wchar_t> buf(2048);
    // The returned count excludes the terminating null, so a value of 3000 characters comes back
    // cut to 2047.
    const DWORD n = ::GetPrivateProfileStringW(widen(section).c_str(), widen(key).c_str(),
                                               widen(def).c_str(), buf.data(),
                                               static_cast<DWORD>(buf.size()),
                                               widen(file).c_str());
    return narrow(std::wstring_view(buf.data(), n));
}

uint32_t fileAttributes(const std::string& path)
{
    return ::GetFileAttributesW(widen(path).c_str());
}

void setFileAttributes(const std::string& path, uint32_t attributes)
{
    // Replaces the whole attribute set, so adding one flag means combining it with what
    // fileAttributes returns.
    if (!::SetFileAttributesW(widen(path).c_str(), attributes))
        throw std::runtime_error("SetFileAttributesW failed on " + path);
}

}  // namespace cvt::test
