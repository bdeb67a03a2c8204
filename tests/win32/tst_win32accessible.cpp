// What a screen reader reads of the Windows program's windows through the
// system's accessibility interface (IAccessible), against the names and
// descriptions the window tables give. Runs under Wine on a virtual display.
//
// Wine's accessibility layer knows less than Windows': it keeps no
// annotations (the hints as descriptions, the names of the text boxes no
// label precedes, the groups' roles), answers no description at all, and
// gives buttons, check boxes and labels no role of their own. What depends
// on annotations is checked only where the system keeps them; the rest,
// every name a label or a control's own text gives and every value, is
// checked everywhere.

#include "fakedialogs.h"
#include "settings/cvtkini.h"
#include "support/testfiles.h"
#include "ui/description/accessible.h"
#include "ui/win32/application.h"
#include "ui/win32/cvtk1.h"
#include "ui/win32/cvtk2.h"
#include "ui/win32/wintext.h"

#include <gtest/gtest.h>
#include <oleacc.h>

#include <string>
#include <vector>

namespace layout = cvt::layout;

namespace {

// What IAccessible says of a window's own object.
struct Read {
    bool found = false;
    std::string name, value, description;
    long role = 0;
};

std::string take(BSTR text)
{
    if (!text)
        return {};
    std::string s = cvt::narrow(std::wstring(text, SysStringLen(text)));
    SysFreeString(text);
    return s;
}

Read readAccessible(HWND w)
{
    Read r;
    IAccessible* acc = nullptr;
    if (!w || FAILED(AccessibleObjectFromWindow(w, DWORD(OBJID_CLIENT), IID_IAccessible,
                                                reinterpret_cast<void**>(&acc))) ||
        !acc)
        return r;
    r.found = true;
    VARIANT self;
    VariantInit(&self);
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR text = nullptr;
    if (acc->get_accName(self, &text) == S_OK)
        r.name = take(text);
    text = nullptr;
    if (acc->get_accValue(self, &text) == S_OK)
        r.value = take(text);
    text = nullptr;
    if (acc->get_accDescription(self, &text) == S_OK)
        r.description = take(text);
    VARIANT role;
    VariantInit(&role);
    if (acc->get_accRole(self, &role) == S_OK && role.vt == VT_I4)
        r.role = role.lVal;
    acc->Release();
    return r;
}

// Whether the system keeps annotations: Windows does, Wine answers "not
// implemented".
bool annotationsKept()
{
    IAccPropServices* services = nullptr;
    if (FAILED(CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER,
                                IID_IAccPropServices, reinterpret_cast<void**>(&services))))
        return false;
    HWND probe = CreateWindowExW(0, L"STATIC", L"", WS_CHILD, 0, 0, 1, 1,
                                 cvt::win::applicationWindow(), nullptr, nullptr, nullptr);
    const HRESULT hr = services->SetHwndPropStr(probe, DWORD(OBJID_CLIENT), DWORD(CHILDID_SELF),
                                                PROPID_ACC_DESCRIPTION, L"probe");
    MSAAPROPID description = PROPID_ACC_DESCRIPTION;
    services->ClearHwndProps(probe, DWORD(OBJID_CLIENT), DWORD(CHILDID_SELF), &description, 1);
    DestroyWindow(probe);
    services->Release();
    return SUCCEEDED(hr);
}

// Every control the window's description lists that is a window of its own
// (the frames and the bevel are painted), with what a reader must hear.
void checkWindow(const cvt::win::Form& form, const std::vector<std::string>& fieldValues,
                 bool annotations)
{
    const layout::Window& window = form.description();
    for (const layout::Control& c : window.controls) {
        SCOPED_TRACE(c.name);
        if (c.kind == layout::Kind::MenuItem || c.kind == layout::Kind::EdgeFrame ||
            c.kind == layout::Kind::BevelLine)
            continue;
        const bool field = c.kind == layout::Kind::RangeField;
        HWND w = field ? form.rangeField(size_t(c.category))->edit() : form.control(c.name);
        const Read read = readAccessible(w);
        ASSERT_TRUE(read.found);

        const std::string name = layout::accessibleName(window, c);
        // A memo has no label before it: its name is an annotation.
        if (c.kind != layout::Kind::Memo || annotations) {
            EXPECT_EQ(read.name, name);
        }
        if (annotations) {
            EXPECT_EQ(read.description, layout::accessibleDescription(window, c));
        }

        if (field) {
            EXPECT_EQ(read.role, ROLE_SYSTEM_TEXT);
            EXPECT_EQ(read.value, fieldValues.at(size_t(c.category)));
            // The up-down buttons belong to the field and carry its name.
            if (annotations) {
                EXPECT_EQ(readAccessible(form.rangeField(size_t(c.category))->upDown()).name,
                          name);
            }
        }
        if (c.kind == layout::Kind::Memo) {
            EXPECT_EQ(read.role, ROLE_SYSTEM_TEXT);
            EXPECT_EQ(read.value, cvt::narrow(cvt::win::joinedLines(c.lines)));
        }
        if (annotations &&
            (c.kind == layout::Kind::CheckGroup || c.kind == layout::Kind::GroupBox)) {
            EXPECT_EQ(read.role, ROLE_SYSTEM_GROUPING);
        }
    }
}

class Win32Accessible : public ::testing::Test {
protected:
    void TearDown() override { cvt::win::processPendingMessages(); }
    cvt::test::FakeDialogs dialogs;
    cvt::test::TempDir dir;
    cvt::IniStore ini{dir.file("cvtk.INI")};
};

}  // namespace

TEST_F(Win32Accessible, MainWindowReadsAsTheTablesSay)
{
    // Distinct values, so a field reporting another's value shows.
    const int shown[cvt::CategoryCount] = {12000, 6100, 7200, 8300, 9400, 9000, 13500, 18600};
    std::vector<std::string> values;
    for (size_t i = 0; i < cvt::CategoryCount; ++i) {
        ini.writeInteger(cvt::keys::Section, cvt::Categories[i].settingsKey, shown[i]);
        values.push_back(std::to_string(shown[i]));
    }
    TForm2 form(ini);
    form.show();
    cvt::win::processPendingMessages();
    checkWindow(form, values, annotationsKept());

    // The words themselves, so a wrong table shows too.
    EXPECT_EQ(readAccessible(form.field(0)->edit()).name, "Aircraft");
    EXPECT_EQ(readAccessible(form.field(7)->edit()).name, "Fire");
    EXPECT_EQ(readAccessible(form.field(0)->edit()).value, "12000");
    EXPECT_EQ(readAccessible(form.control("goptions")).name, "Options");
    const cvt::win::CheckGroupState* group = form.checkGroup("goptions");
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->items.size(), 1u);
    EXPECT_EQ(readAccessible(group->items[0]).name, "Reduce bullet impact flashes");
    EXPECT_EQ(readAccessible(form.hwnd()).name, "Corvane 3D Graphics Tweak Utility");
}

TEST_F(Win32Accessible, WelcomeWindowReadsAsTheTablesSay)
{
    TForm1 form(ini);  // not shown: showing it would look for the data file
    checkWindow(form, {}, annotationsKept());
    EXPECT_EQ(readAccessible(form.Button5).name, "Continue");
}

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    cvt::win::initApplication(GetModuleHandleW(nullptr));
    return RUN_ALL_TESTS();
}
