#include "platform/identity.h"

#include "common/utf16.h"
#include "platform/win/devices.h"
#include "platform/win/paths.h"

#include <cstdint>
#include <string>
#include <vector>

namespace cvt::platform {

namespace {

using win::Handle;

// "\\?\C:\..." as "C:\...", "\\?\UNC\server\share" as "\\server\share":
// the spelling people know, and the one earlier versions named files by.
std::wstring withoutExtendedPrefix(std::wstring path)
{
    if (path.rfind(L"\\\\?\\UNC\\", 0) == 0)
        return L"\\" + path.substr(7);
    if (path.rfind(L"\\\\?\\", 0) == 0)
        return path.substr(4);
    return path;
}

// The final path of what `path` names, as the system resolves it: links,
// junctions and other reparse points followed (the file's own too), short
// names made long, each name in its stored case; and the file's number on
// its volume. Empty when it cannot be opened.
struct Resolved {
    std::wstring path;
    std::string fileNumber;
};
Resolved finalPath(const std::wstring& path)
{
    Handle h(::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!h.valid())
        return {};
    Resolved r;
    std::vector<wchar_t> buf(MAX_PATH);
    for (;;) {
        const DWORD n = ::GetFinalPathNameByHandleW(h.get(), buf.data(),
                                                    static_cast<DWORD>(buf.size()),
                                                    FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (n == 0)
            return {};
        if (n < buf.size()) {
            r.path.assign(buf.data(), n);
            break;
        }
        buf.resize(n + 1);
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (::GetFileInformationByHandle(h.get(), &info)
        && !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        r.fileNumber = std::to_string(info.dwVolumeSerialNumber) + ":"
                       + std::to_string((uint64_t(info.nFileIndexHigh) << 32) | info.nFileIndexLow);
    return r;
}

// The name as the folder stores it (long, its own case), when the file is
// there.
std::wstring storedName(const std::wstring& fullFile, const std::wstring& given)
{
    WIN32_FIND_DATAW found{};
    const HANDLE h = ::FindFirstFileW(fullFile.c_str(), &found);
    if (h == INVALID_HANDLE_VALUE)
        return given;
    ::FindClose(h);
    return found.cFileName;
}

// Names compare as the file system compares them: without case, by the
// invariant upper case NTFS itself keeps a table of.
std::wstring upperCase(const std::wstring& s)
{
    if (s.empty())
        return s;
    const int n = ::LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, s.c_str(),
                                  static_cast<int>(s.size()), nullptr, 0, nullptr, nullptr, 0);
    if (n <= 0)
        return s;
    std::wstring out(static_cast<size_t>(n), L'\0');
    ::LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, s.c_str(), static_cast<int>(s.size()),
                    out.data(), n, nullptr, nullptr, 0);
    return out;
}

}  // namespace

FileIdentity fileIdentity(const std::string& path)
{
    std::wstring full = win::longPath(widen(path));
    if (full.empty())
        full = widen(path);
    FileIdentity id;
    std::wstring canonical = withoutExtendedPrefix(full);
    // A device or a pipe is never opened: opening a pipe connects to its
    // server. Those keep the folder's resolution below.
    const bool device = win::isDevicePath(widen(path)) || win::isDevicePath(full);
    if (const Resolved whole = device ? Resolved{} : finalPath(full); !whole.path.empty()) {
        canonical = withoutExtendedPrefix(whole.path);
        id.fileNumber = whole.fileNumber;
    } else if (const size_t sep = full.find_last_of(L'\\');
               sep != std::wstring::npos && sep + 1 < full.size()) {
        // Not there: the folder resolved, the name as the folder would
        // store it.
        const std::wstring folder = full.substr(0, sep + 1);
        const std::wstring name = storedName(full, full.substr(sep + 1));
        std::wstring resolved = finalPath(folder).path;
        if (!resolved.empty()) {
            resolved = withoutExtendedPrefix(resolved);
            if (resolved.back() != L'\\')
                resolved += L'\\';
            canonical = resolved + name;
        } else {
            canonical = withoutExtendedPrefix(folder) + name;
        }
    }
    id.path = narrow(canonical);
    id.key = narrow(upperCase(canonical));
    return id;
}

}  // namespace cvt::platform
