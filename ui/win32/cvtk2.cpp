#include "ui/win32/cvtk2.h"

#include "cli/elevatedrun.h"
#include "common/datafilepath.h"
#include "common/errortexts.h"
#include "common/utf16.h"
#include "common/windowtexts.h"
#include "objdata/commands.h"
#include "objdata/datafilelocation.h"
#include "objdata/startvalues.h"
#include "settings/cvtkini.h"
#include "ui/win32/aboutbox.h"
#include "ui/win32/application.h"
#include "ui/win32/dialogs.h"
#include "ui/win32/elevation.h"
#include "ui/win32/errorbox.h"

#include <string_view>

using cvt::win::runHandler;
namespace layout = cvt::layout;

namespace {

bool ask(HWND owner, const std::string& question)
{
    return cvt::win::dialogs().question(owner, cvt::widen(cvt::text::ApplicationTitle),
                                        cvt::widen(question));
}

// Runs a command that changes the data file. When no copy of the file can
// be kept, nothing has changed yet: the player is asked, and only a Yes
// lets the command go on without one (a run as administrator is told so
// on its command line).
template <typename Command>
void changeDataFile(HWND owner, Command&& command)
{
    try {
        command(cvt::ChangeOptions{});
    } catch (const cvt::NoCopyKept& e) {
        if (ask(owner, e.what() + std::string(cvt::text::NoCopyQuestionSuffix)))
            command(cvt::ChangeOptions{.withoutCopy = true});
    }
}

}  // namespace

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
        const std::string path = cvt::DataFilePath;
        const int32_t option = goptions().value;
        changeDataFile(hwnd(), [&](cvt::ChangeOptions options) {
            cvt::win::runOrElevate(
                hwnd(), path, [&] { cvt::saveRanges(path, values, option, cvtkini_, options); },
                cvt::cli::saveArguments(path, values, option, options.withoutCopy));
        });
    });
}

void TForm2::About1Click()
{
    runHandler([&] {
        cvt::win::AboutBox box(hwnd(), layout::DialogEffectDelayMs);
        cvt::win::dialogs().runAboutBox(box);
    });
}

// Another copy of the game: the same dialog as at the start. A pick is
// remembered and shown with its values; cancelling changes nothing.
void TForm2::Open1Click()
{
    runHandler([&] {
        const auto picked = cvt::chooseDataFile(cvtkini_, [&] {
            return cvt::win::askForDataFile(hwnd(), cvt::win::dataFileRequest());
        });
        if (!picked)
            return;
        cvt::DataFilePath = *picked;
        showDataFile();
    });
}

// The data file as its copy holds it, after a question that says what the
// copy is; the fields then show its values, as nothing is remembered any
// more. With no copy there is nothing to ask. A copy the game's patch made
// stale is refused, and keeping the file as it is now is offered instead.
void TForm2::Restore1Click()
{
    runHandler([&] {
        const std::string path = cvt::DataFilePath;
        const cvt::CopyInfo copy = cvt::copyToRestore(path, cvtkini_);
        if (!ask(hwnd(), copy.origin == cvt::CopyOrigin::GameOwn
                             ? std::string(cvt::text::RestoreQuestion)
                             : cvt::text::restoreAsFoundQuestion(copy.foundOn)))
            return;
        bool done = false;
        try {
            done = cvt::win::runOrElevate(hwnd(), path,
                                          [&] { cvt::restoreDataFile(path, cvtkini_); },
                                          cvt::cli::restoreArguments(path));
        } catch (const cvt::CopyDoesNotFit& e) {
            cvt::win::showErrorBox(e.what());
            if (ask(hwnd(), cvt::text::KeepNewCopyQuestion))
                cvt::keepNewCopy(path, cvtkini_);
            return;
        }
        if (done)
            showDataFile();
    });
}

void TForm2::showDataFile()
{
    runHandler([&] {
        if (!cvt::DataFilePath.empty())
            setLabelText("SL1", cvt::widen(cvt::DataFilePath));
        // Setting the option's value is not a click: nothing is written.
        const cvt::StartValues start = cvt::startValues(cvt::DataFilePath, cvtkini_);
        for (size_t i = 0; i < cvt::CategoryCount; ++i)
            field(i)->setValue(start.ranges[i]);
        goptions().setValue(start.option);
    });
}

void TForm2::goptionsClick()
{
    runHandler([&] {
        const std::string path = cvt::DataFilePath;
        const int32_t option = goptions().value;
        changeDataFile(hwnd(), [&](cvt::ChangeOptions options) {
            cvt::win::runOrElevate(
                hwnd(), path, [&] { cvt::applyFlashOption(path, option, cvtkini_, options); },
                cvt::cli::flashArguments(path, option, options.withoutCopy));
        });
    });
}
