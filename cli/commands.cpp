/*
 * Carries out the use, show, set, restore and keep-copy commands on a data file and turns their
 * outcome into an exit status. The caller resolves the path first, through dataFileFor, and passes
 * it to the run function, which calls the core and prints what comes back as text or JSON. Results
 * go to stdout, while notes and questions go to stderr, so a script reading the output gets the
 * report alone. Core errors mostly pass through to the caller, which words them with the path left
 * in subject.
 */
#include "cli/commands.h"

#include "cli/commandline.h"
#include "cli/jsonview.h"
#include "cli/names.h"
#include "cli/report.h"
#include "cli/textview.h"
#include "common/clitexts.h"
#include "common/errors.h"
#include "common/errortexts.h"
#include "objdata/commands.h"
#include "objdata/datafilelocation.h"
#include "objdata/presets.h"
#include "objdata/startvalues.h"
#include "objdata/summary.h"
#include "platform/fileio.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace cvt::cli {

std::string dataFileFor(const std::optional<std::string>& given, const IniStore& settings,
                        std::string& subject)
{
    if (given) {
        // Set before absolutePath runs, so that if it throws, the message names the file as typed.
        subject = *given;
        subject = platform::absolutePath(*given);
    } else {
        subject = settings.readString(keys::Section, keys::StartDir, "");
        if (subject.empty())
            throw UserError(text::NoRememberedDataFile);
    }
    // If dataFileToEdit throws, the assignment does not happen and subject still names the path it
    // was given.
    subject = dataFileToEdit(subject);
    return subject;
}

void runUse(const std::string& path, Console& console, const IniStore& settings)
{
    // What the windows would take: a data file the commands can read,
    // remembered as a pick is.
    checkDataFileReadable(path);
    // The callback answers with the path already given, so nobody is asked for one here.
    const auto chosen = chooseDataFile(settings, [&] { return std::optional<std::string>(path); });
    line(console, true, text::useDone(printable(chosen.value_or(path))));
}

namespace {

// The report on stdout, as text or JSON; nothing with --quiet.
void report(const Parsed& p, Console& console, const ChangeReport& r)
{
    if (!p.quiet)
        console.out(p.json ? changeJson(r) : changeText(r));
}

// The --file the player gave, to repeat in a hint: quoted for the shell
// where it needs quotes, as typed otherwise.
std::string fileArgument(const Parsed& p)
{
    // Without --file the hinted command finds the remembered file by itself, as this one did.
    if (!p.file)
        return {};
    const std::string& f = *p.file;
#ifdef _WIN32
    // The backslash is plain only here; a POSIX shell would take it as an escape.
    constexpr std::string_view Plain = "/\\._-+,:@";
#else
    constexpr std::string_view Plain = "/._-+,:@";
#endif
    // all_of is true for an empty string, so emptiness is tested apart: an empty name needs quotes
    // to remain an argument. The cast keeps negative char values out of isalnum, which is
    // undefined for them.
    const bool plain = !f.empty() && std::all_of(f.begin(), f.end(), [&](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || Plain.find(c) != std::string_view::npos;
    });
    if (plain)
        return " --file " + printable(f);
#ifdef _WIN32
    return " --file \"" + printable(f) + "\"";
#else
    // Inside single quotes a POSIX shell treats only the quote itself as special. Each one closes
    // the string, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
    std::string quoted = "'";
    for (const char c : f)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return " --file " + printable(quoted + "'");
#endif
}

// A question on the terminal; true for y or yes.
bool confirmed(Console& console, const std::string& question)
{
    console.err(question + text::RestoreQuestionSuffix);
    // End of input gives an empty answer, which counts as no.
    const std::string answer = lowerAscii(console.readLine().value_or(""));
    return answer == "y" || answer == "yes";
}

}  // namespace

