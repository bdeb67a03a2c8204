// The Windows program's windows, driven through their controls and the
// dialog seam: the window sequence, the range field's keys and clamping,
// the option's click rule, Save and the option down to the bytes, and the
// error box. Runs under Wine on a virtual display.

#include "common/datafilepath.h"
#include "common/errors.h"
#include "common/errortexts.h"
#include "common/utf16.h"
#include "common/windowtexts.h"
#include "fakedialogs.h"
#include "objdata/categories.h"
#include "objdata/commands.h"
#include "settings/cvtkini.h"
#include "support/testfiles.h"
#include "support/winfiles.h"
#include "ui/flows/flows.h"
#include "ui/win32/application.h"
#include "ui/win32/startup.h"

#include <commctrl.h>
#include <shellapi.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>

using cvt::test::FakeDialogs;
using cvt::test::Record;
using cvt::test::TempDir;
using cvt::win::RangeField;
namespace layout = cvt::layout;

namespace {

// Handles window messages until `done` holds or the time is up.
bool pumpUntil(const std::function<bool()>& done, int timeoutMs = 5000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        cvt::win::processPendingMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

std::wstring textOf(HWND w)
{
    wchar_t buffer[512]{};
    GetWindowTextW(w, buffer, 512);
    return buffer;
}

void type(HWND w, const std::wstring& keys)
{
    for (wchar_t c : keys)
        SendMessageW(w, WM_CHAR, c, 0);
}

void key(HWND w, UINT vk)
{
    SendMessageW(w, WM_KEYDOWN, vk, 0);
    SendMessageW(w, WM_KEYUP, vk, 0);
}

// The data file the tests edit: two aircraft, an ordinary explosion, one
// impact-flash record, a code the program leaves alone, a fire record.
std::vector<Record> sampleRecords()
{
    return {
        {3, 1, {100, 200, 300, 400, 500}},
        {3, 2, {110, 210, 310, 410, 510}},
        {12, 3, {120, 220, 320, 420, 520}},
        {12, 8, {130, 230, 330, 430, 530}},
        {4, 1, {140, 240, 340, 440, 540}},
        {18, 1, {150, 250, 350, 450, 550}},
    };
}

size_t rangeOffset(size_t record, size_t range)
{
    return 100 + 100 * record + 40 + 4 * range;
}

// A settings file and a data file in a fresh directory, the data file
// remembered as chosen.
struct Game {
    TempDir dir;
    std::string dataPath = dir.file("objdat.dat");
    cvt::IniStore ini{dir.file("cvtk.INI")};
    std::string original;

    Game()
    {
        original = cvt::test::makeDataFile(sampleRecords());
        cvt::test::writeBytes(dataPath, original);
        ini.writeString(cvt::keys::Section, cvt::keys::StartDir, dataPath);
        cvt::DataFilePath = dataPath;
    }
    ~Game() { cvt::DataFilePath.clear(); }
    std::string bytes() const { return cvt::test::readBytes(dataPath); }
};

class Win32Windows : public ::testing::Test {
protected:
    void SetUp() override { cvt::win::resetTerminationRequest(); }
    void TearDown() override { cvt::win::processPendingMessages(); }
    FakeDialogs dialogs;
};

}  // namespace

TEST_F(Win32Windows, SplashThenWelcomeThenMainAndTheCloseBoxEnds)
{
    Game game;
    cvt::DataFilePath.clear();
    // The splash's timer starts when the splash is created.
    const auto start = std::chrono::steady_clock::now();
    cvt::win::Windows w = cvt::win::createWindows(game.ini, /*withPicture=*/true);

    // Only the splash is up, with the picture decoded at its client size.
    EXPECT_TRUE(w.Form3->isVisible());
    EXPECT_FALSE(w.Form1->isVisible());
    EXPECT_FALSE(w.Form2->isVisible());
    ASSERT_NE(w.Form3->picture(), nullptr);
    BITMAP picture{};
    GetObjectW(w.Form3->picture(), sizeof picture, &picture);
    RECT client;
    GetClientRect(w.Form3->hwnd(), &client);
    EXPECT_EQ(picture.bmWidth, client.right);
    EXPECT_EQ(picture.bmHeight, client.bottom);
    EXPECT_EQ(client.right, cvt::win::scaled(592, w.Form3->dpi()));
    EXPECT_EQ(client.bottom, cvt::win::scaled(423, w.Form3->dpi()));

    // The timer, not the test, moves on to the welcome window, which finds
    // the remembered data file without asking. The splash is gone by the
    // time the welcome window is about to be shown.
    static HWND splash, welcome;
    static int splashUpAtWelcome;
    splash = w.Form3->hwnd();
    welcome = w.Form1->hwnd();
    splashUpAtWelcome = -1;
    HHOOK watch = SetWindowsHookExW(
        WH_CALLWNDPROC,
        [](int code, WPARAM wp, LPARAM lp) -> LRESULT {
            const auto* m = reinterpret_cast<const CWPSTRUCT*>(lp);
            if (code == HC_ACTION && m->hwnd == welcome && m->message == WM_SHOWWINDOW && m->wParam
                && splashUpAtWelcome < 0)
                splashUpAtWelcome = IsWindowVisible(splash) ? 1 : 0;
            return CallNextHookEx(nullptr, code, wp, lp);
        },
        nullptr, GetCurrentThreadId());
    ASSERT_NE(watch, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return w.Form1->isVisible(); }, 6000));
    UnhookWindowsHookEx(watch);
    EXPECT_EQ(splashUpAtWelcome, 0);
    // A timer may fire up to a tick of the system clock early.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1950));
    EXPECT_FALSE(w.Form3->isVisible());
    ASSERT_TRUE(pumpUntil([&] { return !cvt::DataFilePath.empty(); }));
    EXPECT_EQ(cvt::DataFilePath, game.dataPath);
    EXPECT_EQ(cvt::narrow(textOf(w.Form2->SL1())), game.dataPath);
    EXPECT_EQ(dialogs.openCount, 0);

    SendMessageW(w.Form1->Button5, BM_CLICK, 0, 0);
    EXPECT_FALSE(w.Form1->isVisible());
    EXPECT_TRUE(w.Form2->isVisible());
    EXPECT_FALSE(cvt::win::terminationRequested());

    // The close box, Alt+F4 and the system menu's Close all arrive as this.
    SendMessageW(w.Form2->hwnd(), WM_SYSCOMMAND, SC_CLOSE, 0);
    pumpUntil([] { return cvt::win::terminationRequested(); }, 1000);
    EXPECT_TRUE(cvt::win::terminationRequested());
    EXPECT_TRUE(dialogs.errors.empty());
}

