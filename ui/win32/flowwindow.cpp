/*
 * Turns the flows' requests into Windows boxes and dialogs, and the answers back into the flows'
 * own types. The boxes and the file dialog are reached through dialogs(), so a replacement
 * installed there answers them too. The owner's handle is read at each call, not at construction,
 * so this object can be built before the owner has created its window.
 */
#include "ui/win32/flowwindow.h"

#include "common/errors.h"
#include "common/utf16.h"
#include "common/windowtexts.h"
#include "platform/win/arguments.h"
#include "ui/win32/dialogs.h"
#include "ui/win32/errorbox.h"
#include "ui/win32/form.h"
#include "ui/win32/wintext.h"

namespace cvt::win {

FlowWindow::FlowWindow(const Form& owner, ShowValues showValues)
    : owner_(owner), showValues_(std::move(showValues))
{
}

bool FlowWindow::ask(const std::string& question)
{
    return dialogs().question(owner_.hwnd(), widen(text::ApplicationTitle), widen(question));
}

// The box is owned by whichever window is active, not by owner_.
void FlowWindow::showError(const std::string& message)
{
    showErrorBox(message);
}

void FlowWindow::showNote(const std::string& note)
{
    dialogs().warningBox(owner_.hwnd(), widen(text::ApplicationTitle),
                         withCrLf(errorBoxText(note)));
}

std::optional<std::string> FlowWindow::pickFile(const flows::FileRequest& request)
{
    return askForFile(owner_.hwnd(), openFileRequest(request), request.gamePlaces);
}

void FlowWindow::showValues(const flows::DataFileView& view)
{
    showValues_(view);
}

// The window is kept from input while the run lasts: it works on the same
// file and settings.
flows::ElevatedRun FlowWindow::runAsAdministrator(const std::vector<std::string>& arguments)
{
    const Dialogs::ElevatedRun run =
        dialogs().runElevated(owner_.hwnd(), platform::win::commandLineOf(arguments));
    // Tested before the general case, since a declined prompt also carries a non-zero error.
    if (run.error == ERROR_CANCELLED)
        return {flows::ElevatedRun::Start::Declined};
    if (run.error != 0)
        return {flows::ElevatedRun::Start::Failed, run.error};
    return {flows::ElevatedRun::Start::Ran, 0, run.exitCode};
}

}  // namespace cvt::win
