// The registry values the open dialog's places come from, read back from a
// registry the test writes (the user's part of the test's Wine prefix).

#include "common/utf16.h"
#include "objdata/gameplaces.h"
#include "platform/gameregistry.h"
#include "support/testfiles.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace {

// Keys made under HKEY_CURRENT_USER for one test, removed afterwards with
// all they hold.
class UserKeys {
public:
    ~UserKeys()
    {
        for (const std::wstring& k : made_)
            RegDeleteTreeW(HKEY_CURRENT_USER, k.c_str());
    }
    // Returns nothing because ASSERT_EQ needs a void function; a failure here ends this call but
    // not the test that made it.
    void set(const std::wstring& key, const wchar_t* name, const std::wstring& value,
             DWORD type = REG_SZ)
    {
        HKEY h = nullptr;
        DWORD disposition = 0;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE,
                                  nullptr, &h, &disposition),
                  ERROR_SUCCESS);
        // Only a key this call created is noted for removal. One that was there before belongs to
        // the user, and deleting its tree would take the user's own values with it.
        if (disposition == REG_CREATED_NEW_KEY)
            made_.push_back(key);
        // The size is in bytes and includes the closing null: the 15 characters of the Steam path
        // give 16 * 2 = 32.
        RegSetValueExW(h, name, 0, type, reinterpret_cast<const BYTE*>(value.c_str()),
                       DWORD((value.size() + 1) * sizeof(wchar_t)));
        RegCloseKey(h);
    }

private:
    // Paths below HKEY_CURRENT_USER, without the root key's name.
    std::vector<std::wstring> made_;
};

const std::wstring Uninstall = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

TEST(GameRegistry, ReadsSteamAndTheUsersUninstallEntries)
{
    // Declared first, so that its destructor removes the keys however the test ends, also after a
    // failed ASSERT.
    UserKeys keys;
    const auto before = cvt::platform::readGameRegistry();
    if (std::count(before.steamFolders.begin(), before.steamFolders.end(), "c:/steam (test)"))
        GTEST_SKIP() << "left over from an earlier run";
    keys.set(L"Software\\Valve\\Steam", L"SteamPath", L"c:/steam (test)");
    keys.set(Uninstall + L"CorvaneTestGame", L"DisplayName", L"Corvane 3D \u00e9dition");
    keys.set(Uninstall + L"CorvaneTestGame", L"InstallLocation", L"%CORV_TEST_GAMES%\\Corvane 3D",
             REG_EXPAND_SZ);
    keys.set(Uninstall + L"CorvaneTestNoFolder", L"DisplayName", L"Corvane 3D");
    // The registry keeps the %...% text as it was written, so the variable has to be set before
    // the read below, where it is expanded.
    SetEnvironmentVariableW(L"CORV_TEST_GAMES", L"D:\\Games");

    const auto r = cvt::platform::readGameRegistry();
    // Looked up and not compared as a whole list, since the machine may have Steam folders and
    // uninstall entries of its own.
    EXPECT_NE(std::find(r.steamFolders.begin(), r.steamFolders.end(), "c:/steam (test)"),
              r.steamFolders.end());
    // Matched by its ASCII ending, so that a wrongly converted accent still finds the entry and
    // fails in the comparison below, which shows both names.
    const auto entry = std::find_if(r.uninstallEntries.begin(), r.uninstallEntries.end(),
                                    [](const auto& e) { return e.displayName.ends_with("dition"); });
    ASSERT_NE(entry, r.uninstallEntries.end());
    // The literal is split because the d after \xa9 is a hex digit and would be read as part of
    // the escape.
    EXPECT_EQ(entry->displayName, "Corvane 3D \xc3\xa9" "dition");
    EXPECT_EQ(entry->installLocation, "D:\\Games\\Corvane 3D");
    // An entry without a folder names no place and is not listed.
    EXPECT_EQ(std::count_if(r.uninstallEntries.begin(), r.uninstallEntries.end(),
                            [](const auto& e) { return e.displayName == "Corvane 3D"; }),
              0);
    SetEnvironmentVariableW(L"CORV_TEST_GAMES", nullptr);
}

// On the real disk, with names outside the local code page: the places are
// UTF-8 and found as such.
TEST(GameRegistry, PlacesOnTheRealDiskWithNamesBeyondTheCodePage)
{
    namespace fs = std::filesystem;
    cvt::test::TempDir dir;
    const auto at = [&](const std::string& rest) {
        std::string p = dir.path() + "\\" + rest;
        std::replace(p.begin(), p.end(), '/', '\\');
        return p;
    };
    // A path made from a plain std::string is read in the local code page on Windows; char8_t text
    // is taken as UTF-8.
    const auto u8 = [](const std::string& p) { return fs::path(std::u8string(p.begin(), p.end())); };
    const std::string steam = at("Steam \xce\xb1\xce\xb2");          // Greek letters
    const std::string library = at("\xe3\x82\xb2\xe3\x83\xbc\xe3\x83\xa0");  // Japanese
    const std::string game = at("Corvane 3D \xc3\xa9" "dition");
    fs::create_directories(u8(steam + "\\steamapps\\common"));
    fs::create_directories(u8(library));
    fs::create_directories(u8(game));
    std::string escaped;
    // A backslash starts an escape in the library file, so each one in the path is doubled.
    for (char c : library)
        escaped += c == '\\' ? std::string("\\\\") : std::string(1, c);
    // The stream is a temporary and closes at the end of this statement, so the file is complete
    // before the search reads it.
    std::ofstream(u8(steam + "\\steamapps\\libraryfolders.vdf"))
        << "\"libraryfolders\" { \"1\" { \"path\" \"" << escaped << "\" } }";

    cvt::platform::GameRegistry registry{{steam}, {{"Corvane 3D", game}}};
    // The game's folder comes first, then the library with steamapps/common, then the one without
    // it, listed as itself.
    EXPECT_EQ(cvt::findWindowsGamePlaces(registry),
              (std::vector<std::string>{game, steam + "\\steamapps\\common", library}));
}

}  // namespace