TEST_F(Win32Windows, WelcomeAsksForTheFileAndCancellingEnds)
{
    TempDir dir;
    cvt::IniStore ini(dir.file("cvtk.INI"));
    ini.writeString(cvt::keys::Section, cvt::keys::StartDir, dir.file("gone/objdat.dat"));
    TForm1 form1(ini);
    form1.show();
    ASSERT_TRUE(pumpUntil([&] { return dialogs.openCount > 0; }));
    EXPECT_EQ(cvt::narrow(dialogs.lastRequest.title),
              "Please locate and open the CV3D OBJDAT.Dat File");
    EXPECT_EQ(cvt::narrow(dialogs.lastRequest.filterName), "Object Data");
    EXPECT_EQ(cvt::narrow(dialogs.lastRequest.mask), "*dat.dat");
    EXPECT_EQ(cvt::narrow(dialogs.lastRequest.defaultExt), "dat");
    EXPECT_TRUE(cvt::win::terminationRequested());
}

TEST_F(Win32Windows, WelcomeStoresThePickedFile)
{
    TempDir dir;
    cvt::IniStore ini(dir.file("cvtk.INI"));
    const std::string picked = dir.file("copydat.dat");
    cvt::test::writeBytes(picked, cvt::test::makeDataFile({}));
    dialogs.nextFile = cvt::widen(picked);
    TForm1 form1(ini);
    form1.FormShow();
    EXPECT_EQ(dialogs.openCount, 1);
    EXPECT_EQ(ini.readString(cvt::keys::Section, cvt::keys::StartDir, ""), picked);
    EXPECT_EQ(cvt::DataFilePath, picked);
    EXPECT_FALSE(cvt::win::terminationRequested());
    cvt::DataFilePath.clear();
}

TEST_F(Win32Windows, RangeFieldKeysStepsAndClamping)
{
    TempDir dir;
    cvt::IniStore ini(dir.file("cvtk.INI"));
    TForm2 form2(ini);
    form2.show();
    RangeField& field = *form2.field(0);
    HWND other = form2.field(1)->edit();

    struct Row {
        const char* name;
        std::wstring start;
        std::function<void(RangeField&)> act;
        std::wstring shown;
    };
    const Row rows[] = {
        {"Page Up stops at the maximum", L"39500", [](RangeField& f) { key(f.edit(), VK_PRIOR); },
         L"40000"},
        {"Page Down stops at the minimum", L"1500", [](RangeField& f) { key(f.edit(), VK_NEXT); },
         L"1000"},
        {"Up by a line step", L"5000", [](RangeField& f) { key(f.edit(), VK_UP); }, L"5100"},
        {"a line step past the maximum gives it", L"39950",
         [](RangeField& f) { key(f.edit(), VK_UP); }, L"40000"},
        {"Down at the minimum stays", L"1000", [](RangeField& f) { key(f.edit(), VK_DOWN); },
         L"1000"},
        {"a wheel notch is a line step", L"5000",
         [](RangeField& f) { SendMessageW(f.edit(), WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), 0); },
         L"4900"},
        {"the up button steps once per press", L"5000",
         [](RangeField& f) {
             SendMessageW(f.upDown(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 1));
             SendMessageW(f.upDown(), WM_LBUTTONUP, 0, MAKELPARAM(2, 1));
         },
         L"5100"},
        {"letters are refused, digits and signs kept", L"",
         [](RangeField& f) { type(f.edit(), L"4a2x0"); }, L"420"},
        {"typed above the maximum stays while editing", L"",
         [](RangeField& f) { type(f.edit(), L"50000"); }, L"50000"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SetWindowTextW(field.edit(), row.start.c_str());
        SetFocus(field.edit());
        row.act(field);
        EXPECT_EQ(textOf(field.edit()), row.shown);
    }

    // Each refused character beeps and is reported.
    std::wstring refused;
    field.onRefused = [&](wchar_t c) { refused += c; };
    SetWindowTextW(field.edit(), L"");
    type(field.edit(), L"1.5e3");
    EXPECT_EQ(refused, L".e");
    EXPECT_EQ(textOf(field.edit()), L"153");

    // Read as typed; a number brought into range only when the focus
    // leaves, and text that is no number left as it is until it is read.
    struct Leave {
        std::wstring typed;
        std::wstring after;
        int32_t read;
    };
    for (const Leave& leave : {Leave{L"50000", L"40000", 40000}, Leave{L"-5", L"1000", 1000},
                               Leave{L"2500", L"2500", 2500}, Leave{L"", L"", 1000},
                               Leave{L"-", L"-", 1000}, Leave{L"12-3", L"12-3", 1000}}) {
        SCOPED_TRACE(cvt::narrow(leave.typed));
        SetFocus(field.edit());
        SetWindowTextW(field.edit(), leave.typed.c_str());
        SetFocus(other);
        EXPECT_EQ(textOf(field.edit()), leave.after);
        EXPECT_EQ(field.value(), leave.read);
    }
    SetFocus(field.edit());
    SetWindowTextW(field.edit(), L"50000");
    EXPECT_EQ(field.value(), 50000);  // still in the field: as typed

    // Alt with a letter, as the keyboard sends it, types nothing, where the
    // same keys without Alt type a digit; the number stays as it was when
    // the focus leaves.
    auto press = [&](std::vector<std::pair<WORD, DWORD>> sequence) {
        std::vector<INPUT> keys(sequence.size());
        for (size_t k = 0; k < sequence.size(); ++k) {
            keys[k].type = INPUT_KEYBOARD;
            keys[k].ki.wVk = sequence[k].first;
            keys[k].ki.dwFlags = sequence[k].second;
        }
        SetForegroundWindow(form2.hwnd());
        SetFocus(field.edit());
        ASSERT_EQ(SendInput(UINT(keys.size()), keys.data(), sizeof(INPUT)), keys.size());
        pumpUntil([] { return false; }, 300);
    };
    SetWindowTextW(field.edit(), L"1300");
    SendMessageW(field.edit(), EM_SETSEL, 4, 4);
    press({{'7', 0}, {'7', KEYEVENTF_KEYUP}});
    ASSERT_EQ(textOf(field.edit()), L"13007") << "the keyboard reached no field";
    SetWindowTextW(field.edit(), L"13000");
    SendMessageW(field.edit(), EM_SETSEL, 5, 5);
    press({{VK_MENU, 0}, {'S', 0}, {'S', KEYEVENTF_KEYUP}, {VK_MENU, KEYEVENTF_KEYUP}});
    EXPECT_EQ(textOf(field.edit()), L"13000");
    SetFocus(other);
    EXPECT_EQ(textOf(field.edit()), L"13000");
}

