// corvtune: a command from the command line, or the windows: the splash,
// then the welcome window, then the main window; the program ends when
// termination is requested.

#include "app/qt/display.h"
#include "app/qt/startup.h"
#include "app/qt/waylandseat.h"
#include "cli/commandline.h"
#include "objdata/datafilelocation.h"
#include "platform/console.h"
#include "ui/qt/application.h"

#include <cstdlib>
#include <memory>

int main(int argc, char** argv)
{
    // The commands need no display: nothing of the toolkit runs before
    // the command line has had its turn.
    cvt::cli::StandardConsole console;
    const cvt::cli::Outcome outcome = cvt::cli::run(
        cvt::platform::commandLineArguments(argc, argv), console, cvt::IniStore());
    if (!outcome.startWindows)
        return outcome.status;
    if (const auto missing = cvt::app::missingDisplay(
            std::getenv("QT_QPA_PLATFORM"), std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"),
            std::getenv("WAYLAND_SOCKET"))) {
        console.err(*missing + "\n");
        return cvt::cli::CommandFailed;
    }
    cvt::setCommandLineDataFile(outcome.dataFile);

    // The toolkit sees the program's name alone: the arguments were ours.
    int qtArgc = 1;
    std::unique_ptr<cvt::ui::Application> app;
    cvt::app::guardAgainstSeatlessWayland();
    cvt::app::startOnDisplay([&] { app = std::make_unique<cvt::ui::Application>(qtArgc, argv); });
    cvt::app::configureApplication(*app);
    cvt::app::Windows windows = cvt::app::createWindows();
    return cvt::ui::Application::exec();
}
