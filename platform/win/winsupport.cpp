#include "platform/win/winsupport.h"

#include "common/errors.h"

#include <aclapi.h>

#include <atomic>
#include <cwchar>
#include <optional>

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

namespace {

constexpr std::wstring_view TemporaryMark = L".corvtune-";
constexpr std::wstring_view TemporaryEnd = L".tmp";

// The process id in a temporary name of ours,
// "<name>.corvtune-<process id>-<counter>.tmp" in hexadecimal; nullopt for
// any other name.
std::optional<DWORD> writerOf(std::wstring_view name)
{
    const size_t mark = name.rfind(TemporaryMark);
    if (mark == std::wstring_view::npos || mark == 0 || !name.ends_with(TemporaryEnd))
        return std::nullopt;
    const size_t from = mark + TemporaryMark.size();
    if (from + TemporaryEnd.size() > name.size())
        return std::nullopt;
    const std::wstring_view numbers = name.substr(from, name.size() - TemporaryEnd.size() - from);
    const size_t dash = numbers.find(L'-');
    if (dash == std::wstring_view::npos || dash == 0 || dash > 8 || dash + 1 == numbers.size()
        || numbers.size() - dash - 1 > 8)
        return std::nullopt;
    DWORD pid = 0;
    for (size_t i = 0; i < numbers.size(); ++i) {
        const wchar_t c = numbers[i];
        const bool hex = (c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'f');
        if (i == dash)
            continue;
        if (!hex)
            return std::nullopt;
        if (i < dash)
            pid = pid * 16 + static_cast<DWORD>(c <= L'9' ? c - L'0' : c - L'a' + 10);
    }
    return pid;
}

// True unless the process is known to be gone: one we may not look at
// still counts as running.
bool processRunning(DWORD pid)
{
    Handle process(::OpenProcess(SYNCHRONIZE, FALSE, pid));
    if (!process.valid())
        return ::GetLastError() != ERROR_INVALID_PARAMETER;
    return ::WaitForSingleObject(process.get(), 0) == WAIT_TIMEOUT;
}

// One piece of this process's token, as the system hands it out.
std::vector<unsigned char> tokenPart(TOKEN_INFORMATION_CLASS part)
{
    HANDLE token = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token))
        return {};
    Handle held(token);
    DWORD size = 0;
    ::GetTokenInformation(token, part, nullptr, 0, &size);
    std::vector<unsigned char> buf(size);
    if (size == 0 || !::GetTokenInformation(token, part, buf.data(), size, &size))
        return {};
    return buf;
}

// Whether the open file belongs to this user: owned by the user, or by the
// owner an elevated run of theirs gives its files (the administrators).
bool ownedAsOurs(HANDLE file)
{
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (::GetSecurityInfo(file, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr,
                          nullptr, nullptr, &descriptor)
        != ERROR_SUCCESS)
        return false;
    const auto user = tokenPart(TokenUser);
    const auto newFiles = tokenPart(TokenOwner);
    const bool ours =
        (!user.empty() && ::EqualSid(reinterpret_cast<const TOKEN_USER*>(user.data())->User.Sid, owner))
        || (!newFiles.empty()
            && ::EqualSid(reinterpret_cast<const TOKEN_OWNER*>(newFiles.data())->Owner, owner));
    ::LocalFree(descriptor);
    return ours;
}

}  // namespace

void removeLeftovers(const std::wstring& folder)
{
    WIN32_FIND_DATAW found;
    HANDLE find = ::FindFirstFileExW((folder + L"*.tmp").c_str(), FindExInfoBasic, &found,
                                     FindExSearchNameMatch, nullptr, 0);
    if (find == INVALID_HANDLE_VALUE)
        return;
    do {
        const auto writer = writerOf(found.cFileName);
        if (!writer || *writer == ::GetCurrentProcessId() || processRunning(*writer)
            || (found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)))
            continue;
        // Shared with no one: the open fails while any run still has the
        // file open, and the file deleted is the one looked at.
        const std::wstring path = folder + found.cFileName;
        Handle file(::CreateFileW(path.c_str(), DELETE | READ_CONTROL, 0, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
        if (!file.valid() || !ownedAsOurs(file.get()))
            continue;
        FILE_DISPOSITION_INFO disposition{TRUE};
        ::SetFileInformationByHandle(file.get(), FileDispositionInfo, &disposition,
                                     sizeof disposition);
    } while (::FindNextFileW(find, &found));
    ::FindClose(find);
}

Handle createBeside(const std::wstring& path, std::wstring& created)
{
    removeLeftovers(path.substr(0, path.find_last_of(L"\\/") + 1));
    // The process and a counter: a name no other writer picks, and one
    // that tells the next run whether its writer is still running.
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 16; ++attempt) {
        wchar_t suffix[48];
        ::swprintf(suffix, 48, L"%ls%lx-%x%ls", std::wstring(TemporaryMark).c_str(),
                   ::GetCurrentProcessId(), counter.fetch_add(1),
                   std::wstring(TemporaryEnd).c_str());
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
