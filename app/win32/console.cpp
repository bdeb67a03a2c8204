// corvtune.com, the console twin of corvtune.exe. Windows gives a program of
// the windows subsystem no console: started from cmd.exe or PowerShell it
// returns at once, its output lost and its exit status unseen. This one is a
// console program, and cmd.exe runs "corvtune" as corvtune.com before
// corvtune.exe (PATHEXT lists .COM first), so from a console the commands
// print there and the shell gets their exit status. Asked for the windows,
// it starts corvtune.exe beside it and returns, as cmd.exe does for any
// windows program; double-clicking corvtune.exe never involves it.

#include "cli/commandline.h"
#include "common/texts.h"
#include "platform/console.h"
#include "platform/fileio.h"
#include "common/utf16.h"

#include <windows.h>

#include <string>

namespace {

// One argument quoted so that the program's CommandLineToArgvW reads it
// back unchanged: backslashes before a quote, or before the closing quote,
// are doubled.
std::wstring quotedArgument(const std::wstring& arg)
{
    std::wstring out = L"\"";
    size_t backslashes = 0;
    for (wchar_t c : arg) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        out += c;
    }
    out.append(backslashes * 2, L'\\');
    return out + L"\"";
}

int startWindows(const std::string& dataFile, cvt::cli::Console& console)
{
    const std::string program = cvt::platform::executableDirectory() + "corvtune.exe";
    std::wstring commandLine = quotedArgument(cvt::widen(program));
    if (!dataFile.empty())
        commandLine += L" " + quotedArgument(cvt::widen(dataFile));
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
    const cvt::cli::Outcome outcome =
        cvt::cli::run(cvt::platform::commandLineArguments(0, nullptr), console, cvt::IniStore());
    if (!outcome.startWindows)
        return outcome.status;
    return startWindows(outcome.dataFile, console);
}