int runShow(const Parsed& p, const std::string& dataFile, Console& console,
            const IniStore& settings)
{
    DataFileLook look = readDataFileLook(dataFile);
    ShowReport r{dataFile, settings.fileName(), look.summary, {}, {}, {}};
    if (look.unlike)
        note(console, text::unlikeDataFileWarning(printable(dataFile), *look.unlike));
    r.copy = findCopy(dataFile, settings);
    if (r.copy) {
        // When the copy can't be read, copySummary stays empty and the JSON report gives the
        // copy's values as null.
        try {
            r.copySummary = readDataFileSummary(r.copy->path);
        } catch (const UserError&) {
            // Restore says what is wrong with it; show has the rest to tell.
        }
    }
    r.saved = savedValues(dataFile, settings);
    console.out(p.json ? showJson(r) : showText(r));
    return Success;
}

int runSet(const Parsed& p, const std::string& dataFile, Console& console,
           const IniStore& settings)
{
    // Warnings come before the work, so a failure is the last line.
    for (const Assignment& a : p.assignments)
        if (a.warning)
            note(console, *a.warning);
    ValuesToSet values;
    for (const Assignment& a : p.assignments)
        values.ranges[a.category] = a.feet;
    values.option = p.flash;
    const ChangeOptions options{.withoutCopy = p.noBackup, .dryRun = p.dryRun};
    // Ranges and flashes given beside a preset go into the same call as the preset, not into a
    // second change.
    const CommandResult result =
        p.preset ? applyPreset(dataFile, *p.preset, values,
                               presetsFilePath(settings.folder()), settings, options)
                 : setValues(dataFile, values, settings, options);
    if (result.copyRenewed && !p.dryRun)
        note(console, text::CopyRenewedNote);
    report(p, console, {ChangeReport::Command::Set, dataFile, result, p.dryRun});
    return Success;
}

int runRestore(const Parsed& p, const std::string& dataFile, Console& console,
               const IniStore& settings)
{
    // With no copy there is nothing to ask.
    const CopyInfo copy = copyToRestore(dataFile, settings);
    if (!p.yes && !p.dryRun
        && !confirmed(console, copy.origin == CopyOrigin::GameOwn
                                   ? std::string(text::RestoreQuestion)
                                   : text::restoreAsFoundQuestion(copy.foundOn))) {
        line(console, false, text::RestoreDeclined);
        // Declining is not Success, so the caller skips its check for a running game.
        return CommandFailed;
    }
    CommandResult result;
    try {
        // Caught here and not in the caller because the keep-copy hint repeats the --file argument
        // from p.
        result = restoreDataFile(dataFile, settings, {.dryRun = p.dryRun});
    } catch (const CopyDoesNotFit& e) {
        note(console, printable(errorBoxText(e.what())));
        note(console, text::keepCopyHint(fileArgument(p)));
        return CommandFailed;
    }
    report(p, console, {ChangeReport::Command::Restore, dataFile, result, p.dryRun});
    return Success;
}

int runKeepCopy(const Parsed& p, const std::string& dataFile, Console& console,
                const IniStore& settings)
{
    // Looked up before keepNewCopy, since afterwards a copy just made would look like one being
    // replaced.
    const bool replaces = findCopy(dataFile, settings).has_value();
    // Must come before confirmed, which would otherwise read its answer from piped input. A first
    // copy replaces nothing and needs neither --yes nor a terminal.
    if (replaces && !p.yes && !console.inputIsTerminal()) {
        note(console, text::KeepCopyNeedsYes);
        line(console, false, text::KeepCopyUsage);
        return UsageError;
    }
    if (replaces && !p.yes && !confirmed(console, text::ReplaceCopyQuestion)) {
        line(console, false, text::KeepCopyDeclined);
        return CommandFailed;
    }
    CommandResult result;
    result.copy = keepNewCopy(dataFile, settings);
    if (!result.copy->keptNow)
        note(console, text::KeepCopyNothingToDo);
    report(p, console, {ChangeReport::Command::KeepCopy, dataFile, result, false});
    return Success;
}

}  // namespace cvt::cli
