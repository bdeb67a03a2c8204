/*
 * Turns a path as given into the text the file functions receive. systemPath and dataFileOpenPath
 * both widen it, check it for devices, then call longPath, which chains fullPath and
 * extendedLengthForm. They differ in refusing: systemPath returns an empty string, while
 * dataFileOpenPath throws, though it too returns an empty one when longPath does.
 */
#include "platform/win/paths.h"

#include "common/errors.h"
#include "common/utf16.h"
#include "platform/win/devices.h"
#include "platform/win/systemerrors.h"

#include <vector>

namespace cvt::platform::win {

std::wstring fullPath(const std::wstring& path)
{
    // The system reads up to the first NUL, so a path with one inside would name a different file.
    if (path.empty() || path.find(L'\0') != std::wstring::npos)
        return {};
    std::vector<wchar_t> buf(MAX_PATH + 1);
    for (;;) {
        // On success n leaves out the terminator, so n < buf.size() means the path fitted;
        // otherwise n is the size needed. The retry is a loop because the current folder can
        // change between two calls.
        const DWORD n = ::GetFullPathNameW(path.c_str(), static_cast<DWORD>(buf.size()),
                                           buf.data(), nullptr);
        if (n == 0)
            return {};
        if (n < buf.size())
            return std::wstring(buf.data(), n);
        buf.resize(n + 1);
    }
}

std::wstring extendedLengthForm(const std::wstring& full)
{
    const auto isSeparator = [](wchar_t c) { return c == L'\\' || c == L'/'; };
    if (full.starts_with(L"\\\\?\\") || full.starts_with(L"\\\\.\\") ||
        full.starts_with(L"\\??\\"))
        return full;
    // The system takes such a path as it is: "/" is no separator there.
    std::wstring backslashed = full;
    for (wchar_t& c : backslashed)
        if (c == L'/')
            c = L'\\';
    // The two leading separators give way to the prefix: "//server/share" becomes
    // "\\?\UNC\server\share".
    if (full.size() >= 3 && isSeparator(full[0]) && isSeparator(full[1]))
        return L"\\\\?\\UNC\\" + backslashed.substr(2);
    const bool drive = full.size() >= 3 && ((full[0] >= L'A' && full[0] <= L'Z') ||
                                            (full[0] >= L'a' && full[0] <= L'z')) &&
                       full[1] == L':' && isSeparator(full[2]);
    return drive ? L"\\\\?\\" + backslashed : full;
}

std::wstring longPath(const std::wstring& path)
{
    // No file function takes more than this many characters, in any form.
    constexpr size_t Longest = 32767;
    const std::wstring full = fullPath(path);
    const std::wstring extended = full.empty() ? std::wstring() : extendedLengthForm(full);
    // Strictly less, which leaves room for the terminating NUL.
    return extended.size() < Longest ? extended : std::wstring();
}

bool nameTooLong(const std::wstring& path)
{
    constexpr size_t LongestName = 255;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find_first_of(L"\\/", start);
        if (end == std::wstring::npos)
            end = path.size();
        // Parts are measured one by one, the drive included: "C:\data\x.sav" gives 2, 4 and 5,
        // however long the whole path is.
        if (end - start > LongestName)
            return true;
        start = end + 1;
    }
    return false;
}

std::wstring systemPath(const std::string& path)
{
    const std::wstring given = cvt::widen(path);
    if (given.empty() || isDevicePath(given))
        return {};
    return longPath(given);
}

std::wstring dataFileOpenPath(const std::string& path)
{
    const std::wstring given = cvt::widen(path);
    if (given.empty())
        throwOpenError(path.empty() ? ERROR_PATH_NOT_FOUND : ERROR_INVALID_NAME);
    if (nameTooLong(given))
        throwOpenError(ERROR_INVALID_NAME);
    if (isDevicePath(given))
        throwFileError(filecode::AccessDenied);
    return longPath(given);
}

}  // namespace cvt::platform::win
