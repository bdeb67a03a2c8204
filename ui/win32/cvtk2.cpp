#include "ui/win32/cvtk2.h"

#include "common/datafilepath.h"
#include "objdata/commands.h"
#include "settings/cvtkini.h"
#include "ui/win32/aboutbox.h"
#include "ui/win32/application.h"
#include "ui/win32/dialogs.h"
#include "ui/win32/errorbox.h"

#include <string_view>

using cvt::win::runHandler;
namespace layout = cvt::layout;

TForm2::TForm2(const cvt::IniStore& cvtkini) : Form(layout::Form2), cvtkini_(cvtkini)
{
    create();
    FormCreate();
}

// Loading cannot fail: a missing file or key reads as 0, which the fields
// raise to their minimum. The option value is kept as read, and setting it
// is not a click, so nothing is written at start.
void TForm2::FormCreate()
{
    runHandler([&] {
        for (size_t i = 0; i < cvt::CategoryCount; ++i)
            field(i)->setValue(
                cvtkini_.readInteger(cvt::keys::Section, cvt::Categories[i].settingsKey, 0));
        goptions().setValue(cvtkini_.readInteger(cvt::keys::Section, cvt::keys::Flash, 0));
    });
}

void TForm2::onMenu(const layout::Control& item)
{
    const std::string_view name = item.name;
    if (name == "Exit1")
        Exit1Click();
    else if (name == "Save1")
        Save1Click();
    else if (name == "About1")
        About1Click();
}

void TForm2::onCheckGroupClick(const layout::Control& c)
{
    if (std::string_view(c.name) == "goptions")
        goptionsClick();
}

void TForm2::onClose()
{
    FormClose();
}

// Whatever way the window is closed, the program ends; unsaved field
// values are dropped without a question.
void TForm2::FormClose()
{
    runHandler([] { cvt::win::requestTermination(); });
}

void TForm2::Exit1Click()
{
    runHandler([] { cvt::win::requestTermination(); });
}

// The fields are read as typed: a number out of range that is still being
// edited is saved as it stands.
void TForm2::Save1Click()
{
    runHandler([&] {
        cvt::RangeValues values{};
        for (size_t i = 0; i < cvt::CategoryCount; ++i)
            values[i] = field(i)->value();
        cvt::saveRanges(cvt::DataFilePath, values, goptions().value, cvtkini_);
    });
}

void TForm2::About1Click()
{
    runHandler([&] {
        cvt::win::AboutBox box(hwnd(), layout::DialogEffectDelayMs);
        cvt::win::dialogs().runAboutBox(box);
    });
}

void TForm2::goptionsClick()
{
    runHandler([&] { cvt::applyFlashOption(cvt::DataFilePath, goptions().value, cvtkini_); });
}
