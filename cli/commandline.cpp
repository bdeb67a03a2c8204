#include "cli/commandline.h"

#include "cli/commands.h"
#include "cli/names.h"
#include "cli/parse.h"
#include "common/errors.h"
#include "common/texts.h"
#include "corvversion.h"
#include "objdata/summary.h"

namespace cvt::cli {

Outcome run(const std::vector<std::string>& args, Console& console, const IniStore& settings)
{
    Outcome outcome;
    Parsed p;
    try {
        p = parse(args);
    } catch (const UsageFailure& f) {
        note(console, f.message);
        line(console, false, f.usage);
        outcome.status = UsageError;
        return outcome;
    }

    try {
        switch (p.command) {
        case Parsed::Command::Help:
            console.out(text::HelpText);
            return outcome;
        case Parsed::Command::Version:
            line(console, true, text::versionLine(CORV_VERSION));
            return outcome;
        case Parsed::Command::Windows:
            if (!p.windowsPath.empty()) {
                // It must be a data file the commands can read, or the
                // windows would come up only to fail. Where nothing is
                // there at all, it was more likely a mistyped command.
                try {
                    checkDataFileReadable(p.windowsPath);
                } catch (const FileError& e) {
                    if (e.code() != filecode::NotFound && e.code() != filecode::InvalidName)
                        throw;
                    note(console, text::unknownCommand(shortened(p.windowsPath)));
                    line(console, false, text::UsageLine);
                    outcome.status = UsageError;
                    return outcome;
                }
                outcome.dataFile = p.windowsPath;
            }
            outcome.startWindows = true;
            return outcome;
        case Parsed::Command::Show:
            outcome.status = runShow(p, console, settings);
            return outcome;
        case Parsed::Command::Set:
            outcome.status = runSet(p, console, settings);
            return outcome;
        case Parsed::Command::Restore:
            if (!p.yes && !console.inputIsTerminal()) {
                note(console, text::RestoreNeedsYes);
                line(console, false, text::RestoreUsage);
                outcome.status = UsageError;
                return outcome;
            }
            outcome.status = runRestore(p, console, settings);
            return outcome;
        }
    } catch (const UserError& e) {
        line(console, false, errorBoxText(e.what()));
        outcome.status = CommandFailed;
    }
    return outcome;
}

}  // namespace cvt::cli
