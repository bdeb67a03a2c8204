#include "platform/gameregistry.h"

#include "common/utf16.h"

#include <windows.h>

namespace cvt::platform {

namespace {

// A string value of at most a long path's length; empty when missing.
std::string stringValue(HKEY root, const wchar_t* subKey, const wchar_t* name, REGSAM view)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, subKey, 0, KEY_QUERY_VALUE | view, &key) != ERROR_SUCCESS)
        return {};
    std::wstring value(32768, L'\0');
    DWORD size = DWORD(value.size() * sizeof(wchar_t));
    DWORD type = 0;
    const LSTATUS status = RegQueryValueExW(key, name, nullptr, &type,
                                            reinterpret_cast<BYTE*>(value.data()), &size);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ))
        return {};
    value.resize(size / sizeof(wchar_t));
    while (!value.empty() && value.back() == L'\0')
        value.pop_back();
    if (type == REG_EXPAND_SZ) {
        std::wstring expanded(32768, L'\0');
        const DWORD n = ExpandEnvironmentStringsW(value.c_str(), expanded.data(),
                                                  DWORD(expanded.size()));
        if (n == 0 || n > expanded.size())
            return {};
        expanded.resize(n - 1);
        value = expanded;
    }
    return narrow(value);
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
        const std::wstring entry = std::wstring(uninstall) + L"\\" + name;
        UninstallEntry e{stringValue(root, entry.c_str(), L"DisplayName", view),
                         stringValue(root, entry.c_str(), L"InstallLocation", view)};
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
