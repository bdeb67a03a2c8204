#include "cli/commandline.h"

#include "common/errors.h"
#include "common/texts.h"
#include "common/utf16.h"
#include "corvversion.h"
#include "objdata/categories.h"
#include "objdata/commands.h"
#include "objdata/datafilelocation.h"
#include "objdata/startvalues.h"
#include "objdata/summary.h"
#include "platform/console.h"
#include "platform/fileio.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>

namespace cvt::cli {

void StandardConsole::out(std::string_view text)
{
    platform::writeStream(platform::Stream::Out, text);
}

void StandardConsole::err(std::string_view text)
{
    platform::writeStream(platform::Stream::Err, text);
}

bool StandardConsole::inputIsTerminal()
{
    return platform::inputIsTerminal();
}

std::optional<std::string> StandardConsole::readLine()
{
    return platform::readInputLine();
}

std::string categoryName(size_t index)
{
    std::string name = Categories[index].label;
    for (char& c : name) {
        if (c == ' ')
            c = '-';
        else if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return name;
}

namespace {

// The help text names the fields' bounds.
static_assert(RangeMinimum == 1000 && RangeMaximum == 40000);

// An argument quoted back in a message: a very long one is cut short, so
// the message stays one readable line.
std::string shortened(const std::string& argument)
{
    constexpr size_t Longest = 60;
    if (argument.size() <= Longest)
        return argument;
    // Never cut inside a UTF-8 sequence.
    size_t cut = Longest;
    while (cut > 0 && (static_cast<unsigned char>(argument[cut]) & 0xC0) == 0x80)
        --cut;
    return argument.substr(0, cut) + "...";
}

std::string lowerAscii(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// A usage error: what is wrong, then the usage line of the command.
struct UsageFailure {
    std::string message;
    const char* usage;
};

std::optional<size_t> findCategory(const std::string& name)
{
    const std::string lower = lowerAscii(name);
    for (size_t i = 0; i < CategoryCount; ++i)
        if (lower == categoryName(i) || lower == Categories[i].settingsKey)
            return i;
    return std::nullopt;
}

// A whole number in decimal, sign allowed, as the range fields accept
// typing; anything else is nothing. Saturates far outside the bounds, so a
// number of any length is still a number.
std::optional<int64_t> wholeNumber(const std::string& text)
{
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    if (i == text.size())
        return std::nullopt;
    int64_t value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
        value = std::min<int64_t>(value * 10 + (text[i] - '0'), int64_t{1} << 40);
    }
    return negative ? -value : value;
}

struct Assignment {
    size_t category;
    int32_t feet;
    std::optional<std::string> warning;
};

Assignment parseAssignment(const std::string& arg)
{
    const size_t eq = arg.find('=');
    if (eq == std::string::npos)
        throw UsageFailure{text::notAnAssignment(shortened(arg)), text::SetUsage};
    const std::string name = arg.substr(0, eq);
    const std::string value = arg.substr(eq + 1);
    const auto category = findCategory(name);
    if (!category)
        throw UsageFailure{text::unknownCategory(shortened(name)), text::SetUsage};
    if (value.empty())
        throw UsageFailure{text::missingFeet(shortened(name)), text::SetUsage};
    const auto number = wholeNumber(value);
    if (!number)
        throw UsageFailure{text::notFeet(shortened(arg)), text::SetUsage};
    Assignment a{*category, 0, std::nullopt};
    if (*number > RangeMaximum) {
        a.feet = RangeMaximum;
        a.warning = text::clampedWarning(shortened(arg), RangeMaximum, true);
    } else if (*number < RangeMinimum) {
        a.feet = RangeMinimum;
        a.warning = text::clampedWarning(shortened(arg), RangeMinimum, false);
    } else {
        a.feet = static_cast<int32_t>(*number);
    }
    return a;
}

// ---- show -----------------------------------------------------------------

std::string padLeft(const std::string& s, size_t width)
{
    return s.size() >= width ? s : std::string(width - s.size(), ' ') + s;
}

std::string padRight(const std::string& s, size_t width)
{
    return s.size() >= width ? s : s + std::string(width - s.size(), ' ');
}

std::string showText(const std::string& dataFile, const std::string& settingsFile,
                     const DataFileSummary& s)
{
    std::string out;
    const size_t labelWidth =
        std::max(std::string(text::ShowDataFile).size(), std::string(text::ShowSettingsFile).size())
        + 1;
    out += padRight(text::ShowDataFile, labelWidth) + dataFile + "\n";
    out += padRight(text::ShowSettingsFile, labelWidth) + settingsFile + "\n\n";

    std::vector<std::array<std::string, 6>> rows;
    rows.push_back({text::ShowCategoryHeading, text::ShowKeyHeading, text::ShowRecordsHeading,
                    text::ShowSmallestHeading, text::ShowMostCommonHeading,
                    text::ShowLargestHeading});
    for (size_t i = 0; i < CategoryCount; ++i) {
        const CategoryValues& v = s.categories[i];
        auto number = [&](int32_t n) { return v.records ? std::to_string(n) : text::ShowNoValue; };
        rows.push_back({categoryName(i), Categories[i].settingsKey, std::to_string(v.records),
                        number(v.smallest), number(v.mostCommon), number(v.largest)});
    }
    std::array<size_t, 6> width{};
    for (const auto& row : rows)
        for (size_t c = 0; c < row.size(); ++c)
            width[c] = std::max(width[c], row[c].size());
    for (const auto& row : rows) {
        // Words to the left, numbers to the right.
        std::string line = padRight(row[0], width[0]) + "  " + padRight(row[1], width[1]);
        for (size_t c = 2; c < row.size(); ++c)
            line += "  " + padLeft(row[c], width[c]);
        out += line + "\n";
    }
    out += "\n";
    out += text::showFlashLine(s.flashRecords,
                               s.flashPreset ? text::FlashPresetNames[*s.flashPreset] : nullptr);
    out += "\n";
    return out;
}

// A JSON string. Bytes that are not UTF-8 (a path in another encoding)
// become U+FFFD, so the output is always valid JSON.
std::string jsonString(const std::string& s)
{
    std::string out = "\"";
    for (const char ch : toUtf8(toUtf16(s))) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += ch;
        } else if (c < 0x20) {
            static const char hex[] = "0123456789abcdef";
            out += "\\u00";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += ch;
        }
    }
    return out + "\"";
}

std::string showJson(const std::string& dataFile, const std::string& settingsFile,
                     const DataFileSummary& s)
{
    std::string out = "{\n";
    out += "  \"dataFile\": " + jsonString(dataFile) + ",\n";
    out += "  \"settingsFile\": " + jsonString(settingsFile) + ",\n";
    out += "  \"categories\": {\n";
    for (size_t i = 0; i < CategoryCount; ++i) {
        const CategoryValues& v = s.categories[i];
        auto number = [&](int32_t n) { return v.records ? std::to_string(n) : "null"; };
        out += "    " + jsonString(categoryName(i)) + ": {\"key\": "
               + jsonString(Categories[i].settingsKey) + ", \"records\": "
               + std::to_string(v.records) + ", \"smallest\": " + number(v.smallest)
               + ", \"mostCommon\": " + number(v.mostCommon) + ", \"largest\": "
               + number(v.largest) + "}" + (i + 1 < CategoryCount ? ",\n" : "\n");
    }
    out += "  },\n";
    out += "  \"flash\": {\"records\": " + std::to_string(s.flashRecords) + ", \"preset\": "
           + (s.flashPreset ? jsonString(text::FlashPresetNames[*s.flashPreset]) : "null")
           + "}\n";
    out += "}\n";
    return out;
}

// ---- the commands -----------------------------------------------------------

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

struct Parsed {
    enum class Command { Windows, Help, Version, Show, Set, Restore } command = Command::Windows;
    std::optional<std::string> file;
    std::string windowsPath;
    bool json = false;
    bool yes = false;
    std::vector<Assignment> assignments;
    std::optional<int32_t> flash;
};

const char* usageOf(const CLI::App* sub)
{
    if (!sub)
        return text::UsageLine;
    if (sub->get_name() == "show")
        return text::ShowUsage;
    if (sub->get_name() == "set")
        return text::SetUsage;
    return text::RestoreUsage;
}

// Arguments a command did not take: the first is the usage error.
void refuseLeftovers(const std::vector<std::string>& leftovers, const CLI::App* sub)
{
    for (const std::string& arg : leftovers) {
        if (arg == "--")
            continue;
        if (arg.size() > 1 && arg[0] == '-')
            throw UsageFailure{text::unknownOption(shortened(arg)), usageOf(sub)};
        throw UsageFailure{text::unexpectedArgument(shortened(arg)), usageOf(sub)};
    }
}

Parsed parse(const std::vector<std::string>& args)
{
    Parsed p;
    CLI::App app;
    app.set_help_flag();
    app.allow_extras();
    app.require_subcommand(0, 1);
    bool help = false, version = false;
    app.add_flag("-h,--help", help);
    app.add_flag("-V,--version", version);

    std::string file;
    std::string flash;
    std::vector<std::string> assignments;
    bool subHelp = false;
    auto command = [&](const char* name) {
        CLI::App* sub = app.add_subcommand(name);
        sub->set_help_flag();
        sub->allow_extras();
        sub->add_flag("-h,--help", subHelp);
        sub->add_option("--file", file);
        return sub;
    };
    CLI::App* show = command("show");
    show->add_flag("--json", p.json);
    CLI::App* set = command("set");
    set->add_option("--flash", flash);
    set->add_option("assignments", assignments);
    CLI::App* restore = command("restore");
    restore->add_flag("-y,--yes", p.yes);

    const CLI::App* current = nullptr;
    try {
        // CLI11 takes the arguments last first.
        std::vector<std::string> reversed(args.rbegin(), args.rend());
        app.parse(reversed);
    } catch (const CLI::ParseError& e) {
        for (CLI::App* sub : {show, set, restore})
            if (sub->parsed())
                current = sub;
        // CLI11 names the option first in what it says: "--file: ...".
        const std::string what = e.what();
        const std::string option = what.substr(0, what.find(':'));
        if (what.find("At Most") != std::string::npos)
            throw UsageFailure{text::optionGivenTwice(option), usageOf(current)};
        if (dynamic_cast<const CLI::ArgumentMismatch*>(&e))
            throw UsageFailure{text::optionNeedsValue(option), usageOf(current)};
        throw UsageFailure{text::unexpectedArgument(shortened(args.empty() ? what : args.front())),
                           usageOf(current)};
    }
    for (CLI::App* sub : {show, set, restore})
        if (sub->parsed())
            current = sub;

    if (help || subHelp) {
        p.command = Parsed::Command::Help;
        return p;
    }
    if (version) {
        p.command = Parsed::Command::Version;
        return p;
    }

    if (!current) {
        // No command: the windows, on PATH when one is given.
        std::vector<std::string> rest = app.remaining();
        rest.erase(std::remove(rest.begin(), rest.end(), "--"), rest.end());
        if (!rest.empty() && !(rest.front().size() > 1 && rest.front()[0] == '-')) {
            p.windowsPath = rest.front();
            rest.erase(rest.begin());
        }
        refuseLeftovers(rest, nullptr);
        return p;
    }
    refuseLeftovers(app.remaining(), nullptr);
    refuseLeftovers(current->remaining(), current);

    if (current->get_option("--file")->count() > 0) {
        if (file.empty())
            throw UsageFailure{text::optionNeedsValue("--file"), usageOf(current)};
        p.file = file;
    }
    if (current == show) {
        p.command = Parsed::Command::Show;
    } else if (current == restore) {
        p.command = Parsed::Command::Restore;
    } else {
        p.command = Parsed::Command::Set;
        for (const std::string& a : assignments)
            p.assignments.push_back(parseAssignment(a));
        if (set->get_option("--flash")->count() > 0) {
            const std::string value = lowerAscii(flash);
            if (value == "on")
                p.flash = 1;
            else if (value == "off")
                p.flash = 0;
            else
                throw UsageFailure{text::badFlashValue(shortened(flash)), text::SetUsage};
        }
    }
    return p;
}

void line(Console& console, bool toOut, const std::string& text)
{
    if (toOut)
        console.out(text + "\n");
    else
        console.err(text + "\n");
}

// A note of ours on stderr: "corvtune: ...".
void note(Console& console, const std::string& text)
{
    console.err(std::string(text::ProgramName) + ": " + text + "\n");
}

int runShow(const Parsed& p, Console& console, const IniStore& settings)
{
    const std::string path = dataFileFor(p.file, settings);
    const DataFileSummary summary = readDataFileSummary(path);
    console.out(p.json ? showJson(path, settings.fileName(), summary)
                       : showText(path, settings.fileName(), summary));
    return Success;
}

int runSet(const Parsed& p, const IniStore& settings)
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
    return Success;
}

