#include "platform/win/winsupport.h"

#include "common/errors.h"

#include <atomic>
#include <cwchar>

#include <vector>

namespace cvt::platform::win {

std::wstring fullPath(const std::wstring& path)
{
    if (path.empty() || path.find(L'\0') != std::wstring::npos)
        return {};
    std::vector<wchar_t> buf(MAX_PATH + 1);
    for (;;) {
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
    return extended.size() < Longest ? extended : std::wstring();
}

bool isDevicePath(const std::wstring& path)
{
    // Windows turns a reserved name anywhere ("C:\game\nul.dat", "COM1")
    // into "\\.\NAME" when it makes the path absolute.
    const std::wstring full = fullPath(path);
    return full.rfind(L"\\\\.\\", 0) == 0 || path.rfind(L"\\\\.\\", 0) == 0;
}

bool nameTooLong(const std::wstring& path)
{
    constexpr size_t LongestName = 255;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find_first_of(L"\\/", start);
        if (end == std::wstring::npos)
            end = path.size();
        if (end - start > LongestName)
            return true;
        start = end + 1;
    }
    return false;
}

std::wstring systemPath(const std::string& path)
{
    const std::wstring given = widen(path);
    if (given.empty() || isDevicePath(given))
        return {};
    return longPath(given);
}

bool writeAll(HANDLE h, const void* data, size_t size)
{
    auto* at = static_cast<const char*>(data);
    while (size > 0) {
        const DWORD chunk = size > 0x10000000 ? 0x10000000 : static_cast<DWORD>(size);
        DWORD written = 0;
        if (!::WriteFile(h, at, chunk, &written, nullptr) || written == 0)
            return false;
        at += written;
        size -= written;
    }
    return true;
}

Handle createBeside(const std::wstring& path, std::wstring& created)
{
    // The process and a counter: a name no other writer picks.
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 16; ++attempt) {
        wchar_t suffix[40];
        ::swprintf(suffix, 40, L".%lx-%x.tmp", ::GetCurrentProcessId(), counter.fetch_add(1));
        created = path + suffix;
        Handle file(::CreateFileW(created.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
        if (file.valid() || ::GetLastError() != ERROR_FILE_EXISTS)
            return file;
    }
    return Handle();
}

std::wstring dataFileOpenPath(const std::string& path)
{
    const std::wstring given = widen(path);
    if (given.empty())
        throwOpenError(path.empty() ? ERROR_PATH_NOT_FOUND : ERROR_INVALID_NAME);
    if (nameTooLong(given))
        throwOpenError(ERROR_INVALID_NAME);
    if (isDevicePath(given))
        throwFileError(filecode::AccessDenied);
    return longPath(given);
}

void throwOpenError(DWORD err)
{
    switch (err) {
    case ERROR_FILE_NOT_FOUND:
        throwFileError(filecode::NotFound);
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_DIRECTORY:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
        // The folder named in the path is not there, or the name cannot be one.
        throwFileError(filecode::InvalidName);
    case ERROR_TOO_MANY_OPEN_FILES:
        throwFileError(filecode::TooManyOpen);
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
        throwFileError(filecode::AccessDenied);
    default:
        throwIoError(static_cast<int>(err));
    }
}

void throwTransferError(DWORD err)
{
    switch (err) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
    case 1295:  // ERROR_DISK_QUOTA_EXCEEDED, missing from some headers
        throwFileError(filecode::DiskFull);
    case ERROR_HANDLE_EOF:
        throwFileError(filecode::ReadBeyondEnd);
    case ERROR_LOCK_VIOLATION:
    case ERROR_ACCESS_DENIED:
        // Another process locked the range we meant to read or write.
        throwFileError(filecode::AccessDenied);
    default:
        throwIoError(static_cast<int>(err));
    }
}

}  // namespace cvt::platform::win
