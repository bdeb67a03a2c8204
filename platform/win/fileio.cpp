#include "platform/fileio.h"

#include "platform/win/winsupport.h"

#include <atomic>
#include <vector>

namespace cvt::platform {

using win::Handle;
using win::isDevicePath;
using cvt::narrow;
using cvt::widen;

namespace {

bool writeAll(HANDLE h, const char* data, size_t size)
{
    while (size > 0) {
        const DWORD chunk = size > 0x10000000 ? 0x10000000 : static_cast<DWORD>(size);
        DWORD written = 0;
        if (!::WriteFile(h, data, chunk, &written, nullptr) || written == 0)
            return false;
        data += written;
        size -= written;
    }
    return true;
}

// A name beside `path` that no other writer picks: the process and a counter.
std::wstring temporaryName(const std::wstring& path)
{
    static std::atomic<unsigned> counter{0};
    wchar_t suffix[40];
    ::swprintf(suffix, 40, L".%lx-%x.tmp", ::GetCurrentProcessId(), counter.fetch_add(1));
    return path + suffix;
}

}  // namespace

bool fileExists(const std::string& path)
{
    const std::wstring w = widen(path);
    if (w.empty() || isDevicePath(w))
        return false;
    const DWORD attrs = ::GetFileAttributesW(w.c_str());
    return attrs != INVALID_FILE_ATTRIBUTES && !(attrs & FILE_ATTRIBUTE_DIRECTORY);
}

bool clearAttributes(const std::string& path)
{
    const std::wstring w = widen(path);
    if (w.empty() || isDevicePath(w))
        return false;
    const DWORD attrs = ::GetFileAttributesW(w.c_str());
    if (attrs == INVALID_FILE_ATTRIBUTES || (attrs & FILE_ATTRIBUTE_DIRECTORY))
        return false;
    return ::SetFileAttributesW(w.c_str(), FILE_ATTRIBUTE_NORMAL) != 0;
}

std::string_view directorySeparators()
{
    return "\\:/";
}

std::string executableDirectory()
{
    std::vector<wchar_t> buf(MAX_PATH + 1);
    for (;;) {
        const DWORD n = ::GetModuleFileNameW(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
        if (n == 0)
            return ".\\";
        if (n < buf.size() - 1) {
            std::wstring exe(buf.data(), n);
            auto sep = exe.find_last_of(L"\\:/");
            std::wstring dir = sep == std::wstring::npos ? std::wstring() : exe.substr(0, sep + 1);
            if (dir.empty() || dir.back() != L'\\')
                dir += L'\\';
            return narrow(dir);
        }
        // Cut short: try again with room for the longest path Windows allows.
        if (buf.size() > 32768)
            return ".\\";
        buf.resize(buf.size() * 4);
    }
}

std::vector<std::string> directoryEntries(const std::string& directory)
{
    std::vector<std::string> names;
    std::wstring pattern = widen(directory);
    if (!pattern.empty() && pattern.find_last_of(L"\\:/") != pattern.size() - 1)
        pattern += L'\\';
    pattern += L'*';
    WIN32_FIND_DATAW data;
    HANDLE find = ::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &data,
                                     FindExSearchNameMatch, nullptr, 0);
    if (find == INVALID_HANDLE_VALUE)
        return names;
    do {
        const std::wstring_view name(data.cFileName);
        if (name != L"." && name != L"..")
            names.push_back(narrow(name));
    } while (::FindNextFileW(find, &data));
    ::FindClose(find);
    return names;
}

std::string absolutePath(const std::string& path)
{
    const std::wstring full = win::fullPath(widen(path));
    return full.empty() ? path : narrow(full);
}

bool replaceFileContents(const std::string& path, const std::string& data)
{
    const std::wstring target = widen(path);
    if (target.empty() || isDevicePath(target))
        return false;
    // Like the profile functions, never write over a read-only file; a
    // rename would replace it regardless.
    const DWORD old = ::GetFileAttributesW(target.c_str());
    if (old != INVALID_FILE_ATTRIBUTES
        && (old & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)))
        return false;

    std::wstring tmp;
    Handle file;
    for (int attempt = 0; attempt < 16 && !file.valid(); ++attempt) {
        tmp = temporaryName(target);
        file = Handle(::CreateFileW(tmp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file.valid() && ::GetLastError() != ERROR_FILE_EXISTS)
            return false;
    }
    if (!file.valid())
        return false;

    bool ok = writeAll(file.get(), data.data(), data.size()) && ::FlushFileBuffers(file.get());
    ok = file.close() && ok;
    // The new file keeps the old one's hidden, system and archive marks.
    if (ok && old != INVALID_FILE_ATTRIBUTES && (old & ~FILE_ATTRIBUTE_NORMAL))
        ::SetFileAttributesW(tmp.c_str(), old);
    if (ok)
        ok = ::MoveFileExW(tmp.c_str(), target.c_str(),
                           MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
    if (!ok) {
        ::DeleteFileW(tmp.c_str());
        return false;
    }
    return true;
}

bool readWholeFile(const std::string& path, std::string& out)
{
    out.clear();
    const std::wstring w = widen(path);
    if (w.empty() || isDevicePath(w))
        return false;
    Handle file(::CreateFileW(w.c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid() || ::GetFileType(file.get()) != FILE_TYPE_DISK)
        return false;
    char buf[65536];
    for (;;) {
        DWORD n = 0;
        if (!::ReadFile(file.get(), buf, sizeof buf, &n, nullptr))
            return false;
        if (n == 0)
            return true;
        out.append(buf, n);
    }
}

}  // namespace cvt::platform
