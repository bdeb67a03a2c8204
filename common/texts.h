#pragma once
// Every text the program shows, written once. UTF-8, no Qt, so the core and
// the windows share it.

#include <cstdint>
#include <optional>
#include <string>

namespace cvt::text {

// Titles
inline constexpr const char* ApplicationTitle = "Corvane Graphics Tweak Utility";

// Object data file failures, chosen by error code.
inline constexpr const char* FileNotFound = "File not found";
inline constexpr const char* InvalidFilename = "Invalid filename";
inline constexpr const char* TooManyOpenFiles = "Too many open files";
inline constexpr const char* FileAccessDenied = "File access denied";
inline constexpr const char* ReadBeyondEnd = "Read beyond end of file";
inline constexpr const char* DiskFull = "Disk full";
// Why access was refused when another program holds the data file.
inline constexpr const char* DataFileInUse =
    "Another program is using the data file; if the game is running, close it and try again";
// After a change that went through while another program had the data file
// open for writing (where the system does not refuse it).
inline constexpr const char* SavedWhileInUse =
    "Saved. Another program is using the data file; if it is the game, it reads these values "
    "when it starts, so restart it to use them";
// "File access denied. Another program is using the data file; ..."
std::string fileInUse();
std::string ioError(int code);          // "I/O error %d"
std::string fileErrorText(int code);    // the text for one of the codes above

// A command run before any data file was chosen.
inline constexpr const char* NoDataFile = "No object data file has been chosen";

// Settings file failures: "Unable to write to %s" with the file's full path.
std::string unableToWrite(const std::string& path);

// Restore: why it has nothing to put back, or will not, and its question.
// Each names the files concerned; the error box adds the full stop.
std::string noBackupYet(const std::string& dataFile);
std::string noBackupPossible(const std::string& dataFile);
// The file was changed without a copy (the player said to go on).
std::string noBackupKept(const std::string& dataFile);
std::string backupNotAFile(const std::string& backup);
std::string backupUnreadable(const std::string& backup);
// The copy's bytes outside the fields this program writes are not the data
// file's: the game was patched or reinstalled since it was kept.
std::string backupDoesNotFit(const std::string& backup, const std::string& dataFile);
inline constexpr const char* RestoreQuestion =
    "Put back the game's own values, as the data file held them before this program first "
    "changed it? The ranges you have saved since will be gone.";
// The question when the copy was kept after this program had changed the
// file (an earlier version kept none, or a change went ahead without one).
std::string restoreAsFoundQuestion(const std::string& date);
// What a copy holds: "the game's own values" / "the data file as found on 2026-12-16".
inline constexpr const char* CopyOfGameValues = "the game's own values";
std::string copyAsFound(const std::string& date);
// The data file changed size or lost bytes while Restore read it.
inline constexpr const char* DataFileChangedWhileRead =
    "The data file changed while it was read; nothing was changed";

// Keeping a new copy: offered when the copy does not fit the file.
inline constexpr const char* KeepNewCopyQuestion =
    "Keep the data file as it is now as the copy Restore puts back, in place of the old copy?";
// "A copy of the data file as it is now was kept in PATH"
std::string newCopyKept(const std::string& copy);

// No copy could be kept before a change: "No copy of the game's own values
// could be kept: REASON". The windows ask whether to go on without one.
std::string noCopyKept(const std::string& reason);
inline constexpr const char* NoCopyQuestionSuffix = ". Change the data file anyway?";
inline constexpr const char* NoCopyFoldersRefuse =
    "neither the data file's folder nor the settings folder may be written";
inline constexpr const char* NoCopyDiskFull = "the disk is full";
inline constexpr const char* NoCopyReadNotHeld = "the data file changed while it was read";
inline constexpr const char* NoCopyWriteFailed = "writing the copy failed";

// A command that changed the data file but could not record it:
// "The data file was changed and its copy kept in COPY; recording the values
// in SETTINGS failed: REASON" (without a copy: "The data file was changed;
// recording ...").
std::string partlyDone(const std::string& copy, const std::string& settingsFile,
                       const std::string& reason);

// A command refused for want of rights, when running as administrator
// would let it through (Windows): the question after the error box, and
// why it was still not done. Each ends where the error box adds the stop.
inline constexpr const char* ElevationQuestion =
    "Only an administrator may change this data file. Do the same again as administrator? "
    "Windows will ask you to allow it.";
inline constexpr const char* ElevationCancelled =
    "Nothing was changed: running as administrator was not allowed";
// "Nothing was changed: system error 1223 kept the program from running as administrator"
std::string elevationFailed(unsigned long systemError);
// The run as administrator ended without saying why (it crashed, or was
// ended): "The program run as administrator stopped with status 0xC0000005;
// the data file may be partly changed"
std::string elevatedRunStopped(unsigned long status);

// The system refused to make a window (it is out of resources).
inline constexpr const char* WindowNotCreated = "The window could not be created";
inline constexpr const char* AboutBoxNotCreated = "The About box could not be created";

// ---- Application shell: windows, captions, welcome text, open dialog ----
inline constexpr const char* SplashCaption = "Corvane 3d Graphics Tweak Utility";
inline constexpr const char* WelcomeCaption = "Corvane 3d Graphics Tweak Utility - 4JUN01";
inline constexpr const char* MainCaption = "Corvane 3D Graphics Tweak Utility";
inline constexpr const char* SystemMenuClose = "Close";

inline constexpr const char* MenuExit = "Exit";
inline constexpr const char* MenuExitHint = "Exits the program.";
inline constexpr const char* MenuSave = "Save";
inline constexpr const char* MenuSaveHint = "Save Changes";
inline constexpr const char* MenuAbout = "About";
inline constexpr const char* MenuAboutHint = "Shameless Self-Promotion!";
inline constexpr const char* MenuOpen = "Open";
inline constexpr const char* MenuOpenHint = "Edit another data file.";
inline constexpr const char* MenuRestore = "Restore";
inline constexpr const char* MenuRestoreHint = "Put back the game's own values.";

inline constexpr const char* DirectoryInUse = "Directory in use";
inline constexpr const char* ContinueButton = "Continue";

// The welcome text, one entry per row; row 8 ends with a space.
inline constexpr const char* WelcomeLines[] = {
    "Welcome to the Corvane 3D Graphics Tweak Program!",
    "",
    "With this program you can set the Maximum Object Detail ranges of the game",
    "in order to view the Emberfell graphics from a greater range thus adding",
    "to the atmosphere of the game.",
    "",
    "WARNING: These settings can have a DRAMATIC impact on the frame rate",
    "of the game. Depending on your computers processor, 3d accelerator and ",
    "associated settings and drivers, you will need to find an acceptable balance",
    "between frame rates and detail ranges.",
    "",
    "",
    "",
    "",
};

inline constexpr const char* OpenDataFileTitle = "Please locate and open the CV3D OBJDAT.Dat File";
inline constexpr const char* OpenDataFileFilterName = "Object Data";
inline constexpr const char* OpenDataFileMask = "*dat.dat";
inline constexpr const char* OpenDataFileDefaultExt = "dat";

// Shown for a failure that carries no text of its own.
inline constexpr const char* UnexpectedError = "Unexpected error";
// Memory ran out in the middle of a command.
inline constexpr const char* OutOfMemory = "Out of memory";
// ---- end of application shell ----

// ---- Command line ---------------------------------------------------------
// Results go to stdout, everything else to stderr. Usage errors are one
// line naming what is wrong, then the command's usage line.

inline constexpr const char* ProgramName = "corvtune";
// "corvtune <version>"
std::string versionLine(const char* version);

inline constexpr const char* UsageLine =
    "Usage: corvtune [PATH | use | show | set | restore | keep-copy | --help | --version]";
inline constexpr const char* UseUsage = "Usage: corvtune use PATH";
inline constexpr const char* ShowUsage = "Usage: corvtune show [--file PATH] [--json]";
inline constexpr const char* SetUsage =
    "Usage: corvtune set [OPTION...] [CATEGORY=FEET...] [--flash on|off]";
inline constexpr const char* RestoreUsage =
    "Usage: corvtune restore [--file PATH] [--yes] [--dry-run] [--quiet] [--json]";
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
    "       corvtune --help | --version\n"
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
    "\n"
    "Without --file, the commands use the remembered data file.\n"
    "\"corvtune COMMAND --help\" tells a command's options.\n"
    "\n"
    "Options:\n"
    "  -h, --help      this text\n"
    "  -V, --version   the program's version\n"
    "\n"
    "Exit status: 0 success, 1 a command failed, 2 a usage error.\n";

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
    "\n"
    "CATEGORY is one of aircraft, vehicals (or vehicles), air-defenses,\n"
    "ground-forces, buildings, explosions, smoke, fire (any case), or its\n"
    "settings key: acmax, vehmax, admax, gfmax, bldmax, expmax, smkmax, firemax.\n"
    "FEET is a whole number; one below 1000 or above 40000 is brought to that\n"
    "bound, with a warning. Each category is given once at most.\n"
    "\n"
    "Options:\n"
    "  --file PATH      the data file to use instead of the remembered one\n"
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

// A file that does not look like an object data file: "PATH does not look
// like an object data file: REASON", REASON being one of the two below.
// A warning only: the file is used as asked.
std::string unlikeDataFileWarning(const std::string& path, const std::string& reason);
std::string unlikeDataFileSize(uint32_t records);  // "its header counts 12 records, ..."
std::string unlikeDataFileCodes(uint32_t strange, uint32_t records);
// The windows' warning box when such a file is picked.
std::string unlikeDataFilePicked(const std::string& reason);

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
inline constexpr const char* KeepCopyHint =
    "to keep the data file as it is now as the copy, run: corvtune keep-copy";
// keep-copy over an existing copy, on a terminal.
inline constexpr const char* ReplaceCopyQuestion =
    "Replace the copy Restore puts back with the data file as it is now?";
inline constexpr const char* KeepCopyNeedsYes =
    "keep-copy replaces the copy there is, and input is not a terminal: add --yes";
inline constexpr const char* KeepCopyDeclined = "The copy was kept as it was.";
// set with no category and no --flash.
inline constexpr const char* NothingToSet = "nothing to set: name a CATEGORY=FEET or --flash";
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
// The Windows console program could not start the windows program beside it.
std::string cannotStartProgram(const std::string& path);
// ---- end of command line ----

// ---- Splash picture ----
// The splash picture: "Unable to read the splash picture: %s" with the
// decoder's reason (libjpeg's own message).
std::string splashPictureUnreadable(const std::string& reason);

// ---- Main window controls and the About box -------------------------------

// Range fields and the hints of the category rows, in the order of the
// category table (Aircraft ... Fire).
inline constexpr const char* RangeFieldHint = "Click to change by 100ft.";
inline constexpr const char* CategoryHints[] = {
    "Changes the range at which the maximum detail for all Aircraft displays.",
    "Changes the range at which the maximum detail for all Vehicals displays.",
    "Changes the range at which the maximum detail for all Air Defense units displays.",
    "Changes the range at which the maximum detail for all Ground Units displays.",
    "Changes the range at which the maximum detail for all Buildings displays.",
    "Changes the range at which the maximum detail for all Explosion effects displays.",
    "Changes the range at which the maximum detail for all Smoke effects displays.",
    "Changes the range at which the maximum detail for all Fire effects displays.",
};

inline constexpr const char* OptionsCaption = "Options";
inline constexpr const char* ReduceFlashesItem = "Reduce bullet impact flashes";
inline constexpr const char* OptionsHint =
    "These are the overly large bullet strikes\nseen on aircraft and objects.";

inline constexpr const char* InstructionsCaption = "Instructions";
// Rows 1, 3, 5 and 6 end with a space on purpose: the box wraps them.
inline constexpr const char* InstructionLines[] = {
    "1. Hit the Save menu button to ",
    "save all of your changes.",
    "2. Click the up/down arrows to ",
    "change the distances by 100ft.",
    "3. Use the Page Up/Page Down ",
    "keys to change the distances by ",
    "1000ft.",
};

inline constexpr const char* AboutCaption = "About the Corvtune Utility";
inline constexpr const char* AboutProductName = "Corvane 3D Graphics Tweak Utility";
inline constexpr const char* AboutVersion = "Version: 04ZUZ01";
inline constexpr const char* AboutDescription =
    "A fine little utility for improving the viewing\ndistance of Emberfell ground objects.";
inline constexpr const char* AboutMakers = "The Corvtune developers";
inline constexpr const char* AboutWebHint =
    "Visit our web page for news and more tweaks: https://corvtune.example.org";
inline constexpr const char* AboutOk = "OK";

}  // namespace cvt::text
