/*
 * Builds the command line's sentences from the values handed in, without printing them or adding a
 * line end. The usage errors share one helper for the suggested word, and the reports share small
 * helpers that pad names and choose between singular and plural, so related lines stay alike. A
 * null preset name stands for records that differ, and a count of zero is answered before any
 * other value is looked at.
 */
#include "common/clitexts.h"

#include "common/windowtexts.h"

namespace cvt::text {

// The argument is appended directly after the command, so a non-empty one must bring its own
// leading blank.
std::string keepCopyHint(const std::string& fileArgument)
{
    return "to keep the data file as it is now as the copy, run: corvtune keep-copy"
           + fileArgument;
}

std::string cannotWriteOutput(const std::string& reason)
{
    return "cannot write output: " + reason;
}

std::string versionLine(const char* version)
{
    return std::string(ProgramName) + " " + version;
}

namespace {
// Gives the whole tail of the message, colon and question mark included, or an empty string, so
// callers can append it unconditionally.
std::string didYouMean(const std::optional<std::string>& suggestion)
{
    return suggestion ? ": did you mean \"" + *suggestion + "\"?" : "";
}
}  // namespace

std::string unknownCommand(const std::string& what, const std::optional<std::string>& suggestion)
{
    return "\"" + what + "\" is neither a command nor an existing file" + didYouMean(suggestion);
}

std::string notACommand(const std::string& what, const std::optional<std::string>& suggestion)
{
    return "\"" + what + "\" is not a command" + didYouMean(suggestion);
}

std::string unknownOption(const std::string& what, const std::optional<std::string>& suggestion)
{
    return "unknown option \"" + what + "\"" + didYouMean(suggestion);
}

std::string unexpectedArgument(const std::string& what)
{
    return "unexpected argument \"" + what + "\"";
}

std::string optionNeedsValue(const std::string& option)
{
    return "option " + option + " needs a value";
}

std::string optionTakesNoValue(const std::string& option)
{
    return "option " + option + " takes no value";
}

std::string optionGivenTwice(const std::string& option)
{
    return "option " + option + " is given more than once";
}

std::string notAnAssignment(const std::string& what)
{
    return "\"" + what + "\" is not CATEGORY=FEET";
}

// With no near word to offer, the message lists the accepted names instead. That list is written
// out by hand and must follow any change to the categories.
std::string unknownCategory(const std::string& name, const std::optional<std::string>& suggestion)
{
    if (suggestion)
        return "unknown category \"" + name + "\"" + didYouMean(suggestion);
    return "unknown category \"" + name
           + "\": it is one of aircraft, vehicals, air-defenses, ground-forces, buildings, "
             "explosions, smoke, fire";
}

std::string categoryGivenTwice(const std::string& first, const std::string& second)
{
    return "one category is given twice: \"" + first + "\" and \"" + second + "\"";
}

std::string useDone(const std::string& path)
{
    return "The data file is now " + path;
}

// The equals sign is added here, so the name comes without it: "smoke" gives "smoke= needs a
// number of feet".
std::string missingFeet(const std::string& name)
{
    return name + "= needs a number of feet";
}

std::string notFeet(const std::string& assignment)
{
    return "\"" + assignment + "\" is not a whole number of feet";
}

std::string badFlashValue(const std::string& value)
{
    return "--flash is on or off, not \"" + value + "\"";
}

// The bound appears twice, as the limit crossed and as the value taken: "fire=500 is below 1000;
// 1000 is used".
std::string clampedWarning(const std::string& assignment, int32_t bound, bool above)
{
    return assignment + (above ? " is above " : " is below ") + std::to_string(bound) + "; "
           + std::to_string(bound) + " is used";
}

std::string showFlashLine(uint32_t records, const char* presetName)
{
    // Zero records leave no preset to speak of, so the name is ignored.
    if (records == 0)
        return "Impact flashes: no records";
    std::string line = "Impact flashes: " + std::to_string(records)
                       + (records == 1 ? " record, " : " records, ");
    if (presetName)
        return line + (records == 1 ? "with the " : "all with the ") + presetName + " preset";
    // "mixed", as set's report and the documents name it.
    return line + "mixed presets";
}

std::string showCopyValue(const std::string& path, const std::string& what)
{
    return path + " (" + what + ")";
}

std::string showCopyFlashLine(uint32_t records, const char* presetName)
{
    // Drops the first 14 characters, exactly "Impact flashes", and keeps the rest from the colon
    // on. Each line showFlashLine returns must therefore start with those words; if they change,
    // the 14 must change too.
    return "Impact flashes in the copy" + showFlashLine(records, presetName).substr(14);
}

std::string showSavedOptionLine(int32_t value)
{
    const std::string option = std::string("Saved option: \"") + ReduceFlashesItem + "\" ";
    // 0 and 1 are the two states of the option; another number, such as 2, is shown as it is
    // rather than forced into one of them.
    if (value == 0 || value == 1)
        return option + (value == 1 ? "ticked" : "cleared");
    return option + "with the value " + std::to_string(value);
}

namespace {

std::string records(uint32_t count)
{
    return std::to_string(count) + (count == 1 ? " record" : " records");
}

std::string column(const std::string& name)
{
    constexpr size_t Width = 16;  // "impact flashes" and two blanks
    // A name of 16 bytes or more overruns the column but still gets one blank, so it never touches
    // the text after it.
    return name.size() >= Width ? name + " " : name + std::string(Width - name.size(), ' ');
}

std::string fields(size_t count)
{
    return std::to_string(count) + (count == 1 ? " field" : " fields");
}

}  // namespace

std::string rangeChangeLine(const std::string& name, int32_t before, int32_t after,
                            uint32_t count)
{
    // With no records, before and after describe nothing and are left out.
    if (count == 0)
        return column(name) + "no records";
    return column(name) + std::to_string(before) + " -> " + std::to_string(after) + " feet, "
           + records(count);
}

std::string flashChangeLine(const char* before, const char* after, uint32_t count)
{
    if (count == 0)
        return column(FlashesName) + "no records";
    // The null test must come before the conversion, as a std::string cannot be built from a null
    // pointer.
    auto preset = [](const char* p) { return std::string(p ? p : "mixed"); };
    return column(FlashesName) + preset(before) + " -> " + preset(after) + ", " + records(count);
}

std::string copyLine(const std::string& what, const std::string& path, bool keptNow,
                     bool pending)
{
    // Pending wins over keptNow, so a copy that does not exist yet is never called kept.
    return "Copy of " + what + ": " + path
           + (pending ? " (would be kept first)" : keptNow ? " (kept just now)" : "");
}

std::string fieldsChangedLine(size_t count, bool dryRun)
{
    // A dry run gets the same count in other words: 12 gives "12 fields would change" instead of
    // "12 fields changed."
    if (dryRun)
        return "Dry run: " + fields(count) + " would change; nothing was changed.";
    return fields(count) + " changed.";
}

std::string fieldsPutBackLine(size_t count, bool dryRun)
{
    if (dryRun)
        return "Dry run: " + fields(count) + " would be put back; nothing was changed.";
    return fields(count) + " put back.";
}

std::string displayUnreachable(const std::string& display)
{
    return "Cannot show the windows: the display " + display + " cannot be reached.";
}

std::string cannotStartProgram(const std::string& path)
{
    return "Cannot start " + path;
}

}  // namespace cvt::text
