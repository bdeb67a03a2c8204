#include "platform/win/files.h"

#include <aclapi.h>

#include <atomic>
#include <cwchar>
#include <optional>
#include <string_view>
#include <vector>

namespace cvt::platform::win {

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

}  // namespace cvt::platform::win
