// corvtune on Linux: the command line, with no toolkit in it. A command
// that shows no window never loads Qt and the windowing libraries it drags
// in (about fifty shared libraries, most of the time and memory of a short
// command). Asked for the windows, it hands over to the windowed program,
// corvtune-gui, by exec: the same process, so its id, its exit status and
// the desktop's start-up notification carry over, and the windows start as
// fast as if they had been started directly.
//
// The windowed program is looked for beside this one (the build folder, a
// copy of both in a folder of one's own), then in the install prefix's
// libexec folder (the package, the bundle). It is told the settings file
// this program chose: its own folder is not the one that decides where a
// portable copy keeps its settings.

#include "cli/commandline.h"
#include "common/clitexts.h"
#include "platform/console.h"
#include "platform/fileio.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#ifndef CORV_GUI_RELATIVE_DIR
#error "CORV_GUI_RELATIVE_DIR: the windowed program's folder relative to this one's"
#endif

namespace {

constexpr const char* GuiName = "corvtune-gui";

int startWindows(const char* argv0, const cvt::cli::Outcome& outcome, const cvt::IniStore& settings,
                 cvt::cli::Console& console)
{
    const std::filesystem::path here = cvt::platform::executableDirectory();
    const std::string candidates[] = {
        (here / GuiName).string(),
        (here / CORV_GUI_RELATIVE_DIR / GuiName).lexically_normal().string()};
    std::string program = candidates[1];
    for (const std::string& candidate : candidates) {
        if (::access(candidate.c_str(), X_OK) == 0) {
            program = candidate;
            break;
        }
    }
    // Our own name stays argv[0]: the toolkit names the windows' class
    // after it, which docks and the desktop entry match.
    std::vector<const char*> args{argv0, "--settings", settings.fileName().c_str()};
    if (!outcome.dataFile.empty())
        args.insert(args.end(), {"--", outcome.dataFile.c_str()});
    args.push_back(nullptr);
    ::execv(program.c_str(), const_cast<char* const*>(args.data()));
    const int error = errno;
    console.err(cvt::text::cannotStartProgram(program) + ": " + std::strerror(error) + "\n");
    return cvt::cli::CommandFailed;
}

}  // namespace

int main(int argc, char** argv)
{
    cvt::cli::StandardConsole console;
    const cvt::IniStore settings;
    const cvt::cli::Outcome outcome =
        cvt::cli::run(cvt::platform::commandLineArguments(argc, argv), console, settings);
    if (!outcome.startWindows)
        return outcome.status;
    return startWindows(argc > 0 ? argv[0] : "corvtune", outcome, settings, console);
}