TEST_F(Win32Windows, RangeFieldsLieOverTheLabelsBesideThem)
{
    Game game;
    TForm2 form2(game.ini);
    form2.show();
    int overlaps = 0;
    for (int n = 1; n <= 8; ++n) {
        HWND label = form2.control("LMDLabel" + std::to_string(n));
        ASSERT_NE(label, nullptr);
        RECT lr;
        GetWindowRect(label, &lr);
        HRGN shape = CreateRectRgn(0, 0, 0, 0);
        const bool shaped = GetWindowRgn(label, shape) != ERROR;
        for (size_t f = 0; f < cvt::CategoryCount; ++f) {
            RECT edit, spin, fr, overlap;
            GetWindowRect(form2.field(f)->edit(), &edit);
            GetWindowRect(form2.field(f)->upDown(), &spin);
            UnionRect(&fr, &edit, &spin);
            if (!IntersectRect(&overlap, &lr, &fr))
                continue;
            ++overlaps;
            SCOPED_TRACE("label " + std::to_string(n) + " over field " + std::to_string(f));
            ASSERT_TRUE(shaped);
            for (int y = overlap.top; y < overlap.bottom; ++y)
                for (int x = overlap.left; x < overlap.right; ++x)
                    EXPECT_FALSE(PtInRegion(shape, x - lr.left, y - lr.top)) << x << "," << y;
        }
        DeleteObject(shape);
    }
    EXPECT_GE(overlaps, 1);  // the design has one
}

