#include "platform/win/devices.h"

#include "common/pathtext.h"
#include "platform/win/paths.h"

#include <array>
#include <string_view>

namespace cvt::platform::win {

namespace {

bool isSeparator(wchar_t c)
{
    return c == L'\\' || c == L'/';
}

// The part of `path` from `from` up to the next separator.
std::wstring_view partAt(std::wstring_view path, size_t from)
{
    if (from >= path.size())
        return {};
    const size_t end = path.find_first_of(L"\\/", from);
    return path.substr(from, end == std::wstring_view::npos ? std::wstring_view::npos : end - from);
}

bool isDriveRoot(std::wstring_view rest)
{
    return rest.size() >= 3 && asciiLower(rest[0]) >= L'a' && asciiLower(rest[0]) <= L'z'
           && rest[1] == L':' && rest[2] == L'\\';
}

// "\\server\share\...": a share that is a host's pipes or mailslots.
bool isIpcShare(std::wstring_view afterTwoSeparators)
{
    const size_t server = afterTwoSeparators.find_first_of(L"\\/");
    if (server == std::wstring_view::npos)
        return false;
    const std::wstring share = asciiLowered(std::wstring(partAt(afterTwoSeparators, server + 1)));
    return share == L"pipe" || share == L"mailslot";
}

// After "\\?\" or "\??\": only a drive's folder, a share or a volume's
// folder is a file; everything else ("pipe\...", "CON", "C:",
// "PhysicalDrive0", "GLOBALROOT\...", a bare volume) is a device.
bool isDeviceAfterRootPrefix(std::wstring_view rest)
{
    if (isDriveRoot(rest))
        return false;
    const std::wstring first = asciiLowered(std::wstring(partAt(rest, 0)));
    if (first == L"unc")
        return rest.size() <= 4 || isIpcShare(rest.substr(4));
    const bool volume = first.starts_with(L"volume{") && first.ends_with(L"}");
    return !(volume && rest.size() > first.size() + 1);
}

// A name Windows reserves for a device, whatever follows it after a dot or
// a colon and whatever blanks end it.
bool isReservedName(std::wstring_view name)
{
    name = name.substr(0, name.find_first_of(L".:"));
    while (!name.empty() && name.back() == L' ')
        name.remove_suffix(1);
    const std::wstring lower = asciiLowered(std::wstring(name));
    static constexpr std::array<std::wstring_view, 6> Plain = {L"con", L"prn", L"aux", L"nul",
                                                               L"conin$", L"conout$"};
    for (std::wstring_view n : Plain)
        if (lower == n)
            return true;
    // COM1 to COM9 and LPT1 to LPT9, and the superscript digits ¹²³ Windows
    // also takes there.
    if (lower.size() == 4 && (lower.starts_with(L"com") || lower.starts_with(L"lpt"))) {
        const wchar_t d = lower[3];
        return (d >= L'1' && d <= L'9') || d == L'\u00B9' || d == L'\u00B2' || d == L'\u00B3';
    }
    return false;
}

bool namesDevice(std::wstring_view path)
{
    if (path.starts_with(L"\\??\\"))
        return isDeviceAfterRootPrefix(path.substr(4));
    if (path.size() >= 2 && isSeparator(path[0]) && isSeparator(path[1])) {
        // "\\?\" as written (backslashes only) is passed on untouched;
        // "\\.\", "//./" and "//?/" are the device namespace itself.
        if (path.size() >= 4 && (path[2] == L'.' || path[2] == L'?') && isSeparator(path[3]))
            return !path.starts_with(L"\\\\?\\") || isDeviceAfterRootPrefix(path.substr(4));
        if (path.size() == 3 && (path[2] == L'.' || path[2] == L'?'))
            return true;
        if (isIpcShare(path.substr(2)))
            return true;
    }
    // The last part of the path; a reserved name there is a device on every
    // form but "\\?\", which the system takes literally.
    if (path.starts_with(L"\\\\?\\"))
        return false;
    size_t last = path.find_last_of(L"\\/");
    last = last == std::wstring_view::npos ? 0 : last + 1;
    if (last == 0 && path.size() >= 2 && path[1] == L':')
        last = 2;  // "C:NUL"
    return isReservedName(path.substr(last));
}

}  // namespace

bool isDevicePath(const std::wstring& path)
{
    // The path as given, and as the system makes it full: that is where
    // "." and ".." are gone and Windows itself turns reserved names into
    // "\\.\NAME".
    return namesDevice(path) || namesDevice(fullPath(path));
}

}  // namespace cvt::platform::win
