#include "cli/parse.h"

#include "cli/names.h"
#include "common/texts.h"
#include "objdata/categories.h"

#include <CLI/CLI.hpp>

#include <algorithm>

namespace cvt::cli {

namespace {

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

}  // namespace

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

}  // namespace cvt::cli
