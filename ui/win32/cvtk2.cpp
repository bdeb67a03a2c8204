#include "ui/win32/cvtk2.h"

#include "common/utf16.h"
#include "settings/cvtkini.h"
#include "ui/win32/aboutbox.h"
#include "ui/win32/application.h"
#include "ui/win32/dialogs.h"
#include "ui/win32/errorbox.h"

#include <string_view>

using cvt::win::runHandler;
namespace layout = cvt::layout;

TForm2::TForm2(const cvt::IniStore& cvtkini)
    : Form(layout::Form2),
      cvtkini_(cvtkini),
      flowWindow_(*this, [this](const cvt::flows::DataFileView& view) { showValues(view); }),
      flows_(flowWindow_, cvtkini_)
{
    create();
    FormCreate();
}

// Nothing is written at start: setting the option's value is not a click.
void TForm2::FormCreate()
{
    flows_.showRememberedValues();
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
    else if (name == "Open1")
        Open1Click();
    else if (name == "Restore1")
        Restore1Click();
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
        flows_.save(values, goptions().value);
    });
}

void TForm2::About1Click()
{
    runHandler([&] {
        cvt::win::AboutBox box(hwnd(), layout::DialogEffectDelayMs);
        cvt::win::dialogs().runAboutBox(box);
    });
}

void TForm2::Open1Click()
{
    flows_.open();
}

void TForm2::Restore1Click()
{
    flows_.restore();
}

void TForm2::showDataFile()
{
    flows_.showDataFile();
}

// Setting the option's value is not a click: nothing is written.
void TForm2::showValues(const cvt::flows::DataFileView& view)
{
    if (!view.path.empty())
        setLabelText("SL1", cvt::widen(view.path));
    for (size_t i = 0; i < cvt::CategoryCount; ++i)
        field(i)->setValue(view.ranges[i]);
    goptions().setValue(view.option);
}

void TForm2::goptionsClick()
{
    runHandler([&] { flows_.optionClicked(goptions().value); });
}
