/*
 * Runs a file command here first and, when it fails for want of rights, offers to repeat it in an
 * elevated run of this program. The platform code decides from the error code and the file's facts
 * whether to offer. If it does, the error box, the question and the elevated run follow in that
 * order, and the run's exit code becomes the result or a UserError.
 */
#include "ui/win32/elevation.h"

#include "cli/commandline.h"
#include "common/errors.h"
#include "common/errortexts.h"
#include "common/utf16.h"
#include "common/windowtexts.h"
#include "platform/win/arguments.h"
#include "ui/win32/dialogs.h"
#include "ui/win32/errorbox.h"

namespace cvt::win {

namespace {

std::function<platform::ElevationFacts(const std::string&)> factsForTests;

platform::ElevationFacts factsFor(const std::string& dataFile)
{
    return factsForTests ? factsForTests(dataFile) : platform::elevationFacts(dataFile);
}

}  // namespace

void setElevationFactsForTests(std::function<platform::ElevationFacts(const std::string&)> facts)
{
    factsForTests = std::move(facts);
}

bool runOrElevate(HWND owner, const std::string& dataFile, const std::function<void()>& command,
                  const std::vector<std::string>& arguments)
{
    try {
        command();
        return true;
    } catch (const FileError& e) {
        // Rethrown unchanged when elevation is not offered, so the caller gets the original error;
        // exceptions other than FileError never enter this handler.
        if (!platform::offerElevation(e.code(), factsFor(dataFile)))
            throw;
        showErrorBox(e.what());
    }
    if (!dialogs().question(owner, widen(text::ApplicationTitle), widen(text::ElevationQuestion)))
        return false;
    const Dialogs::ElevatedRun run =
        dialogs().runElevated(owner, platform::win::commandLineOf(arguments));
    // A declined prompt is also a non-zero error, so it is tested before the general failure.
    if (run.error == ERROR_CANCELLED)
        throw UserError(text::ElevationCancelled);
    if (run.error != 0)
        throw UserError(text::elevationFailed(run.error));
    switch (run.exitCode) {
    case cli::Success:
        return true;
    case cli::CommandFailed:
    case cli::UsageError:
        return false;  // it has said why in a box of its own
    default:
        throw UserError(text::elevatedRunStopped(run.exitCode));
    }
}

}  // namespace cvt::win
