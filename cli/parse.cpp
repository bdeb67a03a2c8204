/*
 * Turns the argument words into one Parsed value, or throws UsageFailure with a message and the
 * usage line that goes with it. parse takes the command off the front, split sorts the remaining
 * words into options and operands by that command's own option list, and the options are applied
 * before the operands, because the checks for set and preset look at what the options stored.
 * "help" leaves early through parseHelp, and --help or --version return before other options are
 * applied. Option pointers lead into a static table in split, so they outlive that call.
 */
#include "cli/parse.h"

#include "cli/names.h"
#include "common/clitexts.h"
#include "common/errortexts.h"
#include "common/presettexts.h"
#include "objdata/categories.h"

#include <algorithm>
#include <cstdint>
#include <array>
#include <string_view>

namespace cvt::cli {

namespace {

using Command = Parsed::Command;

// The help text names the fields' bounds.
static_assert(RangeMinimum == 1000 && RangeMaximum == 40000);

// A whole number in decimal, sign allowed, as the range fields accept
// typing; anything else is nothing. Saturates far outside the bounds, so a
// number of any length is still a number.
std::optional<int64_t> wholeNumber(const std::string& text)
{
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    // Empty text and a sign on its own have no digits, so they are nothing rather than 0.
    if (i == text.size())
        return std::nullopt;
    int64_t value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
        // The cap is applied after each digit, so value * 10 + 9 stays near 1.1e13 and cannot
        // overflow. "99999999999999" ends at 1099511627776 (2^40), which is beyond int32_t as well
        // as the range bounds. The loop still runs to the end, so a letter after many digits is
        // still refused.
        value = std::min<int64_t>(value * 10 + (text[i] - '0'), int64_t{1} << 40);
    }
    return negative ? -value : value;
}

// Checks go from left to right: the "=", the category, then the feet, and the first one to fail
// decides the message. Bad input throws; a number out of bounds is only a warning in the result.
Assignment parseAssignment(const std::string& arg)
{
    // The first "=" splits the word, so a second one lands in the value and makes it fail as a
    // number.
    const size_t eq = arg.find('=');
    if (eq == std::string::npos)
        throw UsageFailure{text::notAnAssignment(shown(arg)), text::SetUsage};
    const std::string name = arg.substr(0, eq);
    const std::string value = arg.substr(eq + 1);
    const auto category = findCategory(name);
    if (!category)
        throw UsageFailure{text::unknownCategory(shown(name), nearestCategoryName(name)),
                           text::SetUsage};
    // wholeNumber would refuse an empty value too; testing it here gives the message for missing
    // feet instead of the one for bad feet.
    if (value.empty())
        throw UsageFailure{text::missingFeet(shown(name)), text::SetUsage};
    const auto number = wholeNumber(value);
    if (!number)
        throw UsageFailure{text::notFeet(shown(arg)), text::SetUsage};
    Assignment a{*category, 0, std::nullopt};
    // The comparison is made in 64 bits, before any narrowing, so the cast in the last branch
    // loses nothing. 50000 becomes 40000 and 200 or -5 becomes 1000, each with a warning; exactly
    // 1000 or 40000 passes without one.
    if (*number > RangeMaximum) {
        a.feet = RangeMaximum;
        a.warning = text::clampedWarning(shown(arg), RangeMaximum, true);
    } else if (*number < RangeMinimum) {
        a.feet = RangeMinimum;
        a.warning = text::clampedWarning(shown(arg), RangeMinimum, false);
    } else {
        a.feet = static_cast<int32_t>(*number);
    }
    return a;
}

// An option a command takes: its long name, its short letter (0: none),
// and whether a value follows it.
struct Option {
    // Held with its leading dashes, as it is compared with the typed word up to any "=".
    std::string_view name;
    char letter;
    // An option that takes a value must have no letter: the short-flag path in split stores no
    // value, and parse dereferences the value of such options without testing it.
    bool takesValue;
};

// The per-command lists hold copies of these constants, so parse tells options apart by name and
// not by address.
constexpr Option Help{"--help", 'h', false};
constexpr Option Version{"--version", 'V', false};
constexpr Option File{"--file", 0, true};
constexpr Option Json{"--json", 0, false};
constexpr Option Flash{"--flash", 0, true};
constexpr Option Yes{"--yes", 'y', false};
constexpr Option NoBackup{"--no-backup", 0, false};
constexpr Option DryRun{"--dry-run", 'n', false};
constexpr Option Quiet{"--quiet", 'q', false};
constexpr Option PresetName{"--preset", 0, true};
constexpr Option NewName{"--name", 0, true};

// An option left out of a command's list is unknown to that command, and is not suggested for a
// mistyped one either.
std::vector<Option> optionsOf(Command command)
{
    switch (command) {
    case Command::Show:
        return {File, Json, Help};
    case Command::Set:
        return {File, PresetName, Flash, NoBackup, DryRun, Quiet, Json, Help};
    case Command::Preset:
        return {File, NewName, Json, Help};
    case Command::Restore:
        return {File, Yes, DryRun, Quiet, Json, Help};
    case Command::KeepCopy:
        return {File, Yes, Quiet, Json, Help};
    case Command::Use:
        return {Help};
    default:
        // --version is known only here, so "show --version" fails as an unknown option.
        return {Help, Version};
    }
}

// The match is exact, case included: "Show" is no command. The words must stay the same as those
// in commandNames, or a suggestion could name a command that is refused here. The caller decides
// what no match means: parse may take the word as a path, parseHelp refuses it.
std::optional<Command> commandNamed(std::string_view word)
{
    if (word == "help")
        return Command::Help;
    if (word == "show")
        return Command::Show;
    if (word == "set")
        return Command::Set;
    if (word == "restore")
        return Command::Restore;
    if (word == "use")
        return Command::Use;
    if (word == "keep-copy")
        return Command::KeepCopy;
    if (word == "preset")
        return Command::Preset;
    return std::nullopt;
}

// An option as given, with its value when it has one.
struct Given {
    const Option* option;
    // "--file=" gives an empty string here, not an absent value; parse refuses that case itself.
    std::optional<std::string> value;
};

// Splits the words after the command into options and the other words
// (operands), by the options `command` takes.
void split(const std::vector<std::string>& words, Command command, std::vector<Given>& options,
           std::vector<std::string>& operands)
{
    // Static: what is given points into it.
    static const std::vector<Option> all[] = {
        optionsOf(Command::Windows), optionsOf(Command::Use),     optionsOf(Command::Show),
        optionsOf(Command::Set),     optionsOf(Command::Restore), optionsOf(Command::KeepCopy),
        optionsOf(Command::Preset)};
    // The numbers are positions in the table above, so a new command needs an entry in both, in
    // matching order. Anything not listed falls to 0, the options of the program without a
    // command.
    const std::vector<Option>& known = all[command == Command::Use        ? 1
                                           : command == Command::Show     ? 2
                                           : command == Command::Set      ? 3
                                           : command == Command::Restore  ? 4
                                           : command == Command::KeepCopy ? 5
                                           : command == Command::Preset   ? 6
                                                                          : 0];
    const char* usage = usageOf(command);
    // Only this command's options are candidates: "--jsn" after show suggests "--json", one
    // insertion away.
    auto unknown = [&](const std::string& word) {
        std::vector<std::string> names;
        for (const Option& o : known)
            names.emplace_back(o.name);
        return UsageFailure{text::unknownOption(shown(word), nearestName(word, names)), usage};
    };

    for (size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        // Everything after this word is an operand, even when it starts with a hyphen. A "--" that
        // follows an option awaiting its value never gets here, since it was taken as that value.
        if (word == "--") {
            operands.insert(operands.end(), words.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                            words.end());
            return;
        }
        // The empty word and a lone "-" are operands. Testing the size first also makes word[0]
        // and word[1] valid to read from here on.
        if (word.size() < 2 || word[0] != '-') {
            operands.push_back(word);
            continue;
        }
        if (word[1] == '-') {
            const size_t eq = word.find('=');
            // Without "=" the position is npos and the whole word is the name. "--file=a=b" gives
            // the name "--file" and the value "a=b".
            const std::string name = word.substr(0, eq);
            const auto o = std::find_if(known.begin(), known.end(),
                                        [&](const Option& k) { return k.name == name; });
            if (o == known.end())
                throw unknown(word);
            Given g{&*o, std::nullopt};
            if (eq != std::string::npos) {
                if (!o->takesValue)
                    throw UsageFailure{text::optionTakesNoValue(name), usage};
                g.value = word.substr(eq + 1);
            } else if (o->takesValue) {
                if (i + 1 == words.size())
                    throw UsageFailure{text::optionNeedsValue(name), usage};
                // The next word is taken whatever it looks like, which lets "--flash -1" work; it
                // also means "--file --json" names a file "--json". Advancing i keeps the value
                // from being read again as a word of its own.
                g.value = words[++i];
            }
            options.push_back(g);
            continue;
        }
        // Short flags, one or more in a word ("-y", "-yh").
        for (size_t c = 1; c < word.size(); ++c) {
            // Letters are matched one by one, case included: "-nq" yields two options in that
            // order. One unknown letter refuses the word, and the message quotes it whole.
            const auto o = std::find_if(known.begin(), known.end(),
                                        [&](const Option& k) { return k.letter == word[c]; });
            if (o == known.end())
                throw unknown(word);
            options.push_back({&*o, std::nullopt});
        }
    }
}

}  // namespace

