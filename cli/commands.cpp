#include "cli/commands.h"

#include "cli/commandline.h"
#include "cli/jsonview.h"
#include "cli/names.h"
#include "cli/textview.h"
#include "common/errors.h"
#include "common/texts.h"
#include "objdata/commands.h"
#include "objdata/datafilelocation.h"
#include "objdata/startvalues.h"
#include "objdata/summary.h"
#include "platform/fileio.h"

#include <algorithm>

namespace cvt::cli {

namespace {

// The data file a command works on: the one named, else the remembered one.
std::string dataFileFor(const std::optional<std::string>& given, const IniStore& settings)
{
    if (given)
        return dataFileToEdit(platform::absolutePath(*given));
    std::string remembered = settings.readString(keys::Section, keys::StartDir, "");
    if (remembered.empty())
        throw UserError(text::NoRememberedDataFile);
    return dataFileToEdit(remembered);
}

// What the main window's Save does, from the values it would show.
void saveAsTheWindowWould(const Parsed& p, const IniStore& settings)
{
    const std::string path = dataFileFor(p.file, settings);
    // What the main window shows on this file: its fields bring the
    // values into their bounds.
    StartValues values = startValues(path, settings);
    for (int32_t& range : values.ranges)
        range = std::clamp(range, RangeMinimum, RangeMaximum);
    for (const Assignment& a : p.assignments)
        values.ranges[a.category] = a.feet;
    if (p.flash)
        values.option = *p.flash;
    saveRanges(path, values.ranges, values.option, settings);
}

}  // namespace

int runShow(const Parsed& p, Console& console, const IniStore& settings)
{
    const std::string path = dataFileFor(p.file, settings);
    const DataFileSummary summary = readDataFileSummary(path);
    console.out(p.json ? showJson(path, settings.fileName(), summary)
                       : showText(path, settings.fileName(), summary));
    return Success;
}

int runSet(const Parsed& p, Console& console, const IniStore& settings)
{
    // Warnings come before the work, so a failure is the last line.
    for (const Assignment& a : p.assignments)
        if (a.warning)
            note(console, *a.warning);
    if (p.assignments.empty() && p.flash) {
        // --flash alone: what ticking or clearing the window's option
        // does, the impact flashes and nothing else.
        applyFlashOption(dataFileFor(p.file, settings), *p.flash, settings);
        return Success;
    }
    saveAsTheWindowWould(p, settings);
    return Success;
}

int runRestore(const Parsed& p, Console& console, const IniStore& settings)
{
    const std::string path = dataFileFor(p.file, settings);
    if (!p.yes) {
        console.err(std::string(text::RestoreQuestion) + text::RestoreQuestionSuffix);
        const std::string answer = lowerAscii(console.readLine().value_or(""));
        if (answer != "y" && answer != "yes") {
            line(console, false, text::RestoreDeclined);
            return CommandFailed;
        }
    }
    restoreDataFile(path, settings);
    return Success;
}

}  // namespace cvt::cli
