#include "platform/fileio.h"

#include "common/utf16.h"
#include "platform/win/files.h"
#include "platform/win/paths.h"

#include <atomic>
#include <vector>

namespace cvt::platform {

using win::Handle;
using win::longPath;
using win::systemPath;
using win::writeAll;
using cvt::narrow;
using cvt::widen;

namespace {

bool setSize(HANDLE h, uint64_t size)
{
    LARGE_INTEGER at;
    at.QuadPart = static_cast<LONGLONG>(size);
    return ::SetFilePointerEx(h, at, nullptr, FILE_BEGIN) && ::SetEndOfFile(h);
}

bool rewind(HANDLE h)
{
    LARGE_INTEGER zero{};
    return ::SetFilePointerEx(h, zero, nullptr, FILE_BEGIN) != 0;
}

bool readAll(HANDLE h, std::string& out)
{
    char buf[65536];
    for (;;) {
        DWORD n = 0;
        if (!::ReadFile(h, buf, sizeof buf, &n, nullptr))
            return false;
        if (n == 0)
            return true;
        out.append(buf, n);
    }
}

// The file a replace must put its new file in place of: the file itself,
// reached through any symbolic links, so a link stays a link and the file it
// leads to is replaced. (Wine keeps links as the host's own, which show no
// mark of a link; the final path finds them all the same.) Empty for a link
// whose file is missing: Windows cannot be asked where to make it.
std::wstring throughLinks(const std::wstring& path)
{
    const DWORD attrs = ::GetFileAttributesW(path.c_str());  // the link's own, for a link
    if (attrs == INVALID_FILE_ATTRIBUTES)
        return path;  // a new file
    const bool link = attrs & FILE_ATTRIBUTE_REPARSE_POINT;
    Handle h(::CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!h.valid())
        return link ? std::wstring() : path;
    std::vector<wchar_t> buf(MAX_PATH + 1);
    for (;;) {
        const DWORD n = ::GetFinalPathNameByHandleW(h.get(), buf.data(),
                                                    static_cast<DWORD>(buf.size()),
                                                    FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (n == 0)
            return link ? std::wstring() : path;
        if (n < buf.size())
            return win::extendedLengthForm(std::wstring(buf.data(), n));
        buf.resize(n + 1);
    }
}

// The last resort for a file someone holds open without letting it be
// replaced (an antivirus, a sync client): its bytes rewritten where they
// are, as the profile functions do. Room for a longer text is made before
// any byte changes, and a failure after that puts the old bytes back.
bool rewriteInPlace(const std::wstring& target, const std::string& data)
{
    Handle file(::CreateFileW(target.c_str(), GENERIC_READ | GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    std::string old;
    if (!file.valid() || ::GetFileType(file.get()) != FILE_TYPE_DISK || !readAll(file.get(), old))
        return false;
    if (data.size() > old.size() && !setSize(file.get(), data.size())) {
        setSize(file.get(), old.size());
        return false;
    }
    if (rewind(file.get()) && writeAll(file.get(), data.data(), data.size())
        && setSize(file.get(), data.size()) && ::FlushFileBuffers(file.get()))
        return true;
    if (rewind(file.get()) && writeAll(file.get(), old.data(), old.size()))
        setSize(file.get(), old.size());
    ::FlushFileBuffers(file.get());
    return false;
}

// How long a replace waits for a file held open by another program.
constexpr ULONGLONG ReplaceRetryMs = 1000;
constexpr DWORD ReplaceRetryStepMs = 50;

}  // namespace

bool fileExists(const std::string& path)
{
    const std::wstring w = systemPath(path);
    if (w.empty())
        return false;
    const DWORD attrs = ::GetFileAttributesW(w.c_str());
    return attrs != INVALID_FILE_ATTRIBUTES && !(attrs & FILE_ATTRIBUTE_DIRECTORY);
}

bool clearAttributes(const std::string& path)
{
    const std::wstring w = systemPath(path);
    if (w.empty())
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

std::string executablePath()
{
    std::vector<wchar_t> buf(MAX_PATH + 1);
    for (;;) {
        const DWORD n = ::GetModuleFileNameW(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
        if (n == 0)
            return {};
        if (n < buf.size() - 1)
            return narrow(std::wstring_view(buf.data(), n));
        // Cut short: try again with room for the longest path Windows allows.
        if (buf.size() > 32768)
            return {};
        buf.resize(buf.size() * 4);
    }
}

std::string executableDirectory()
{
    const std::string exe = executablePath();
    if (exe.empty())
        return ".\\";
    std::string dir = directoryPart(exe);
    if (dir.empty() || dir.back() != '\\')
        dir += '\\';
    return dir;
}

std::vector<std::string> directoryEntries(const std::string& directory)
{
    std::vector<std::string> names;
    std::wstring pattern = directory.empty() ? std::wstring() : longPath(widen(directory));
    if (pattern.empty() && !directory.empty())
        return names;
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
    const std::wstring given = systemPath(path);
    if (given.empty())
        return false;
    const std::wstring target = throughLinks(given);
    if (target.empty())
        return false;
    // Like the profile functions, never write over a read-only file; a
    // rename would replace it regardless.
    const DWORD old = ::GetFileAttributesW(target.c_str());
    if (old != INVALID_FILE_ATTRIBUTES
        && (old & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)))
        return false;

    std::wstring tmp;
    Handle file = win::createBeside(target, tmp);
    if (!file.valid())
        return false;

    bool ok = writeAll(file.get(), data.data(), data.size()) && ::FlushFileBuffers(file.get());
    ok = file.close() && ok;
    // The new file keeps the old one's hidden, system and archive marks.
    if (ok && old != INVALID_FILE_ATTRIBUTES && (old & ~FILE_ATTRIBUTE_NORMAL))
        ::SetFileAttributesW(tmp.c_str(), old & ~FILE_ATTRIBUTE_REPARSE_POINT);
    if (!ok) {
        ::DeleteFileW(tmp.c_str());
        return false;
    }
    // A rename cannot replace a file another program holds open without
    // sharing its deletion: wait a little for it to let go, then rewrite
    // the file in place.
    const ULONGLONG deadline = ::GetTickCount64() + ReplaceRetryMs;
    for (;;) {
        if (::MoveFileExW(tmp.c_str(), target.c_str(),
                          MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return true;
        const DWORD err = ::GetLastError();
        const bool held = err == ERROR_ACCESS_DENIED || err == ERROR_SHARING_VIOLATION
                          || err == ERROR_LOCK_VIOLATION;
        if (!held || ::GetTickCount64() >= deadline)
            break;
        ::Sleep(ReplaceRetryStepMs);
    }
    ::DeleteFileW(tmp.c_str());
    return old != INVALID_FILE_ATTRIBUTES && rewriteInPlace(target, data);
}

bool readWholeFile(const std::string& path, std::string& out)
{
    out.clear();
    const std::wstring w = systemPath(path);
    if (w.empty())
        return false;
    Handle file(::CreateFileW(w.c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid() || ::GetFileType(file.get()) != FILE_TYPE_DISK)
        return false;
    return readAll(file.get(), out);
}

}  // namespace cvt::platform
