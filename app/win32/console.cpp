// corvtune.com, the console twin of corvtune.exe. Windows gives a program of
// the windows subsystem no console: started from cmd.exe or PowerShell it
// returns at once, its output lost and its exit status unseen. This one is a
// console program, and cmd.exe runs "corvtune" as corvtune.com before
// corvtune.exe (PATHEXT lists .COM first), so from a console the commands
// print there and the shell gets their exit status. Asked for the windows,
// it starts corvtune.exe beside it and returns, as cmd.exe does for any
// windows program; double-clicking corvtune.exe never involves it.

#include "app/win32/desktop.h"
#include "cli/commandline.h"
#include "common/clitexts.h"
#include "common/errors.h"
#include "common/errortexts.h"
#include "common/utf16.h"
#include "platform/console.h"
#include "platform/fileio.h"
#include "platform/win/arguments.h"

#include <windows.h>

#include <new>
#include <string>
#include <vector>

namespace {

int startWindows(const std::string& dataFile, cvt::cli::Console& console)
{
    const std::string program = cvt::platform::executableDirectory() + "corvtune.exe";
    std::vector<std::string> args{program};
    if (!dataFile.empty())
        args.push_back(dataFile);
    std::wstring commandLine = cvt::platform::win::commandLineOf(args);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!::CreateProcessW(cvt::widen(program).c_str(), commandLine.data(), nullptr, nullptr,
                          FALSE, 0, nullptr, nullptr, &startup, &process)) {
        console.err(cvt::text::cannotStartProgram(program) + "\n");
        return cvt::cli::CommandFailed;
    }
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    return cvt::cli::Success;
}

}  // namespace

int wmain()
{
    cvt::cli::StandardConsole console;
    try {
        const cvt::cli::Outcome outcome = cvt::cli::run(
            cvt::platform::commandLineArguments(0, nullptr), console, cvt::IniStore());
        if (!outcome.startWindows)
            return outcome.status;
        // Said here, where the console sees it and gets the exit status,
        // rather than by corvtune.exe after the prompt has come back.
        if (!cvt::app::desktopUsable()) {
            console.err(std::string(cvt::text::NoDesktop) + "\n");
            return cvt::cli::CommandFailed;
        }
        return startWindows(outcome.dataFile, console);
    } catch (const std::bad_alloc&) {
        console.err(cvt::errorBoxText(cvt::text::OutOfMemory) + "\n");
    } catch (const std::exception& e) {
        console.err(cvt::errorBoxText(e.what()[0] ? e.what() : cvt::text::UnexpectedError) + "\n");
    }
    return cvt::cli::CommandFailed;
}