// set with --flash alone: what ticking or clearing the window's option
// does, the impact flashes and nothing else.
int runSetFlash(const Parsed& p, const IniStore& settings)
{
    applyFlashOption(dataFileFor(p.file, settings), *p.flash, settings);
    return Success;
}

// Restore, after the question the window asks, on a terminal; elsewhere
// only with --yes (checked before this runs).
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

}  // namespace

std::vector<std::string> saveArguments(const std::string& dataFile, const RangeValues& ranges,
                                       int32_t option)
{
    std::vector<std::string> args{"set", "--file", dataFile};
    for (size_t i = 0; i < CategoryCount; ++i)
        args.push_back(std::string(Categories[i].settingsKey) + "=" + std::to_string(ranges[i]));
    // Another value than these two can only have come from the settings,
    // and set keeps the value the window started from when not told.
    if (option == 0 || option == 1) {
        args.push_back("--flash");
        args.push_back(option == 1 ? "on" : "off");
    }
    return args;
}

std::vector<std::string> flashArguments(const std::string& dataFile, int32_t option)
{
    return {"set", "--file", dataFile, "--flash", option == 1 ? "on" : "off"};
}

std::vector<std::string> restoreArguments(const std::string& dataFile)
{
    return {"restore", "--file", dataFile, "--yes"};
}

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
            // Warnings come before the work, so a failure is the last line.
            outcome.status = runShow(p, console, settings);
            return outcome;
        case Parsed::Command::Set:
            for (const Assignment& a : p.assignments)
                if (a.warning)
                    note(console, *a.warning);
            outcome.status = p.assignments.empty() && p.flash ? runSetFlash(p, settings)
                                                               : runSet(p, settings);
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