// Windows, Help and Version share the program's line; parseHelp names the usage line of "help"
// itself instead of asking here.
const char* usageOf(Command command)
{
    switch (command) {
    case Command::Show:
        return text::ShowUsage;
    case Command::Set:
        return text::SetUsage;
    case Command::Restore:
        return text::RestoreUsage;
    case Command::Use:
        return text::UseUsage;
    case Command::KeepCopy:
        return text::KeepCopyUsage;
    case Command::Preset:
        return text::PresetUsage;
    default:
        return text::UsageLine;
    }
}

// These are the candidates for suggestions when a command is mistyped. The list is static, so the
// reference stays valid for callers.
const std::vector<std::string>& commandNames()
{
    static const std::vector<std::string> names{"use",       "show",   "set", "restore",
                                                "keep-copy", "preset", "help"};
    return names;
}

namespace {

// "help" alone is --help; "help COMMAND" is COMMAND --help.
Parsed parseHelp(const std::vector<std::string>& words)
{
    // words still starts with "help" itself, so two words mean one topic. With no topic, helpOf
    // keeps its default, Windows, which stands for the program's help.
    Parsed p;
    p.command = Command::Help;
    if (words.size() > 2)
        throw UsageFailure{text::unexpectedArgument(shown(words[2])), text::HelpUsage};
    if (words.size() == 2) {
        const std::string& word = words[1];
        if (word == "-h" || word == Help.name) {
            p.helpOf = Command::Help;
            return p;
        }
        const auto command = commandNamed(word);
        if (!command)
            throw UsageFailure{text::notACommand(shown(word), nearestName(word, commandNames())),
                               text::HelpUsage};
        // "help help" gives the program's help, while "help --help" above gives the help of "help"
        // itself.
        p.helpOf = *command == Command::Help ? Command::Windows : *command;
    }
    return p;
}

using Action = Parsed::PresetAction;

// preset ACTION and what it needs: each action takes its own operands and
// only the options that mean something to it.
void parsePresetAction(Parsed& p, const std::vector<std::string>& operands)
{
    struct Known {
        std::string_view word;
        Action action;
        // The exact count of words after the action: fewer and more are both refused. runPreset
        // reads its arguments by position and relies on this.
        size_t operands;
        bool json, file, name;
    };
    static constexpr Known actions[] = {
        {"list", Action::List, 0, true, false, false},
        {"show", Action::Show, 1, true, false, false},
        {"save", Action::Save, 1, false, true, false},
        {"delete", Action::Delete, 1, false, false, false},
        {"export", Action::Export, 2, false, false, false},
        {"import", Action::Import, 1, false, false, true},
    };
    if (operands.empty())
        throw UsageFailure{text::PresetNeedsAction, text::PresetUsage};
    const auto known = std::find_if(std::begin(actions), std::end(actions),
                                    [&](const Known& k) { return k.word == operands.front(); });
    if (known == std::end(actions)) {
        std::vector<std::string> words;
        for (const Known& k : actions)
            words.emplace_back(k.word);
        throw UsageFailure{text::notAPresetAction(shown(operands.front()),
                                                  nearestName(operands.front(), words)),
                           text::PresetUsage};
    }
    p.presetAction = known->action;
    p.presetArgs.assign(operands.begin() + 1, operands.end());
    // The index is that of the first word too many: "show a b" takes one, so presetArgs[1], "b",
    // is quoted.
    if (p.presetArgs.size() > known->operands)
        throw UsageFailure{text::unexpectedArgument(shown(p.presetArgs[known->operands])),
                           text::PresetUsage};
    if (p.presetArgs.size() < known->operands)
        throw UsageFailure{text::presetActionNeeds(std::string(known->word)), text::PresetUsage};
    for (const std::string& a : p.presetArgs)
        if (a.empty())
            throw UsageFailure{text::PresetArgumentEmpty, text::PresetUsage};
    // split accepts --json, --file and --name for every preset action, so the ones an action has
    // no use for are refused here. This needs the options to be stored in p already. When several
    // do not fit, the message names the first in the order --json, --file, --name.
    if ((p.json && !known->json) || (p.file && !known->file) || (p.newName && !known->name)) {
        const char* option = p.json && !known->json ? "--json" : p.file && !known->file ? "--file" : "--name";
        throw UsageFailure{text::unexpectedArgument(option), text::PresetUsage};
    }
}

}  // namespace

