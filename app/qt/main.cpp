// corvtune-gui: the windows: the splash, then the welcome window, then the
// main window; the program ends when termination is requested. corvtune,
// the command line, hands over to it by exec once the arguments ask for the
// windows:
//
//   corvtune-gui [--settings FILE] [-- DATAFILE]
//
// FILE is the settings file corvtune chose (without it, the one beside
// this program or the user's, by the same rule); DATAFILE, the data file
// named on corvtune's command line and already checked there.

#include "app/qt/display.h"
#include "app/qt/startup.h"
#include "app/qt/waylandseat.h"
#include "objdata/datafilelocation.h"
#include "platform/console.h"
#include "settings/cvtkini.h"
#include "ui/qt/application.h"

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace {

struct Arguments {
    std::optional<std::string> settings;
    std::string dataFile;
};

std::optional<Arguments> parse(int argc, char** argv)
{
    Arguments a;
    int i = 1;
    if (i + 1 < argc && std::string_view(argv[i]) == "--settings") {
        a.settings = argv[i + 1];
        i += 2;
    }
    if (i + 1 < argc && std::string_view(argv[i]) == "--") {
        a.dataFile = argv[i + 1];
        i += 2;
    }
    if (i != argc)
        return std::nullopt;
    return a;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::optional<Arguments> args = parse(argc, argv);
    if (!args) {
        cvt::platform::writeStream(cvt::platform::Stream::Err,
                                   "Usage: corvtune-gui [--settings FILE] [-- DATAFILE]\n"
                                   "It is started by corvtune; run corvtune instead.\n");
        return 2;
    }
    if (const auto missing = cvt::app::missingDisplay(
            std::getenv("QT_QPA_PLATFORM"), std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"),
            std::getenv("WAYLAND_SOCKET"))) {
        cvt::platform::writeStream(cvt::platform::Stream::Err, *missing + "\n");
        return 1;
    }
    cvt::setCommandLineDataFile(args->dataFile);

    // The toolkit sees the program's name alone: the arguments were ours.
    int qtArgc = 1;
    std::unique_ptr<cvt::ui::Application> app;
    cvt::app::guardAgainstSeatlessWayland();
    cvt::app::startOnDisplay([&] { app = std::make_unique<cvt::ui::Application>(qtArgc, argv); });
    cvt::app::configureApplication(*app);
    cvt::app::Windows windows = cvt::app::createWindows(
        args->settings ? cvt::IniStore(*args->settings, true) : cvt::IniStore());
    return cvt::ui::Application::exec();
}
