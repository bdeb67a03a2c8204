#include "cli/commandline.h"

#include "cli/commands.h"
#include "cli/names.h"
#include "cli/parse.h"
#include "common/clitexts.h"
#include "common/errors.h"
#include "common/errortexts.h"
#include "common/presettexts.h"
#include "corvversion.h"
#include "objdata/commands.h"
#include "objdata/summary.h"
#include "platform/fileio.h"
#include "platform/otherwriters.h"

namespace cvt::cli {

namespace {

const char* helpOf(Parsed::Command command)
{
    switch (command) {
    case Parsed::Command::Use:
        return text::UseHelp;
    case Parsed::Command::Show:
        return text::ShowHelp;
    case Parsed::Command::Set:
        return text::SetHelp;
    case Parsed::Command::Restore:
        return text::RestoreHelp;
    case Parsed::Command::KeepCopy:
        return text::KeepCopyHelp;
    case Parsed::Command::Help:
        return text::HelpHelp;
    case Parsed::Command::Preset:
        return text::PresetHelp;
    default:
        return text::HelpText;
    }
}

void usageFailure(Console& console, const std::string& message, const char* usage)
{
    note(console, message);
    line(console, false, usage);
}

// After a change went through: a game already running read its values when
// it started, and keeps them until it starts again.
void noteIfInUse(Console& console, const std::string& dataFile)
{
    if (platform::anotherProcessWrites(dataFile))
        note(console, printable(dataFile) + ": " + errorBoxText(text::SavedWhileInUse));
}

}  // namespace

namespace {

Outcome runCommand(const std::vector<std::string>& args, Console& console,
                   const IniStore& settings)
{
    Outcome outcome;
    Parsed p;
    try {
        p = parse(args);
    } catch (const UsageFailure& f) {
        usageFailure(console, f.message, f.usage);
        outcome.status = UsageError;
        return outcome;
    }

    // The file a failure is about, named in its message as other programs
    // do ("corvtune: PATH: File not found."); the windows' boxes keep their
    // own texts.
    std::string subject;
    try {
        switch (p.command) {
        case Parsed::Command::Help:
            console.out(helpOf(p.helpOf));
            return outcome;
        case Parsed::Command::Version:
            line(console, true, text::versionLine(CORV_VERSION));
            return outcome;
        case Parsed::Command::Windows:
            if (!p.path.empty()) {
                // It must be a data file the commands can read, or the
                // windows would come up only to fail. Where nothing is
                // there at all, it was more likely a mistyped command.
                subject = p.path;
                try {
                    subject = platform::absolutePath(p.path);
                    checkDataFileReadable(p.path);
                } catch (const FileError& e) {
                    if (e.code() != filecode::NotFound && e.code() != filecode::InvalidName)
                        throw;
                    usageFailure(
                        console,
                        text::unknownCommand(shown(p.path), nearestName(p.path, commandNames())),
                        text::UsageLine);
                    outcome.status = UsageError;
                    return outcome;
                }
                outcome.dataFile = p.path;
            }
            outcome.startWindows = true;
            return outcome;
        case Parsed::Command::Use:
            subject = p.path;
            subject = platform::absolutePath(p.path);
            runUse(subject, console, settings);
            return outcome;
        case Parsed::Command::Show:
            outcome.status = runShow(p, dataFileFor(p.file, settings, subject), console, settings);
            return outcome;
        case Parsed::Command::Set:
            outcome.status = runSet(p, dataFileFor(p.file, settings, subject), console, settings);
            if (outcome.status == Success && !p.dryRun)
                noteIfInUse(console, subject);
            return outcome;
        case Parsed::Command::Restore:
            if (!p.yes && !p.dryRun && !console.inputIsTerminal()) {
                usageFailure(console, text::RestoreNeedsYes, text::RestoreUsage);
                outcome.status = UsageError;
                return outcome;
            }
            outcome.status =
                runRestore(p, dataFileFor(p.file, settings, subject), console, settings);
            if (outcome.status == Success && !p.dryRun)
                noteIfInUse(console, subject);
            return outcome;
        case Parsed::Command::KeepCopy:
            outcome.status =
                runKeepCopy(p, dataFileFor(p.file, settings, subject), console, settings);
            return outcome;
        case Parsed::Command::Preset:
            outcome.status = runPreset(p, console, settings);
            return outcome;
        }
    } catch (const FileError& e) {
        note(console, (subject.empty() ? "" : printable(subject) + ": ")
                          + printable(errorBoxText(e.what())));
        outcome.status = CommandFailed;
    } catch (const NoCopyKept& e) {
        note(console, printable(errorBoxText(e.what())));
        // Only set takes --no-backup; keep-copy has nothing to go on without.
        if (p.command == Parsed::Command::Set)
            note(console, text::NoBackupHint);
        outcome.status = CommandFailed;
    } catch (const UserError& e) {
        note(console, printable(errorBoxText(e.what())));
        outcome.status = CommandFailed;
    } catch (const std::bad_alloc&) {
        note(console, errorBoxText(text::OutOfMemory));
        outcome.status = CommandFailed;
    } catch (const std::exception& e) {
        // Not one of ours: still a failure with its reason, never an abort.
        note(console, printable(errorBoxText(e.what()[0] ? e.what() : text::UnexpectedError)));
        outcome.status = CommandFailed;
    }
    return outcome;
}

}  // namespace

Outcome run(const std::vector<std::string>& args, Console& console, const IniStore& settings)
{
    Outcome outcome = runCommand(args, console, settings);
    // What could not be written is a failure, whatever the command did: a
    // script must not take a cut-short report for a whole one.
    if (const auto failure = console.writeFailure()) {
        note(console, text::cannotWriteOutput(printable(*failure)));
        outcome.status = CommandFailed;
        outcome.startWindows = false;
    }
    return outcome;
}

}  // namespace cvt::cli
