#include "platform/userdirs.h"

#include "platform/identity.h"

#include "common/pathtext.h"
#include "platform/fileio.h"
#include "platform/virtualstore.h"
#include "common/utf16.h"
#include "platform/win/tokens.h"
#include "platform/win/paths.h"

#include <shlobj.h>

#include <cwctype>
#include <initializer_list>
#include <vector>

namespace cvt::platform {

namespace {

std::wstring environment(const wchar_t* name)
{
    const DWORD n = ::GetEnvironmentVariableW(name, nullptr, 0);
    if (n == 0)
        return {};
    std::wstring value(n, L'\0');
    const DWORD got = ::GetEnvironmentVariableW(name, value.data(), n);
    value.resize(got < n ? got : 0);
    return value;
}

bool isAbsolute(const std::wstring& path)
{
    return isAbsolutePath(path, PathStyle::Windows);
}

std::wstring withoutTrailingSeparators(const std::wstring& path)
{
    return cvt::withoutTrailingSeparators(path, PathStyle::Windows);
}

bool isDirectory(const std::wstring& path)
{
    const DWORD attributes = ::GetFileAttributesW(win::longPath(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The folder of a known-folder id, without a trailing separator; empty when
// the system has none.
std::wstring knownFolder(const KNOWNFOLDERID& id)
{
    PWSTR path = nullptr;
    std::wstring out;
    if (SUCCEEDED(::SHGetKnownFolderPath(id, KF_FLAG_DONT_VERIFY, nullptr, &path)) && path)
        out = withoutTrailingSeparators(path);
    ::CoTaskMemFree(path);
    return out;
}

// The same name for a folder however it was written: "\", no "\\?\", no
// trailing separator.
std::wstring comparable(std::wstring path)
{
    for (wchar_t& c : path)
        if (c == L'/')
            c = L'\\';
    if (path.starts_with(L"\\\\?\\UNC\\"))
        path = L"\\\\" + path.substr(8);
    else if (path.starts_with(L"\\\\?\\"))
        path = path.substr(4);
    return withoutTrailingSeparators(path);
}

bool sameIgnoringCase(std::wstring_view a, std::wstring_view b)
{
    return a.size() == b.size()
           && ::CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(),
                                     static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

// True when this process runs elevated and the same user's normal run
// could not create files in `folder`. The normal run's token is the
// elevated one's linked token; the folder's access rules are checked
// against it. When that cannot be learnt, an elevated run assumes the
// worst: the folder is one only it may write.
bool onlyElevatedMayWrite(const std::wstring& folder)
{
    if (win::processElevationType() != TokenElevationTypeFull)
        return false;  // not elevated, or no split token (UAC off): one kind of run
    const win::Handle normal = win::linkedToken();
    if (!normal.valid())
        return true;
    return !win::tokenMayAccess(normal.get(), folder, FILE_ADD_FILE).value_or(false);
}

}  // namespace

bool directoryWritable(const std::string& directory)
{
    // The folder's access rules are too involved to read; creating a file
    // there, gone again as soon as it is closed, is the real answer.
    std::wstring dir = win::longPath(cvt::widen(directory));
    if (dir.empty())
        return false;
    if (dir.back() != L'\\' && dir.back() != L'/')
        dir += L'\\';
    for (int attempt = 0; attempt < 8; ++attempt) {
        const std::wstring probe = dir + L"corvtune-" + std::to_wstring(::GetCurrentProcessId()) +
                                   L"-" + std::to_wstring(attempt) + L".tmp";
        win::Handle h(::CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
        if (h.valid())
            return true;
        if (::GetLastError() != ERROR_FILE_EXISTS)
            return false;
    }
    return false;
}

std::string configHome(const char* xdgConfigHome, const char* home)
{
    // The same rule as elsewhere, for the rare Windows user who sets these.
    const std::wstring xdg = xdgConfigHome ? cvt::widen(xdgConfigHome) : std::wstring();
    if (isAbsolute(xdg) && (isDirectory(xdg) || ::GetFileAttributesW(xdg.c_str()) ==
                                                    INVALID_FILE_ATTRIBUTES))
        return cvt::narrow(withoutTrailingSeparators(xdg));
    std::wstring base = home ? cvt::widen(home) : std::wstring();
    if (!isAbsolute(base))
        base = environment(L"USERPROFILE");
    return cvt::narrow(withoutTrailingSeparators(base)) + "\\.config";
}

std::string userSettingsDirectory()
{
    std::wstring appData = environment(L"APPDATA");
    if (!isAbsolute(appData))
        appData = withoutTrailingSeparators(environment(L"USERPROFILE")) + L"\\AppData\\Roaming";
    return cvt::narrow(withoutTrailingSeparators(appData)) + "\\Corvtune\\";
}

bool belongsToAnotherUser(const std::string&)
{
    return false;  // an elevated run is the same user; elevatedOnly covers its folders
}

bool makeDirectories(const std::string& directory)
{
    const std::wstring path = withoutTrailingSeparators(cvt::widen(directory));
    if (path.empty())
        return false;
    if (isDirectory(path))
        return true;
    const auto sep = path.find_last_of(L"\\/");
    if (sep != std::wstring::npos && sep > 2 && !makeDirectories(cvt::narrow(path.substr(0, sep))))
        return false;
    return ::CreateDirectoryW(win::longPath(path).c_str(), nullptr) || isDirectory(path);
}

ProgramFolder programFolder()
{
    ProgramFolder folder;
    folder.path = executableDirectory();
    folder.writable = directoryWritable(folder.path);
    folder.elevatedOnly =
        folder.writable && onlyElevatedMayWrite(win::longPath(cvt::widen(folder.path)));
    return folder;
}

namespace {

// The known folders of these ids that the system has, as full paths.
std::vector<std::string> knownFolders(std::initializer_list<const KNOWNFOLDERID*> ids)
{
    std::vector<std::string> folders;
    for (const KNOWNFOLDERID* id : ids) {
        const std::wstring folder = knownFolder(*id);
        if (isAbsolute(folder))
            folders.push_back(cvt::narrow(folder));
    }
    return folders;
}

}  // namespace

std::vector<std::string> systemFolders()
{
    return knownFolders({&FOLDERID_ProgramFiles, &FOLDERID_ProgramFilesX86,
                         &FOLDERID_ProgramFilesX64, &FOLDERID_Windows});
}

bool isSystemLocation(const std::string& folder, const std::vector<std::string>& systemFolders)
{
    const std::wstring path = comparable(cvt::widen(folder));
    for (const std::string& system : systemFolders) {
        const std::wstring root = comparable(cvt::widen(system));
        if (root.size() < 3 || path.size() < root.size()
            || !sameIgnoringCase(std::wstring_view(path).substr(0, root.size()), root))
            continue;
        if (path.size() == root.size() || path[root.size()] == L'\\' || root.back() == L'\\')
            return true;
    }
    return false;
}

bool isInstallPrefixBin(const std::string&)
{
    return false;
}

std::optional<std::string> fileTheGameReads(const std::string& path)
{
    // The folders Windows virtualizes for a program like the game.
    const std::vector<std::string> virtualized = knownFolders(
        {&FOLDERID_ProgramFiles, &FOLDERID_ProgramFilesX86, &FOLDERID_Windows, &FOLDERID_ProgramData});
    const std::wstring local = knownFolder(FOLDERID_LocalAppData);
    if (!isAbsolute(local))
        return std::nullopt;
    const auto kindOf = [](const std::string& candidate) {
        const DWORD attrs = ::GetFileAttributesW(win::longPath(cvt::widen(candidate)).c_str());
        if (attrs == INVALID_FILE_ATTRIBUTES)
            return PathKind::Missing;
        if (attrs & FILE_ATTRIBUTE_REPARSE_POINT)
            return PathKind::Link;
        return (attrs & FILE_ATTRIBUTE_DIRECTORY) ? PathKind::Directory : PathKind::File;
    };
    // Matched by the file's identity, not by its spelling: a short name, a
    // linked folder, "\\?\" or another case still name the virtualized file.
    return virtualStoreCopy(fileIdentity(path).path, virtualized,
                            cvt::narrow(local) + "\\VirtualStore", kindOf);
}

}  // namespace cvt::platform
