#pragma once
// The command line's own words: usage, help, usage errors and what each
// command prints.

#include <cstdint>
#include <optional>
#include <string>

namespace cvt::text {

// Results go to stdout, everything else to stderr. Usage errors are one
// line naming what is wrong, then the command's usage line.

inline constexpr const char* ProgramName = "corvtune";
// "corvtune <version>"
std::string versionLine(const char* version);

inline constexpr const char* UsageLine =
    "Usage: corvtune [PATH | use | show | set | restore | keep-copy | preset | --help | --version]";
inline constexpr const char* UseUsage = "Usage: corvtune use PATH";
inline constexpr const char* ShowUsage = "Usage: corvtune show [--file PATH] [--json]";
inline constexpr const char* SetUsage =
    "Usage: corvtune set [OPTION...] [CATEGORY=FEET...] [--flash on|off]";
inline constexpr const char* RestoreUsage =
    "Usage: corvtune restore [--file PATH] [--yes] [--dry-run] [--quiet] [--json]";
inline constexpr const char* HelpUsage = "Usage: corvtune help [COMMAND]";
inline constexpr const char* KeepCopyUsage =
    "Usage: corvtune keep-copy [--file PATH] [--yes] [--quiet] [--json]";

// --help, of the program and of each command; no line is wider than 80
// columns.
inline constexpr const char* HelpText =
    "Usage: corvtune [PATH]\n"
    "       corvtune use PATH\n"
    "       corvtune show [--file PATH] [--json]\n"
    "       corvtune set [OPTION...] [CATEGORY=FEET...] [--flash on|off]\n"
    "       corvtune restore [--file PATH] [--yes] [--dry-run] [--quiet] [--json]\n"
    "       corvtune keep-copy [--file PATH] [--yes] [--quiet] [--json]\n"
    "       corvtune preset list|show|save|delete|export|import ...\n"
    "       corvtune help [COMMAND] | --help | --version\n"
    "\n"
    "Sets how far Corvane 3D draws its objects at full detail, in the game's\n"
    "object data file.\n"
    "\n"
    "With no command, starts the windows; with PATH, starts them on that data file\n"
    "and remembers it.\n"
    "\n"
    "Commands:\n"
    "  use        remembers PATH as the data file, as picking it in the windows does\n"
    "  show       the data file's ranges per category (smallest, most common and\n"
    "             largest), its impact-flash preset, the copy of the game's own\n"
    "             values and the values the settings remember\n"
    "  set        changes the ranges of the categories given, and with --flash the\n"
    "             impact flashes, in the data file and the settings; says what\n"
    "             changed\n"
    "  restore    Restore, as the main window does: puts back the game's own values\n"
    "             from the copy kept before the first change; asks first\n"
    "  keep-copy  keeps the data file as it is now as the copy Restore puts back\n"
    "             (after a game patch); asks before it replaces a copy\n"
    "  preset     lists, shows, saves, deletes, exports and imports presets: named\n"
    "             sets of the eight ranges and the impact flashes (set --preset\n"
    "             applies one)\n"
    "  help       this text; with COMMAND, that command's options\n"
    "\n"
    "Without --file, the commands use the remembered data file.\n"
    "\"corvtune help COMMAND\" or \"corvtune COMMAND --help\" tells a command's\n"
    "options.\n"
    "\n"
    "Options:\n"
    "  -h, --help      this text\n"
    "  -V, --version   the program's version\n"
    "\n"
    "Exit status: 0 success, 1 a command failed, 2 a usage error.\n";

inline constexpr const char* HelpHelp =
    "Usage: corvtune help [COMMAND]\n"
    "\n"
    "Tells what corvtune does and its commands, as corvtune --help does; with\n"
    "COMMAND, that command's options, as corvtune COMMAND --help does.\n"
    "\n"
    "Options:\n"
    "  -h, --help   this text\n";

inline constexpr const char* UseHelp =
    "Usage: corvtune use PATH\n"
    "\n"
    "Remembers PATH as the data file, as picking it in the windows does: show,\n"
    "set and restore without --file, and the windows, use it from then on.\n"
    "\n"
    "Options:\n"
    "  -h, --help   this text\n";

inline constexpr const char* ShowHelp =
    "Usage: corvtune show [--file PATH] [--json]\n"
    "\n"
    "Prints the data file and settings file in use; where the copy of the game's\n"
    "own values is and what it holds; each category's ranges (smallest, most\n"
    "common and largest), the most common one in the copy, and the value the\n"
    "settings remember; then the impact-flash preset of the file and the copy.\n"
    "\n"
    "Options:\n"
    "  --file PATH   the data file to use instead of the remembered one\n"
    "  --json        one JSON object instead of text\n"
    "  -h, --help    this text\n";

inline constexpr const char* SetHelp =
    "Usage: corvtune set [OPTION...] [CATEGORY=FEET...] [--flash on|off]\n"
    "\n"
    "Sets each category given to FEET in every one of its records, in the data\n"
    "file and the settings, and nothing else; with --flash, also the impact\n"
    "flashes, as ticking or clearing the window's option does. Before the first\n"
    "change to a data file, a copy of it is kept for restore. Prints each change,\n"
    "the range most records held before and the range now, and where the copy is.\n"
    "With --preset, the preset's values are set (see corvtune preset --help); the\n"
    "categories and --flash given win over them.\n"
    "\n"
    "CATEGORY is one of aircraft, vehicals (or vehicles), air-defenses,\n"
    "ground-forces, buildings, explosions, smoke, fire (any case), or its\n"
    "settings key: acmax, vehmax, admax, gfmax, bldmax, expmax, smkmax, firemax.\n"
    "FEET is a whole number; one below 1000 or above 40000 is brought to that\n"
    "bound, with a warning. Each category is given once at most.\n"
    "\n"
    "Options:\n"
    "  --file PATH      the data file to use instead of the remembered one\n"
    "  --preset NAME    the preset to apply, built in or yours\n"
    "  --flash on|off   \"Reduce bullet impact flashes\" ticked or not\n"
    "  --no-backup      change the data file even when no copy can be kept\n"
    "  -n, --dry-run    print what would change, and change nothing\n"
    "  -q, --quiet      print nothing on success (warnings still go to stderr)\n"
    "  --json           print one JSON object instead of text\n"
    "  -h, --help       this text\n";

inline constexpr const char* RestoreHelp =
    "Usage: corvtune restore [--file PATH] [--yes] [--dry-run] [--quiet] [--json]\n"
    "\n"
    "Restore, as the main window does: puts back the game's own values from the\n"
    "copy kept before the data file's first change, and forgets the values the\n"
    "settings remember for it. It asks first, and refuses when the game was\n"
    "patched or reinstalled since the copy was kept (see keep-copy).\n"
    "\n"
    "Options:\n"
    "  --file PATH     the data file to use instead of the remembered one\n"
    "  -y, --yes       do not ask first (needed where input is not a terminal)\n"
    "  -n, --dry-run   print what would be put back, and change nothing\n"
    "  -q, --quiet     print nothing on success\n"
    "  --json          print one JSON object instead of text\n"
    "  -h, --help      this text\n";

inline constexpr const char* KeepCopyHelp =
    "Usage: corvtune keep-copy [--file PATH] [--yes] [--quiet] [--json]\n"
    "\n"
    "Keeps the data file as it is now as the copy restore puts back, in place of\n"
    "the copy there is: the way on after a game patch or reinstall, when restore\n"
    "refuses the old copy. It asks before it replaces a copy. The new copy holds\n"
    "the game's own values only if this program has not changed the file.\n"
    "\n"
    "Options:\n"
    "  --file PATH   the data file to use instead of the remembered one\n"
    "  -y, --yes     do not ask first (needed where input is not a terminal)\n"
    "  -q, --quiet   print nothing on success\n"
    "  --json        print one JSON object instead of text\n"
    "  -h, --help    this text\n";

// Usage errors. `what` is the argument as given (shortened when long,
// control characters escaped). `suggestion`, when there is one, is the
// word it most likely meant.
std::string unknownCommand(const std::string& what,  // neither a command nor a file
                           const std::optional<std::string>& suggestion);
// A word near a command's name where a command was expected: "sett" is
// not a command: did you mean "set"?
std::string notACommand(const std::string& what, const std::optional<std::string>& suggestion);
std::string unknownOption(const std::string& what, const std::optional<std::string>& suggestion);
std::string unexpectedArgument(const std::string& what);
std::string optionNeedsValue(const std::string& option);
std::string optionTakesNoValue(const std::string& option);  // "--json=1"
std::string optionGivenTwice(const std::string& option);
std::string notAnAssignment(const std::string& what);   // no "=" in it
std::string unknownCategory(const std::string& name, const std::optional<std::string>& suggestion);
// "aircraft=9000" and "acmax=7000": one category given twice.
std::string categoryGivenTwice(const std::string& first, const std::string& second);
std::string missingFeet(const std::string& name);       // "CATEGORY=" with nothing after it
std::string notFeet(const std::string& assignment);     // not a whole number
std::string badFlashValue(const std::string& value);
inline constexpr const char* EmptyPath = "PATH is empty: it names no file";
inline constexpr const char* UseNeedsPath = "use needs the PATH of a data file";

// use's result.
std::string useDone(const std::string& path);

inline constexpr const char* RestoreNeedsYes =
    "restore asks before it changes the data file, and input is not a terminal: add --yes";

// A value brought to the field's bounds: "aircraft=50000 is above 40000; 40000 is used".
std::string clampedWarning(const std::string& assignment, int32_t bound, bool above);

// Without --file and with no data file remembered.
inline constexpr const char* NoRememberedDataFile =
    "No data file is remembered yet: name one with --file PATH, or start corvtune "
    "without a command once and pick it";

// restore's question on a terminal follows RestoreQuestion; an answer other
// than y or yes keeps the file as it is.
inline constexpr const char* RestoreQuestionSuffix = " [y/N] ";
inline constexpr const char* RestoreDeclined = "Nothing was restored.";

// After a no-copy refusal of set, and a copy that no longer fits.
inline constexpr const char* NoBackupHint =
    "add --no-backup to change the data file without a copy";
// `fileArgument`: " --file PATH", quoted for the shell, when the player
// named the file; empty otherwise.
std::string keepCopyHint(const std::string& fileArgument);
// keep-copy of a file its copy already holds.
inline constexpr const char* KeepCopyNothingToDo =
    "The copy already holds the data file as it is now; nothing was changed.";
// keep-copy over an existing copy, on a terminal.
inline constexpr const char* ReplaceCopyQuestion =
    "Replace the copy Restore puts back with the data file as it is now?";
inline constexpr const char* KeepCopyNeedsYes =
    "keep-copy replaces the copy there is, and input is not a terminal: add --yes";
inline constexpr const char* KeepCopyDeclined = "The copy was kept as it was.";
// A failed write to standard output or error: "cannot write output: REASON".
std::string cannotWriteOutput(const std::string& reason);

// show, as text.
inline constexpr const char* ShowDataFile = "Data file:";
inline constexpr const char* ShowSettingsFile = "Settings file:";
inline constexpr const char* ShowCategoryHeading = "Category";
inline constexpr const char* ShowKeyHeading = "Key";
inline constexpr const char* ShowRecordsHeading = "Records";
inline constexpr const char* ShowSmallestHeading = "Smallest";
inline constexpr const char* ShowMostCommonHeading = "Most common";
inline constexpr const char* ShowLargestHeading = "Largest";
inline constexpr const char* ShowNoValue = "-";
// "Impact flashes: 2 records, all with the reduced preset"
std::string showFlashLine(uint32_t records, const char* presetName);
// show's lines for the copy and the saved values, and its two columns.
inline constexpr const char* ShowCopy = "Copy:";
inline constexpr const char* ShowNoCopy = "none kept yet";
inline constexpr const char* ShowCopyHeading = "Copy";
inline constexpr const char* ShowSavedHeading = "Saved";
// "PATH (the game's own values)"
std::string showCopyValue(const std::string& path, const std::string& what);
// "Impact flashes in the copy: 1 record, with the normal preset"
std::string showCopyFlashLine(uint32_t records, const char* presetName);
// "Saved option: \"Reduce bullet impact flashes\" ticked" (cleared; or value N).
std::string showSavedOptionLine(int32_t value);

// What set, restore and keep-copy did, as text. One line per category the
// command set or put back: "aircraft        5000 -> 12000 feet, 2 records"
// (the range most records held, then the range now), "fire  no records".
std::string rangeChangeLine(const std::string& name, int32_t before, int32_t after,
                            uint32_t records);
// "impact flashes  reduced -> normal, 1 record"; a preset of nullptr is
// the records' not all holding one.
std::string flashChangeLine(const char* before, const char* after, uint32_t records);
inline constexpr const char* FlashesName = "impact flashes";
// "Copy of the game's own values: PATH", then " (kept just now)" or, in a
// dry run, " (would be kept first)".
std::string copyLine(const std::string& what, const std::string& path, bool keptNow,
                     bool pending);
inline constexpr const char* NoCopyLine = "No copy of the game's own values is kept.";
// "12 fields changed." / "Dry run: 12 fields would change; nothing was changed."
std::string fieldsChangedLine(size_t fields, bool dryRun);
// "12 fields put back." / "Dry run: 12 fields would be put back; nothing was changed."
std::string fieldsPutBackLine(size_t fields, bool dryRun);

// The presets as show names them, in the order of the summary's table.
inline constexpr const char* FlashPresetNames[] = {"normal", "reduced", "other"};

// The windows cannot start.
inline constexpr const char* NoDisplaySet =
    "Cannot show the windows: no display is set (DISPLAY and WAYLAND_DISPLAY are both empty).";
// "Cannot show the windows: the display :5 cannot be reached."
std::string displayUnreachable(const std::string& display);
// Windows: a session with no desktop a user sees (a service, a remote
// shell), or Wine without a display.
inline constexpr const char* NoDesktop =
    "Cannot show the windows: this session has no display to show them on.";
// The Windows console program could not start the windows program beside it.
std::string cannotStartProgram(const std::string& path);

}  // namespace cvt::text
