#include "cli/commands.h"

#include "cli/commandline.h"
#include "cli/jsonview.h"
#include "cli/names.h"
#include "cli/textview.h"
#include "common/errors.h"
#include "common/texts.h"
#include "objdata/commands.h"
#include "objdata/datafilelocation.h"
#include "objdata/resemblance.h"
#include "objdata/startvalues.h"
#include "objdata/summary.h"
#include "platform/fileio.h"

#include <algorithm>

namespace cvt::cli {

std::string dataFileFor(const std::optional<std::string>& given, const IniStore& settings,
                        std::string& subject)
{
    if (given) {
        subject = *given;
        subject = platform::absolutePath(*given);
    } else {
        subject = settings.readString(keys::Section, keys::StartDir, "");
        if (subject.empty())
            throw UserError(text::NoRememberedDataFile);
    }
    subject = dataFileToEdit(subject);
    return subject;
}

void runUse(const std::string& path, Console& console, const IniStore& settings)
{
    // What the windows would take: a data file the commands can read,
    // remembered as a pick is.
    checkDataFileReadable(path);
    const auto chosen = chooseDataFile(settings, [&] { return std::optional<std::string>(path); });
    line(console, true, text::useDone(printable(chosen.value_or(path))));
}

int runShow(const Parsed& p, const std::string& dataFile, Console& console,
            const IniStore& settings)
{
    const DataFileSummary summary = readDataFileSummary(dataFile);
    if (const auto reason = readUnlikeDataFile(dataFile))
        note(console, text::unlikeDataFileWarning(printable(dataFile), *reason));
    console.out(p.json ? showJson(dataFile, settings.fileName(), summary)
                       : showText(dataFile, settings.fileName(), summary));
    return Success;
}

int runSet(const Parsed& p, const std::string& dataFile, Console& console,
           const IniStore& settings)
{
    // Warnings come before the work, so a failure is the last line.
    for (const Assignment& a : p.assignments)
        if (a.warning)
            note(console, *a.warning);
    if (p.assignments.empty() && p.flash) {
        // --flash alone: what ticking or clearing the window's option
        // does, the impact flashes and nothing else.
        applyFlashOption(dataFile, *p.flash, settings, {.withoutCopy = p.noBackup});
        return Success;
    }
    // What the main window shows on this file: its fields bring the
    // values into their bounds.
    StartValues values = startValues(dataFile, settings);
    for (int32_t& range : values.ranges)
        range = std::clamp(range, RangeMinimum, RangeMaximum);
    for (const Assignment& a : p.assignments)
        values.ranges[a.category] = a.feet;
    if (p.flash)
        values.option = *p.flash;
    saveRanges(dataFile, values.ranges, values.option, settings, {.withoutCopy = p.noBackup});
    return Success;
}

int runRestore(const Parsed& p, const std::string& dataFile, Console& console,
               const IniStore& settings)
{
    if (!p.yes) {
        console.err(std::string(text::RestoreQuestion) + text::RestoreQuestionSuffix);
        const std::string answer = lowerAscii(console.readLine().value_or(""));
        if (answer != "y" && answer != "yes") {
            line(console, false, text::RestoreDeclined);
            return CommandFailed;
        }
    }
    restoreDataFile(dataFile, settings);
    return Success;
}

}  // namespace cvt::cli
