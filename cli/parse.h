#pragma once
// The command line's arguments, read into what a command needs, by the
// usual conventions: options anywhere after the command, "--" ends them,
// "--opt=value" or "--opt value", short flags bundled ("-nq"). Nothing here
// touches a file: every argument is known to be good before a command runs.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace cvt::cli {

// A usage error: what is wrong, then the usage line of the command.
struct UsageFailure {
    std::string message;
    const char* usage;
};

// CATEGORY=FEET, its feet brought into the fields' bounds.
struct Assignment {
    size_t category;
    int32_t feet;
    std::optional<std::string> warning;  // set when the feet were brought in
};

struct Parsed {
    enum class Command { Windows, Help, Version, Use, Show, Set, Restore, KeepCopy, Preset } command =
        Command::Windows;
    // With Help: the command whose help is asked for; Windows for the
    // program's, Help for that of "help" itself.
    Command helpOf = Command::Windows;
    std::optional<std::string> file;
    std::string path;  // the windows' or use's PATH
    bool json = false;
    bool yes = false;
    bool noBackup = false;  // set: change the data file even when no copy can be kept
    bool dryRun = false;    // set, restore: tell what would change, change nothing
    bool quiet = false;     // nothing on stdout on success
    std::vector<Assignment> assignments;
    // The option's value: on 1, off 0, or a number as the settings file
    // holds it (the window's Save run as administrator passes it on).
    std::optional<int32_t> flash;
    // set --preset NAME: the preset the values given win over.
    std::optional<std::string> preset;
    // preset ACTION [NAME] [FILE], and import's --name.
    enum class PresetAction { List, Show, Save, Delete, Export, Import } presetAction =
        PresetAction::List;
    std::vector<std::string> presetArgs;
    std::optional<std::string> newName;
};

// Throws UsageFailure.
Parsed parse(const std::vector<std::string>& args);

// The commands' names, as typed.
const std::vector<std::string>& commandNames();

// The usage line of a command (Windows: the program's).
const char* usageOf(Parsed::Command command);

}  // namespace cvt::cli
