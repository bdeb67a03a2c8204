#include "platform/userdirs.h"

#include "platform/win/winsupport.h"

#include <cwctype>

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

// "C:\..." or "\\server\...": a path that does not depend on the current
// folder.
bool isAbsolute(const std::wstring& path)
{
    return (path.size() >= 3 && std::iswalpha(path[0]) && path[1] == L':' &&
            (path[2] == L'\\' || path[2] == L'/')) ||
           path.starts_with(L"\\\\");
}

std::wstring withoutTrailingSeparators(std::wstring path)
{
    while (path.size() > 3 && (path.back() == L'\\' || path.back() == L'/'))
        path.pop_back();
    return path;
}

bool isDirectory(const std::wstring& path)
{
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

bool directoryWritable(const std::string& directory)
{
    // The folder's access rules are too involved to read; creating a file
    // there, gone again as soon as it is closed, is the real answer.
    std::wstring dir = cvt::widen(directory);
    if (!dir.empty() && dir.back() != L'\\' && dir.back() != L'/')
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
    return ::CreateDirectoryW(path.c_str(), nullptr) || isDirectory(path);
}

}  // namespace cvt::platform