TEST_F(Win32Windows, FieldsAndOptionLoadFromTheSettingsWithoutWriting)
{
    Game game;
    game.ini.writeInteger(cvt::keys::Section, "acmax", 50000);
    game.ini.writeInteger(cvt::keys::Section, "vehmax", -5);
    game.ini.writeInteger(cvt::keys::Section, "firemax", 18600);
    game.ini.writeInteger(cvt::keys::Section, cvt::keys::Flash, 1);
    TForm2 form2(game.ini);
    EXPECT_EQ(textOf(form2.field(0)->edit()), L"40000");
    EXPECT_EQ(textOf(form2.field(1)->edit()), L"1000");
    EXPECT_EQ(textOf(form2.field(2)->edit()), L"1000");  // missing key
    EXPECT_EQ(textOf(form2.field(7)->edit()), L"18600");
    EXPECT_EQ(SendMessageW(form2.goptions().items[0], BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(game.bytes(), game.original);
}

TEST_F(Win32Windows, OptionClicksWriteTheirPresetEachTime)
{
    Game game;
    TForm2 form2(game.ini);
    HWND item = form2.goptions().items[0];
    ASSERT_EQ(SendMessageW(item, BM_GETCHECK, 0, 0), BST_UNCHECKED);

    SendMessageW(item, BM_CLICK, 0, 0);
    EXPECT_EQ(SendMessageW(item, BM_GETCHECK, 0, 0), BST_CHECKED);
    std::string bytes = game.bytes();
    for (size_t r = 0; r < 5; ++r)
        EXPECT_EQ(cvt::test::fieldAt(bytes, rangeOffset(3, r)), cvt::FlashReduced.ranges[r]);
    EXPECT_EQ(game.ini.readInteger(cvt::keys::Section, cvt::keys::Flash, -1), 1);

    SendMessageW(item, BM_CLICK, 0, 0);
    bytes = game.bytes();
    for (size_t r = 0; r < 5; ++r)
        EXPECT_EQ(cvt::test::fieldAt(bytes, rangeOffset(3, r)), cvt::FlashNormal.ranges[r]);
    EXPECT_EQ(game.ini.readInteger(cvt::keys::Section, cvt::keys::Flash, -1), 0);
    // The ordinary explosion and the other records are untouched.
    EXPECT_EQ(bytes.substr(0, 400), game.original.substr(0, 400));
    EXPECT_EQ(bytes.substr(500), game.original.substr(500));

    // A value stored as 2 reads as not ticked; the first click makes it 1.
    game.ini.writeInteger(cvt::keys::Section, cvt::keys::Flash, 2);
    TForm2 again(game.ini);
    EXPECT_EQ(SendMessageW(again.goptions().items[0], BM_GETCHECK, 0, 0), BST_UNCHECKED);
    SendMessageW(again.goptions().items[0], BM_CLICK, 0, 0);
    EXPECT_EQ(again.goptions().value, 1);
}

// Chooses a menu item as the user does: the menu's command message.
void chooseFromMenu(TForm2& form, const char* item)
{
    const layout::Control* c = layout::find(layout::Form2, item);
    ASSERT_NE(c, nullptr);
    const int id =
        cvt::win::FirstControlId + cvt::win::IdsPerControl * int(c - layout::Form2.controls.data());
    SendMessageW(form.hwnd(), WM_COMMAND, MAKEWPARAM(id, 0), 0);
}

TEST_F(Win32Windows, SaveWritesTheFieldsAsTypedAndTheOption)
{
    Game game;
    game.ini.writeInteger(cvt::keys::Section, cvt::keys::Flash, 2);
    TForm2 form2(game.ini);
    form2.show();
    SetWindowTextW(form2.field(0)->edit(), L"12000");  // Aircraft
    SetWindowTextW(form2.field(5)->edit(), L"9000");   // Explosions
    // Fire typed above the maximum and still being edited: saved as typed.
    SetFocus(form2.field(7)->edit());
    SetWindowTextW(form2.field(7)->edit(), L"50000");

    // Through the menu, as the user chooses it.
    chooseFromMenu(form2, "Save1");

    ASSERT_TRUE(dialogs.errors.empty()) << dialogs.errors.front();
    const std::string bytes = game.bytes();
    EXPECT_EQ(cvt::test::fieldAt(bytes, rangeOffset(0, 0)), 12000);
    EXPECT_EQ(cvt::test::fieldAt(bytes, rangeOffset(1, 0)), 12000);
    EXPECT_EQ(cvt::test::fieldAt(bytes, rangeOffset(2, 0)), 9000);
    // The flash record gets the preset of value 2, after the range.
    for (size_t r = 0; r < 5; ++r)
        EXPECT_EQ(cvt::test::fieldAt(bytes, rangeOffset(3, r)), cvt::FlashOther.ranges[r]);
    EXPECT_EQ(bytes.substr(500, 100), game.original.substr(500, 100));  // code 4
    EXPECT_EQ(cvt::test::fieldAt(bytes, rangeOffset(5, 0)), 50000);
    EXPECT_EQ(bytes.size(), game.original.size());

    EXPECT_EQ(game.ini.readInteger(cvt::keys::Section, "acmax", 0), 12000);
    EXPECT_EQ(game.ini.readInteger(cvt::keys::Section, "expmax", 0), 9000);
    EXPECT_EQ(game.ini.readInteger(cvt::keys::Section, "firemax", 0), 50000);
    EXPECT_EQ(game.ini.readInteger(cvt::keys::Section, "vehmax", 0), 1000);
    EXPECT_EQ(game.ini.readInteger(cvt::keys::Section, cvt::keys::Flash, -1), 0);
}

// The fields start from the file; Restore asks, then gives back the game's
// bytes and clears what was remembered; Open moves to another copy.
TEST_F(Win32Windows, RestoreAndOpenFromTheMenu)
{
    Game game;
    // As a game ships it: the aircraft disagree, 1100 held by most.
    const std::string stock = cvt::test::makeDataFile({{3, 1, {1100}}, {3, 2, {2500}}, {3, 3, {1100}},
                                                       {12, 8, {5, 8, 11, 15, 20}}});
    cvt::test::writeBytes(game.dataPath, stock);
    TempDir otherDir;
    const std::string other = otherDir.file("objdat.dat");
    cvt::test::writeBytes(other, cvt::test::makeDataFile({{3, 0, {7700}}}));

    TForm2 form2(game.ini);
    form2.show();
    form2.showDataFile();
    EXPECT_EQ(form2.field(0)->value(), 1100);
    EXPECT_EQ(form2.field(1)->value(), 1000);
    EXPECT_EQ(form2.goptions().value, 1);
    EXPECT_EQ(textOf(form2.SL1()), cvt::widen(game.dataPath));

    SetWindowTextW(form2.field(0)->edit(), L"12000");
    chooseFromMenu(form2, "Save1");
    ASSERT_NE(game.bytes(), stock);

    dialogs.answer = false;
    chooseFromMenu(form2, "Restore1");
    ASSERT_EQ(dialogs.questions.size(), 1u);
    EXPECT_EQ(dialogs.questions[0], cvt::text::RestoreQuestion);
    EXPECT_EQ(dialogs.questionTitles[0], "Corvane Graphics Tweak Utility");
    EXPECT_EQ(dialogs.questionOwners[0], form2.hwnd());
    EXPECT_NE(game.bytes(), stock);
    dialogs.answer = true;
    chooseFromMenu(form2, "Restore1");
    EXPECT_EQ(game.bytes(), stock);
    EXPECT_EQ(game.ini.readString(cvt::keys::Section, "acmax", "none"), "none");
    EXPECT_EQ(form2.field(0)->value(), 1100);
    ASSERT_TRUE(dialogs.errors.empty()) << dialogs.errors.front();

    dialogs.nextFile = std::nullopt;
    chooseFromMenu(form2, "Open1");
    EXPECT_EQ(dialogs.openCount, 1);
    EXPECT_EQ(dialogs.lastRequest.title, cvt::widen(cvt::text::OpenDataFileTitle));
    EXPECT_EQ(dialogs.lastRequest.mask, L"*dat.dat");
    EXPECT_EQ(cvt::DataFilePath, game.dataPath);
    dialogs.nextFile = cvt::widen(other);
    chooseFromMenu(form2, "Open1");
    EXPECT_EQ(cvt::DataFilePath, other);
    EXPECT_EQ(game.ini.readString(cvt::keys::Section, cvt::keys::StartDir, ""), other);
    EXPECT_EQ(textOf(form2.SL1()), cvt::widen(other));
    EXPECT_EQ(form2.field(0)->value(), 7700);
    EXPECT_EQ(form2.goptions().value, 0);

    chooseFromMenu(form2, "Restore1");
    ASSERT_EQ(dialogs.errors.size(), 1u);
    EXPECT_EQ(dialogs.errors[0], "There is nothing to restore: no copy of " + other
                                     + " has been kept, as this program has not changed it yet.");
    EXPECT_EQ(dialogs.questions.size(), 2u);  // none for a Restore with nothing to put back

    // The game updated since the copy was kept: Restore refuses and offers
    // to keep the file as it is now, which Yes does.
    dialogs.nextFile = cvt::widen(game.dataPath);
    chooseFromMenu(form2, "Open1");
    std::string updated = game.bytes();
    updated[100 + 8] = 0x5a;  // a byte of the game's that no command writes
    cvt::test::writeBytes(game.dataPath, updated);
    dialogs.errors.clear();
    dialogs.questions.clear();
    chooseFromMenu(form2, "Restore1");
    ASSERT_EQ(dialogs.errors.size(), 1u);
    EXPECT_NE(dialogs.errors[0].find("the game was patched or reinstalled"), std::string::npos);
    EXPECT_EQ(dialogs.questions,
              (std::vector<std::string>{cvt::text::RestoreQuestion, cvt::text::KeepNewCopyQuestion}));
    EXPECT_EQ(cvt::test::readBytes(cvt::findCopy(game.dataPath, game.ini)->path), updated);
    EXPECT_EQ(game.bytes(), updated);
}

// A name so long that no copy can be named after it, anywhere: Save and
// the option ask before they change anything, and only Yes goes on. With no
// copy, Restore says so without asking.
TEST_F(Win32Windows, NoCopyAsksBeforeAnyChange)
{
    TempDir dir;
    const std::string data = dir.file(std::string(240, 'x') + "dat.dat");
    const std::string stock = cvt::test::makeDataFile(sampleRecords());
    cvt::test::writeBytes(data, stock);
    cvt::IniStore ini(dir.file("cvtk.INI"));
    cvt::DataFilePath = data;
    TForm2 form2(ini);
    form2.show();
    form2.showDataFile();
    SetWindowTextW(form2.field(0)->edit(), L"12000");

    const std::string question =
        "No copy of the game's own values could be kept: writing the copy failed. "
        "Change the data file anyway?";
    dialogs.answer = false;
    chooseFromMenu(form2, "Save1");
    EXPECT_EQ(dialogs.questions, std::vector<std::string>{question});
    EXPECT_EQ(cvt::test::readBytes(data), stock);
    EXPECT_EQ(ini.readString(cvt::keys::Section, "acmax", "none"), "none");

    dialogs.answer = true;
    chooseFromMenu(form2, "Save1");
    EXPECT_EQ(dialogs.questions.size(), 2u);
    EXPECT_NE(cvt::test::readBytes(data), stock);
    EXPECT_EQ(ini.readInteger(cvt::keys::Section, "acmax", 0), 12000);
    EXPECT_TRUE(dialogs.errors.empty());

    chooseFromMenu(form2, "Restore1");
    EXPECT_EQ(dialogs.questions.size(), 2u);
    ASSERT_EQ(dialogs.errors.size(), 1u);
    EXPECT_EQ(dialogs.errors[0].rfind("There is nothing to restore", 0), 0u);
    cvt::DataFilePath.clear();
}

TEST_F(Win32Windows, FailuresReachTheErrorBoxAndTheWindowCarriesOn)
{
    Game game;
    TForm2 form2(game.ini);
    cvt::DataFilePath = game.dir.file("missing.dat");
    form2.Save1Click();
    SendMessageW(form2.goptions().items[0], BM_CLICK, 0, 0);
    ASSERT_EQ(dialogs.errors.size(), 2u);
    EXPECT_EQ(dialogs.errors[0], "File not found.");
    EXPECT_EQ(dialogs.errors[1], "File not found.");
    EXPECT_EQ(dialogs.errorTitles[0], "Corvane Graphics Tweak Utility");
    EXPECT_TRUE(IsWindow(form2.hwnd()));
}

// The arguments of a command line as the program run with it reads them.
std::vector<std::string> argumentsOf(const std::wstring& commandLine)
{
    int count = 0;
    LPWSTR* argv = CommandLineToArgvW((L"corvtune.exe " + commandLine).c_str(), &count);
    std::vector<std::string> out;
    for (int i = 1; i < count; ++i)
        out.push_back(cvt::narrow(argv[i]));
    LocalFree(argv);
    return out;
}

void setReadOnly(const std::string& path, bool readOnly)
{
    cvt::test::setFileAttributes(path, readOnly ? cvt::test::ReadOnlyAttribute : FILE_ATTRIBUTE_NORMAL);
}

struct ElevationFacts {
    explicit ElevationFacts(cvt::platform::ElevationFacts facts)
    {
        cvt::flows::setElevationFactsForTests([facts](const std::string&) { return facts; });
    }
    ~ElevationFacts() { cvt::flows::setElevationFactsForTests(nullptr); }
};

// Refused for want of rights: the error box, then the offer to do it as
// administrator, but only where that can help; a refused prompt or a run
// that stops without a word changes nothing and says so.
TEST_F(Win32Windows, RefusedCommandsAreOfferedAsAdministratorOnlyWhereThatHelps)
{
    Game game;
    TForm2 form2(game.ini);
    form2.show();
    SetWindowTextW(form2.field(0)->edit(), L"12000");
    setReadOnly(game.dataPath, true);

    // Wine runs every program as an elevated administrator: nothing to offer.
    chooseFromMenu(form2, "Save1");
    EXPECT_EQ(dialogs.errors, std::vector<std::string>{"File access denied."});
    EXPECT_TRUE(dialogs.questions.empty());

    // The game (or any program) holding the file is no matter of rights:
    // elevation would fail the same way, so it is never offered.
    enum class Cause { Rights, Missing, HeldOpen, RangeLocked };
    const std::string inUse = cvt::errorBoxText(cvt::text::fileInUse());
    struct Case {
        const char* what;
        cvt::platform::ElevationFacts facts;
        Cause cause;
        bool offered;
    } cases[] = {
        {"a normal run of an administrator", {true, true}, Cause::Rights, true},
        {"the full token may not write either", {true, false}, Cause::Rights, false},
        {"a standard user", {false, true}, Cause::Rights, false},
        {"another failure than access", {true, true}, Cause::Missing, false},
        {"the file held open by the game", {true, true}, Cause::HeldOpen, false},
        {"a range locked by another program", {true, true}, Cause::RangeLocked, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ElevationFacts facts(c.facts);
        dialogs.errors.clear();
        dialogs.questions.clear();
        dialogs.answer = false;
        cvt::DataFilePath = c.cause == Cause::Missing ? game.dir.file("missing.dat") : game.dataPath;
        std::optional<cvt::test::HeldFile> held;
        if (c.cause != Cause::Rights && c.cause != Cause::Missing) {
            setReadOnly(game.dataPath, false);
            held.emplace(c.cause == Cause::HeldOpen
                             ? cvt::test::HeldFile::withoutSharing(game.dataPath)
                             : cvt::test::HeldFile::withLockedRange(game.dataPath, 0, 1 << 20));
        }
        chooseFromMenu(form2, "Save1");
        held.reset();
        setReadOnly(game.dataPath, true);
        ASSERT_EQ(dialogs.errors.size(), 1u);
        EXPECT_EQ(dialogs.errors[0], c.cause == Cause::Missing  ? "File not found."
                                     : c.cause == Cause::Rights ? "File access denied."
                                                                : inUse);
        ASSERT_EQ(dialogs.questions.size(), c.offered ? 1u : 0u);
        if (c.offered) {
            EXPECT_EQ(dialogs.questions[0], cvt::text::ElevationQuestion);
            EXPECT_EQ(dialogs.questionTitles.back(), "Corvane Graphics Tweak Utility");
            EXPECT_EQ(dialogs.questionOwners.back(), form2.hwnd());
        }
    }
    cvt::DataFilePath = game.dataPath;
    EXPECT_TRUE(dialogs.elevatedRuns.empty()) << "run though the user said No";

    // Yes: the Save's own command line, run for the window; the prompt
    // refused, or the run ending without a word.
    ElevationFacts facts({true, true});
    dialogs.answer = true;
    struct Ending {
        cvt::win::Dialogs::ElevatedRun run;
        std::string says;
    } endings[] = {
        {{ERROR_CANCELLED, 0}, "Nothing was changed: running as administrator was not allowed."},
        {{ERROR_FILE_NOT_FOUND, 0},
         "Nothing was changed: system error 2 kept the program from running as administrator."},
        {{0, 0xC0000005},
         "The program run as administrator stopped with status 0xC0000005; the data file may be "
         "partly changed."},
        {{0, 1}, ""},  // a failure it showed itself
    };
    for (const Ending& e : endings) {
        dialogs.errors.clear();
        dialogs.elevatedRuns.clear();
        dialogs.onElevated = [&](const std::wstring&) { return e.run; };
        chooseFromMenu(form2, "Save1");
        ASSERT_EQ(dialogs.elevatedRuns.size(), 1u);
        EXPECT_EQ(dialogs.elevatedOwners.back(), form2.hwnd());
        const std::vector<std::string> expected{
            "set", "--quiet", "--file", game.dataPath, "acmax=12000", "vehmax=1000", "admax=1000",
            "gfmax=1000", "bldmax=1000", "expmax=1000", "smkmax=1000", "firemax=1000",
            "--flash", "off"};
        EXPECT_EQ(argumentsOf(dialogs.elevatedRuns[0]), expected);
        std::vector<std::string> says{"File access denied."};
        if (!e.says.empty())
            says.push_back(e.says);
        EXPECT_EQ(dialogs.errors, says);
    }
    setReadOnly(game.dataPath, false);
    EXPECT_EQ(game.bytes(), game.original);
    EXPECT_EQ(game.ini.readString(cvt::keys::Section, "acmax", "none"), "none");
}

// The game's places are looked for off the window's thread: a folder that
// never answers (a share gone away) holds the Open dialog for the deadline
// only, and the places found before it are offered. While that search is
// still stuck, another Open starts no second one.
TEST_F(Win32Windows, OpenDialogWaitsForGamePlacesOneSecondAtMost)
{
    Game game;
    TForm2 form2(game.ini);
    form2.show();
    HANDLE answer = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::atomic<int> searches{0};
    std::atomic<bool> ended{false};
    cvt::win::setGamePlaceSearchForTests([&](const cvt::PlaceFound& found) {
        ++searches;
        found("C:\\Games\\CV3D");
        WaitForSingleObject(answer, INFINITE);  // the share that does not answer
        found("\\\\gone\\games");
        ended = true;
    });
    dialogs.nextFile = std::nullopt;
    for (int open = 0; open < 2; ++open) {
        SCOPED_TRACE(open == 0 ? "first Open" : "Open again");
        const auto start = std::chrono::steady_clock::now();
        chooseFromMenu(form2, "Open1");
        const auto took = std::chrono::steady_clock::now() - start;
        EXPECT_EQ(dialogs.openCount, open + 1);
        EXPECT_EQ(dialogs.lastRequest.places, std::vector<std::wstring>{L"C:\\Games\\CV3D"});
        EXPECT_GE(took, cvt::PlaceSearchDeadline - std::chrono::milliseconds(50));
        EXPECT_LT(took, cvt::PlaceSearchDeadline + std::chrono::seconds(2));
        EXPECT_EQ(searches, 1);
    }
    // Once it has ended, the next Open searches anew.
    SetEvent(answer);
    cvt::findPlacesWithin([](const cvt::PlaceFound&) {});  // returns once that search is done
    EXPECT_TRUE(ended);
    chooseFromMenu(form2, "Open1");
    EXPECT_EQ(searches, 2);
    EXPECT_EQ(dialogs.lastRequest.places,
              (std::vector<std::wstring>{L"C:\\Games\\CV3D", L"\\\\gone\\games"}));
    cvt::win::setGamePlaceSearchForTests(nullptr);
    CloseHandle(answer);
}

// The run as administrator is the program itself on the command line: here
// corvtune.exe, beside the test's settings file, once the file has become
// writable as it would be for the administrator's token.
TEST_F(Win32Windows, TheRunAsAdministratorDoesWhatTheWindowAsked)
{
    Game game;
    std::wstring built = L"Z:" + cvt::widen(CORV_TEST_PROGRAM);
    for (wchar_t& c : built)
        if (c == L'/')
            c = L'\\';
    const std::wstring program = cvt::widen(game.dir.file("corvtune.exe"));
    ASSERT_TRUE(CopyFileW(built.c_str(), program.c_str(), TRUE)) << GetLastError();
    const std::string output = game.dir.file("output.txt");

    ElevationFacts facts({true, true});
    dialogs.onElevated = [&](const std::wstring& parameters) {
        setReadOnly(game.dataPath, false);
        SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
        HANDLE out = CreateFileW(cvt::widen(output).c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                                 &inherit, CREATE_ALWAYS, 0, nullptr);
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;  // its words to the file, not a box
        startup.hStdOutput = startup.hStdError = out;
        PROCESS_INFORMATION process{};
        std::wstring line = L"\"" + program + L"\" " + parameters;
        cvt::win::Dialogs::ElevatedRun run{};
        if (!CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                            nullptr, &startup, &process)) {
            run.error = GetLastError();
        } else {
            WaitForSingleObject(process.hProcess, 60000);
            GetExitCodeProcess(process.hProcess, &run.exitCode);
            CloseHandle(process.hThread);
            CloseHandle(process.hProcess);
        }
        CloseHandle(out);
        setReadOnly(game.dataPath, true);
        return run;
    };

    TForm2 form2(game.ini);
    form2.show();
    form2.showDataFile();
    setReadOnly(game.dataPath, true);

    SetWindowTextW(form2.field(0)->edit(), L"12000");
    SetWindowTextW(form2.field(7)->edit(), L"9000");
    chooseFromMenu(form2, "Save1");
    EXPECT_EQ(dialogs.errors, std::vector<std::string>{"File access denied."});
    ASSERT_EQ(dialogs.elevatedRuns.size(), 1u);
    std::string bytes = game.bytes();
    EXPECT_EQ(cvt::test::fieldAt(bytes, rangeOffset(0, 0)), 12000)
        << cvt::test::readBytes(output);
    EXPECT_EQ(cvt::test::fieldAt(bytes, rangeOffset(5, 0)), 9000);
    EXPECT_EQ(game.ini.readInteger(cvt::keys::Section, "acmax", 0), 12000);
    EXPECT_EQ(game.ini.readInteger(cvt::keys::Section, "firemax", 0), 9000);

    // The option: its preset alone, as its click does.
    const std::string beforeClick = game.bytes();
    SendMessageW(form2.goptions().items[0], BM_CLICK, 0, 0);
    ASSERT_EQ(dialogs.elevatedRuns.size(), 2u);
    bytes = game.bytes();
    for (size_t r = 0; r < 5; ++r)
        EXPECT_EQ(cvt::test::fieldAt(bytes, rangeOffset(3, r)), cvt::FlashReduced.ranges[r]);
    EXPECT_EQ(bytes.substr(0, 400) + bytes.substr(500),
              beforeClick.substr(0, 400) + beforeClick.substr(500));
    EXPECT_EQ(game.ini.readInteger(cvt::keys::Section, cvt::keys::Flash, -1), 1);

    // Restore: the game's bytes, nothing remembered, the fields from the file.
    chooseFromMenu(form2, "Restore1");
    ASSERT_EQ(dialogs.elevatedRuns.size(), 3u);
    EXPECT_EQ(game.bytes(), game.original) << cvt::test::readBytes(output);
    EXPECT_EQ(game.ini.readString(cvt::keys::Section, "acmax", "none"), "none");
    EXPECT_EQ(form2.field(0)->value(), 1000);
    EXPECT_EQ(dialogs.errors.size(), 3u);  // each the refusal before the offer
    setReadOnly(game.dataPath, false);
}

// The system's own way: this test program run again through the elevation
// verb, waited for, its exit status returned. Wine asks no one.
TEST(Win32Elevation, TheSystemsRunIsWaitedForWithItsExitStatus)
{
    cvt::win::Dialogs system;
    const auto run = system.runElevated(nullptr, L"--gtest_filter=NoSuchTest.AtAll");
    EXPECT_EQ(run.error, 0u);
    EXPECT_EQ(run.exitCode, 0u);
}

TEST_F(Win32Windows, AboutBoxOpensWithItsEffectAndClosesWithEscape)
{
    TempDir dir;
    cvt::IniStore ini(dir.file("cvtk.INI"));
    TForm2 form2(ini);
    form2.show();
    bool sawEffect = false, closedByEscape = false;
    dialogs.onAbout = [&](cvt::win::AboutBox& box) {
        box.showModeless();
        sawEffect = box.effectRunning();
        pumpUntil([&] { return !box.effectRunning(); }, 3000);
        // Escape arrives at the box as Cancel.
        SendMessageW(box.hwnd(), WM_COMMAND, IDCANCEL, 0);
        closedByEscape = box.closed();
    };
    form2.About1Click();
    EXPECT_EQ(dialogs.aboutCount, 1);
    EXPECT_TRUE(sawEffect);
    EXPECT_TRUE(closedByEscape);
}

// The system's own open dialog, as the welcome window and "Open" show it:
// it comes up with the title asked for, places and all, and a cancel is
// no pick.
TEST(Win32OpenDialog, TheSystemsDialogShowsTheTitleAndCancels)
{
    TempDir dir;
    cvt::win::OpenFileRequest request = cvt::win::dataFileRequest();
    request.places.push_back(cvt::widen(dir.path()));
    request.places.push_back(L"Z:\\no such folder");
    static std::wstring title;
    static int seen = 0, ticks = 0;
    title = request.title;
    seen = ticks = 0;
    // A thread timer runs inside the dialog's own message loop.
    const UINT_PTR timer = SetTimer(nullptr, 0, 100, [](HWND, UINT, UINT_PTR, DWORD) {
        ++ticks;
        if (HWND d = FindWindowW(nullptr, title.c_str()); d && IsWindowVisible(d)) {
            ++seen;
            PostMessageW(d, WM_COMMAND, IDCANCEL, 0);
        } else if (ticks > 300) {
            // Something else came up; close whatever has the focus.
            PostMessageW(GetForegroundWindow(), WM_CLOSE, 0, 0);
        }
    });
    cvt::win::Dialogs system;
    const auto picked = system.openFile(nullptr, request);
    KillTimer(nullptr, timer);
    EXPECT_GE(seen, 1);
    EXPECT_FALSE(picked.has_value());
}

// Sizes at one DPI, in a process of its own started by the test below with
// the system's DPI set to CORV_TEST_DPI; skipped otherwise.
TEST(Win32Dpi, GeometryAtThisDpi)
{
    wchar_t wanted[16]{};
    if (!GetEnvironmentVariableW(L"CORV_TEST_DPI", wanted, 16))
        GTEST_SKIP() << "run by EveryDpiSetting";
    const int dpi = _wtoi(wanted);
    TempDir dir;
    cvt::IniStore ini(dir.file("cvtk.INI"));
    TForm2 form2(ini);
    form2.show();
    cvt::win::processPendingMessages();
    ASSERT_EQ(form2.dpi(), dpi);
    const auto s = [&](int designPixels) { return cvt::win::scaled(designPixels, dpi); };
    RECT client;
    GetClientRect(form2.hwnd(), &client);
    EXPECT_EQ(client.right, s(434));
    EXPECT_EQ(client.bottom, s(281));

    // Each range field is 65x25 at its place, the spin buttons inside it at
    // its right edge, beside the edit box rather than over it.
    const auto inClient = [&](HWND w) {
        RECT r;
        GetWindowRect(w, &r);
        MapWindowPoints(nullptr, form2.hwnd(), reinterpret_cast<POINT*>(&r), 2);
        return r;
    };
    for (const layout::Control& c : layout::Form2.controls) {
        if (c.kind != layout::Kind::RangeField)
            continue;
        SCOPED_TRACE(c.name);
        const RECT edit = inClient(form2.field(size_t(c.category))->edit());
        const RECT buttons = inClient(form2.field(size_t(c.category))->upDown());
        EXPECT_EQ(edit.left, s(c.rect.x));
        EXPECT_EQ(edit.top, s(c.rect.y));
        EXPECT_EQ(buttons.right - edit.left, s(65));
        EXPECT_EQ(edit.bottom - edit.top, s(25));
        EXPECT_EQ(buttons.top, edit.top);
        EXPECT_EQ(buttons.bottom, edit.bottom);
        EXPECT_EQ(buttons.left, edit.right);
        EXPECT_GT(buttons.right - buttons.left, 0);
    }

    // What is on screen, read back pixel by pixel.
    RedrawWindow(form2.hwnd(), nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    cvt::win::processPendingMessages();
    const auto dark = [](COLORREF c) {
        return GetRValue(c) + GetGValue(c) + GetBValue(c) < 3 * 128;
    };

    // Each number sits in the middle of its field, not at the top of it:
    // the middle of its ink is the middle of the box inside the border.
    for (std::size_t i = 0; i < cvt::CategoryCount; ++i) {
        SCOPED_TRACE(cvt::Categories[i].label);
        HWND edit = form2.field(i)->edit();
        RECT box;
        GetWindowRect(edit, &box);
        const int w = box.right - box.left, h = box.bottom - box.top;
        const int border = GetSystemMetrics(SM_CYEDGE);
        HDC dc = GetWindowDC(edit);
        int first = -1, last = -1;
        for (int y = border; y < h - border; ++y)
            for (int x = border; x < w - border; ++x)
                if (dark(GetPixel(dc, x, y))) {
                    if (first < 0)
                        first = y;
                    last = y;
                    break;
                }
        ReleaseDC(edit, dc);
        ASSERT_GE(first, 0) << "no number drawn";
        // Figures have no descenders: their ink is the line's upper part,
        // which puts its middle a little above the line's.
        const double inkMiddle = (first + last) / 2.0, boxMiddle = (h - 1) / 2.0;
        EXPECT_LE(std::abs(inkMiddle - boxMiddle), s(2)) << "ink rows " << first << ".." << last
                                                         << " of " << h;
    }

    // Every frame shows its inner edge whole on all four sides, where the
    // next row's frame and the groups below meet it as well.
    HDC clientDc = GetDC(form2.hwnd());
    const COLORREF light = GetSysColor(COLOR_3DHILIGHT), shade = GetSysColor(COLOR_3DSHADOW);
    for (const layout::Control& c : layout::Form2.controls) {
        if (c.kind != layout::Kind::EdgeFrame)
            continue;
        SCOPED_TRACE(c.name);
        const RECT r = cvt::win::scaled(c.rect, dpi);
        const int midX = (r.left + r.right) / 2, midY = (r.top + r.bottom) / 2;
        EXPECT_EQ(GetPixel(clientDc, midX, r.top + 1), light) << "top";
        EXPECT_EQ(GetPixel(clientDc, r.left + 1, midY), light) << "left";
        EXPECT_EQ(GetPixel(clientDc, midX, r.bottom - 2), shade) << "bottom";
        EXPECT_EQ(GetPixel(clientDc, r.right - 2, midY), shade) << "right";
    }
    ReleaseDC(form2.hwnd(), clientDc);

    // Each category label shows its whole caption: from the indent to the
    // last letter's ink (its advance less the room after it), inside the
    // label's window, which cuts off whatever lies beyond.
    for (const layout::Control& c : layout::Form2.controls) {
        if (c.kind != layout::Kind::Label3D)
            continue;
        SCOPED_TRACE(c.text);
        HWND label = form2.control(c.name);
        RECT lr;
        GetWindowRect(label, &lr);
        HDC dc = GetDC(label);
        HFONT font = cvt::win::createFont(*c.font, dpi);
        HGDIOBJ old = SelectObject(dc, font);
        const std::wstring caption = cvt::widen(c.text);
        SIZE extent{};
        GetTextExtentPoint32W(dc, caption.c_str(), int(caption.size()), &extent);
        ABC last{};
        ASSERT_TRUE(GetCharABCWidthsW(dc, caption.back(), caption.back(), &last));
        SelectObject(dc, old);
        DeleteObject(font);
        ReleaseDC(label, dc);
        EXPECT_LE(s(layout::Label3DTextIndent) + extent.cx - last.abcC, lr.right - lr.left);
    }

    // The caption band fills the caption, whose height the system gives at
    // this DPI already, and stops above the menu bar.
    RECT window;
    GetWindowRect(form2.hwnd(), &window);
    MENUBARINFO bar{};
    bar.cbSize = sizeof bar;
    ASSERT_TRUE(GetMenuBarInfo(form2.hwnd(), OBJID_MENU, 0, &bar));
    const RECT band = form2.captionBand();
    EXPECT_LE(band.bottom, bar.rcBar.top - window.top);
    // The caption's height, give or take the line the system draws under it
    // (twice as high at 192 dpi when the metric was scaled again).
    EXPECT_GE(band.bottom - band.top, GetSystemMetrics(SM_CYCAPTION) - 1);
    EXPECT_LE(band.bottom - band.top, GetSystemMetrics(SM_CYCAPTION));
    // And that is where it is painted: the menu bar keeps the menu's colour
    // right across, under "Save" and "About" as well.
    RedrawWindow(form2.hwnd(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
    cvt::win::processPendingMessages();
    HDC dc = GetWindowDC(form2.hwnd());
    const int menuRow = (bar.rcBar.top + bar.rcBar.bottom) / 2 - window.top;
    const COLORREF menuColour = GetSysColor(COLOR_MENU);
    int coloured = 0;
    for (int x = bar.rcBar.left - window.left; x < bar.rcBar.right - window.left; ++x) {
        const COLORREF p = GetPixel(dc, x, bar.rcBar.top - window.top);
        for (int step = 0; step < layout::CaptionGradientSteps; ++step)
            if (p == cvt::win::rgbOf(layout::captionGradientColour(step, true))
                || p == cvt::win::rgbOf(layout::captionGradientColour(step, false))) {
                ++coloured;
                break;
            }
    }
    EXPECT_EQ(coloured, 0) << "the gradient reaches into the menu bar";
    EXPECT_EQ(GetPixel(dc, bar.rcBar.right - window.left - 2, menuRow), menuColour);
    ReleaseDC(form2.hwnd(), dc);
}

// The system's DPI as Wine keeps it; nullopt when it was never set.
std::optional<DWORD> systemDpiSetting()
{
    DWORD value = 0, size = sizeof value;
    if (RegGetValueW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", L"LogPixels", RRF_RT_REG_DWORD,
                     nullptr, &value, &size) != ERROR_SUCCESS)
        return std::nullopt;
    return value;
}

void setSystemDpi(std::optional<DWORD> dpi)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", 0, nullptr, 0,
                              KEY_SET_VALUE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    if (dpi)
        RegSetValueExW(key, L"LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&*dpi),
                       sizeof *dpi);
    else
        RegDeleteValueW(key, L"LogPixels");
    RegCloseKey(key);
}

// 100 %, 150 % and 200 %: the system takes its DPI at a program's start, so
// each runs in a fresh copy of this test program.
TEST(Win32Dpi, EveryDpiSetting)
{
    if (GetEnvironmentVariableW(L"CORV_TEST_DPI", nullptr, 0))
        GTEST_SKIP() << "inside a run at one DPI";
    wchar_t self[MAX_PATH]{};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    const auto before = systemDpiSetting();
    struct Restore {
        std::optional<DWORD> dpi;
        ~Restore() { setSystemDpi(dpi); }
    } restore{before};
    for (const DWORD dpi : {96u, 144u, 192u}) {
        SCOPED_TRACE(dpi);
        setSystemDpi(dpi);
        SetEnvironmentVariableW(L"CORV_TEST_DPI", std::to_wstring(dpi).c_str());
        std::wstring command =
            L"\"" + std::wstring(self) + L"\" --gtest_filter=Win32Dpi.GeometryAtThisDpi";
        STARTUPINFOW si{};
        si.cb = sizeof si;
        // Its report goes where ours does.
        si.dwFlags = STARTF_USESTDHANDLES;
        si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
        si.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
        si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
        PROCESS_INFORMATION pi{};
        const BOOL started = CreateProcessW(self, command.data(), nullptr, nullptr, TRUE, 0,
                                            nullptr, nullptr, &si, &pi);
        SetEnvironmentVariableW(L"CORV_TEST_DPI", nullptr);
        ASSERT_TRUE(started);
        const DWORD waited = WaitForSingleObject(pi.hProcess, 60000);
        DWORD exitCode = 1;
        GetExitCodeProcess(pi.hProcess, &exitCode);
        if (waited != WAIT_OBJECT_0)
            TerminateProcess(pi.hProcess, 1);
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
        EXPECT_EQ(waited, WAIT_OBJECT_0);
        EXPECT_EQ(exitCode, 0u) << "the run at " << dpi << " dpi failed; its output is above";
    }
}

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    cvt::win::initApplication(GetModuleHandleW(nullptr));
    return RUN_ALL_TESTS();
}
