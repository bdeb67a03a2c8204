#include "platform/gameregistry.h"

#include "common/utf16.h"

#include <windows.h>

namespace cvt::platform {

namespace {

// A string value of an open key, of at most a long path's length, expanded
// when it asks to be; empty when missing.
std::string valueOf(HKEY key, const wchar_t* name)
{
    constexpr DWORD Longest = 32768;  // characters
    DWORD type = 0;
    DWORD size = 0;
    if (RegQueryValueExW(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS
        || (type != REG_SZ && type != REG_EXPAND_SZ) || size > Longest * sizeof(wchar_t))
        return {};
    std::wstring value(size / sizeof(wchar_t) + 1, L'\0');
    size = DWORD(value.size() * sizeof(wchar_t));
    if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(value.data()), &size)
            != ERROR_SUCCESS
        || (type != REG_SZ && type != REG_EXPAND_SZ))
        return {};
    value.resize(size / sizeof(wchar_t));
    while (!value.empty() && value.back() == L'\0')
        value.pop_back();
    if (type == REG_EXPAND_SZ) {
        const DWORD needed = ExpandEnvironmentStringsW(value.c_str(), nullptr, 0);
        if (needed == 0 || needed > Longest)
            return {};
        std::wstring expanded(needed, L'\0');
        const DWORD n = ExpandEnvironmentStringsW(value.c_str(), expanded.data(), needed);
        if (n == 0 || n > needed)
            return {};
        expanded.resize(n - 1);
        value = expanded;
    }
    return narrow(value);
}

// The same for a key below `root`, opened for that one value.
std::string stringValue(HKEY root, const wchar_t* subKey, const wchar_t* name, REGSAM view)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, subKey, 0, KEY_QUERY_VALUE | view, &key) != ERROR_SUCCESS)
        return {};
    std::string value = valueOf(key, name);
    RegCloseKey(key);
    return value;
}

void addUninstallEntries(HKEY root, REGSAM view, std::vector<UninstallEntry>& out)
{
    const wchar_t* uninstall = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, uninstall, 0, KEY_ENUMERATE_SUB_KEYS | view, &key) != ERROR_SUCCESS)
        return;
    // A machine holds hundreds of entries at most; the bound keeps a broken
    // registry from keeping us here.
    for (DWORD i = 0; i < 10000; ++i) {
        wchar_t name[256];
        DWORD length = 256;
        const LSTATUS status =
            RegEnumKeyExW(key, i, name, &length, nullptr, nullptr, nullptr, nullptr);
        if (status == ERROR_NO_MORE_ITEMS)
            break;
        if (status != ERROR_SUCCESS)
            continue;
        HKEY entry = nullptr;
        if (RegOpenKeyExW(key, name, 0, KEY_QUERY_VALUE | view, &entry) != ERROR_SUCCESS)
            continue;
        UninstallEntry e{valueOf(entry, L"DisplayName"), valueOf(entry, L"InstallLocation")};
        RegCloseKey(entry);
        if (!e.displayName.empty() && !e.installLocation.empty())
            out.push_back(std::move(e));
    }
    RegCloseKey(key);
}

}  // namespace

GameRegistry readGameRegistry()
{
    GameRegistry r;
    for (const std::string& folder :
         {stringValue(HKEY_CURRENT_USER, L"Software\\Valve\\Steam", L"SteamPath", 0),
          stringValue(HKEY_LOCAL_MACHINE, L"Software\\Valve\\Steam", L"InstallPath",
                      KEY_WOW64_32KEY),
          stringValue(HKEY_LOCAL_MACHINE, L"Software\\Valve\\Steam", L"InstallPath",
                      KEY_WOW64_64KEY)})
        if (!folder.empty())
            r.steamFolders.push_back(folder);
    // An old game's installer is a 32-bit program: its entry is in the
    // 32-bit view; Steam writes its own per game in the 64-bit one.
    for (const REGSAM view : {REGSAM(KEY_WOW64_32KEY), REGSAM(KEY_WOW64_64KEY)})
        addUninstallEntries(HKEY_LOCAL_MACHINE, view, r.uninstallEntries);
    addUninstallEntries(HKEY_CURRENT_USER, 0, r.uninstallEntries);
    return r;
}

}  // namespace cvt::platform
