// corvtune.exe: the splash, then the welcome window, then the main window;
// the program ends when termination is requested. With arguments it runs
// the command line first: `corvtune.exe PATH` starts the windows on that
// data file, and a command runs without any window. From a console,
// corvtune.com (console.cpp) is the one to run.

#include "app/win32/desktop.h"
#include "cli/commandline.h"
#include "common/clitexts.h"
#include "common/errors.h"
#include "common/errortexts.h"
#include "common/utf16.h"
#include "common/windowtexts.h"
#include "objdata/datafilelocation.h"
#include "platform/console.h"
#include "ui/win32/application.h"
#include "ui/win32/startup.h"

#include <windows.h>

#include <new>
#include <string>

namespace {

// A program of the windows subsystem has standard streams only when whoever
// started it handed some over (a pipe, a file). Where it has none, what a
// command would have written is shown in one message box at its end, so a
// shortcut or an elevated run still tells its result.
class BoxConsole : public cvt::cli::StandardConsole {
public:
    void out(std::string_view text) override { write(cvt::platform::Stream::Out, text); }
    void err(std::string_view text) override { write(cvt::platform::Stream::Err, text); }

    void finish(int status)
    {
        while (!held_.empty() && held_.back() == '\n')
            held_.pop_back();
        if (held_.empty())
            return;
        ::MessageBoxW(nullptr, cvt::widen(held_).c_str(),
                      cvt::widen(cvt::text::ApplicationTitle).c_str(),
                      MB_OK | MB_SETFOREGROUND
                          | (status == cvt::cli::Success ? MB_ICONINFORMATION : MB_ICONERROR));
    }

private:
    void write(cvt::platform::Stream stream, std::string_view text)
    {
        if (cvt::platform::streamAvailable(stream))
            writeTo(stream, text);
        else
            held_ += text;
    }
    std::string held_;
};

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int)
{
    BoxConsole console;
    // Nothing thrown leaves the program: what the windows' own error box
    // did not take (a failed start) is told like a command's failure.
    try {
        const auto args = cvt::platform::commandLineArguments(0, nullptr);
        if (!args.empty()) {
            const cvt::cli::Outcome outcome = cvt::cli::run(args, console, cvt::IniStore());
            if (!outcome.startWindows) {
                console.finish(outcome.status);
                return outcome.status;
            }
            cvt::setCommandLineDataFile(outcome.dataFile);
        }
        if (!cvt::app::desktopUsable()) {
            // Said where there is a stream; a box would not be seen either.
            console.err(std::string(cvt::text::NoDesktop) + "\n");
            return cvt::cli::CommandFailed;
        }
        cvt::win::initApplication(instance);
        cvt::win::Windows windows = cvt::win::createWindows();
        return cvt::win::runMessageLoop();
    } catch (const std::bad_alloc&) {
        console.err(cvt::errorBoxText(cvt::text::OutOfMemory) + "\n");
    } catch (const std::exception& e) {
        console.err(cvt::errorBoxText(e.what()[0] ? e.what() : cvt::text::UnexpectedError) + "\n");
    }
    console.finish(cvt::cli::CommandFailed);
    return cvt::cli::CommandFailed;
}