Parsed parse(const std::vector<std::string>& args)
{
    Parsed p;
    std::vector<std::string> rest = args;
    if (!rest.empty()) {
        // This refers into rest, so it must not be read once the erase below has moved the words.
        const std::string& first = rest.front();
        // Only the first word can be the command. A path that has a command's name can still be
        // given to the windows as "-- show", because then the first word is "--".
        if (const auto command = commandNamed(first)) {
            if (*command == Command::Help)
                return parseHelp(rest);
            p.command = *command;
            rest.erase(rest.begin());
        } else if (rest.size() > 1 && !first.starts_with('-')) {
            // The windows' PATH stands alone, so a word near a command's
            // name with more after it was meant for that command, whatever
            // the rest holds.
            if (auto meant = nearestName(first, commandNames()))
                throw UsageFailure{text::notACommand(shown(first), std::move(meant)),
                                   text::UsageLine};
        }
    }
    // Kept apart because p.command becomes Help or Version further down, while helpOf still needs
    // the command that was typed.
    const Command command = p.command;
    const char* usage = usageOf(command);

    std::vector<Given> options;
    std::vector<std::string> operands;
    split(rest, command, options, operands);

    // --help and --version stand alone: anything else with them is a
    // mistake a script should hear of.
    const bool helpOrVersion = std::any_of(options.begin(), options.end(), [](const Given& g) {
        return g.option->name == Help.name || g.option->name == Version.name;
    });
    if (helpOrVersion) {
        // The raw words are checked, not the parsed options, so operands, repeats and bundles
        // count as well: "-h -h" and "-hV" are both refused. A "--" is let through.
        const std::string* alone = nullptr;
        for (const std::string& word : rest) {
            const bool isOne =
                word == "-h" || word == "-V" || word == Help.name || word == Version.name;
            if (!alone && isOne)
                alone = &word;
            else if (word != "--")
                throw UsageFailure{text::unexpectedArgument(shown(word)), usage};
        }
        // alone is set by now: the option came either from one of the four exact words, or from a
        // bundle, which has thrown above.
        p.command = *alone == "-h" || *alone == Help.name ? Command::Help : Command::Version;
        p.helpOf = command;
        return p;
    }

    std::vector<std::string_view> seen;
    for (const Given& g : options) {
        if (g.option->takesValue) {
            // A second value is refused even when it equals the first. Plain flags may repeat, as
            // setting them again changes nothing.
            if (std::find(seen.begin(), seen.end(), g.option->name) != seen.end())
                throw UsageFailure{text::optionGivenTwice(std::string(g.option->name)), usage};
            seen.push_back(g.option->name);
        }
        if (g.option->name == File.name) {
            if (g.value->empty())
                throw UsageFailure{text::optionNeedsValue("--file"), usage};
            p.file = g.value;
        } else if (g.option->name == Json.name) {
            p.json = true;
        } else if (g.option->name == Yes.name) {
            p.yes = true;
        } else if (g.option->name == NoBackup.name) {
            p.noBackup = true;
        } else if (g.option->name == DryRun.name) {
            p.dryRun = true;
        } else if (g.option->name == Quiet.name) {
            p.quiet = true;
        } else if (g.option->name == PresetName.name || g.option->name == NewName.name) {
            if (g.value->empty())
                throw UsageFailure{text::optionNeedsValue(std::string(g.option->name)), usage};
            (g.option->name == NewName.name ? p.newName : p.preset) = g.value;
        } else if (g.option->name == Flash.name) {
            const std::string value = lowerAscii(*g.value);
            // "on" and "off" are not numbers, so they leave this empty and are matched by word.
            // Unlike feet, a number is not clamped: 3000000000 is beyond int32_t and is refused,
            // and so is one saturated at 2^40.
            const auto number = wholeNumber(value);
            if (value == "on")
                p.flash = 1;
            else if (value == "off")
                p.flash = 0;
            else if (number && *number >= INT32_MIN && *number <= INT32_MAX)
                p.flash = static_cast<int32_t>(*number);
            else
                throw UsageFailure{text::badFlashValue(shown(*g.value)), usage};
        }
    }

    switch (command) {
    case Command::Windows:
    case Command::Use:
        if (operands.size() > 1)
            throw UsageFailure{text::unexpectedArgument(shown(operands[1])), usage};
        if (!operands.empty()) {
            // An empty path is refused so that an empty p.path can only mean that none was given,
            // which is allowed for the windows but not for use.
            if (operands.front().empty())
                throw UsageFailure{text::EmptyPath, usage};
            p.path = operands.front();
        } else if (command == Command::Use) {
            throw UsageFailure{text::UseNeedsPath, usage};
        }
        break;
    case Command::Set: {
        // One slot per category, holding the word that set it, or null. Slots go by index, so two
        // spellings of one category collide as well. The pointers lead into operands, which must
        // not change during the loop.
        std::array<const std::string*, CategoryCount> given{};
        for (const std::string& word : operands) {
            Assignment a = parseAssignment(word);
            if (given[a.category])
                throw UsageFailure{text::categoryGivenTwice(shown(*given[a.category]), shown(word)),
                                   usage};
            given[a.category] = &word;
            p.assignments.push_back(std::move(a));
        }
        // flash is tested for presence, not value, so "--flash off", which stores 0, is enough on
        // its own.
        if (p.assignments.empty() && !p.flash && !p.preset)
            throw UsageFailure{text::NothingToSet, usage};
        break;
    }
    case Command::Preset:
        parsePresetAction(p, operands);
        break;
    default:
        // show, restore and keep-copy take no operands.
        if (!operands.empty())
            throw UsageFailure{text::unexpectedArgument(shown(operands.front())), usage};
        break;
    }
    return p;
}

}  // namespace cvt::cli
