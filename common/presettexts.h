#pragma once
// The texts of presets: the built-in ones' words and every failure of a
// preset file or of the player's presets.

#include <optional>
#include <string>

namespace cvt::text {

// A preset file that cannot be taken: "PATH, line 4: "acmx" is not a preset
// key". `line` 0 leaves the line out (the file as a whole is wrong).
std::string presetFileRefused(const std::string& path, int line, const std::string& why);

inline constexpr const char* PresetEmpty = "the file is empty";
inline constexpr const char* PresetTooLarge = "the file is too large to be a preset (at most 64 KB)";
inline constexpr const char* PresetUtf16 = "the file is UTF-16 text; save it as UTF-8";
inline constexpr const char* PresetBinary = "the file is not text";
inline constexpr const char* PresetNotUtf8 = "this line is not UTF-8 text";
inline constexpr const char* PresetNoName = "the file names no preset (a line name=...)";
inline constexpr const char* PresetNoEquals = "this line is not KEY=VALUE";
inline constexpr const char* PresetNoVersion = "the first line must be version=1";
std::string presetNewerVersion(const std::string& version);
std::string presetUnknownKey(const std::string& key);
std::string presetDuplicateKey(const std::string& key, int firstLine);
std::string presetBadRange(const std::string& key, const std::string& value);
std::string presetBadFlash(const std::string& value);
std::string presetMissingKey(const std::string& name, const std::string& key);
std::string presetBadName(const std::string& name);
std::string presetDuplicateName(const std::string& name);
inline constexpr const char* PresetKeyBeforeName = "a value before any name= line";

// The player's presets and the built-in ones, by name.
std::string noSuchPreset(const std::string& name);
std::string presetIsBuiltIn(const std::string& name);
std::string presetExists(const std::string& name);
std::string presetUnreadable(const std::string& path);

// The command line's preset command.
inline constexpr const char* PresetUsage =
    "Usage: corvtune preset list|show|save|delete|export|import [NAME] [FILE] [OPTION...]";
inline constexpr const char* PresetHelp =
    "Usage: corvtune preset list [--json]\n"
    "       corvtune preset show NAME [--json]\n"
    "       corvtune preset save NAME [--file PATH]\n"
    "       corvtune preset delete NAME\n"
    "       corvtune preset export NAME FILE\n"
    "       corvtune preset import FILE [--name NAME]\n"
    "\n"
    "Presets are named sets of the eight ranges and the impact-flash option. The\n"
    "built-in ones are \"The game's own values\", \"Far\", \"Maximum detail\" and\n"
    "\"Fastest\"; your own are kept in presets.txt beside the settings file, the\n"
    "same for every data file. Apply one with corvtune set --preset NAME.\n"
    "\n"
    "  list     the built-in presets and yours\n"
    "  show     one preset's values (a built-in one's rule)\n"
    "  save     the data file's values now (each category's most common range and\n"
    "           its impact flashes) as a preset of yours, replacing one so named\n"
    "  delete   one of your presets\n"
    "  export   one of your presets to FILE, a small text file to share\n"
    "  import   a preset from FILE into yours; every line is checked first and\n"
    "           nothing is stored when one is wrong\n"
    "\n"
    "Names match without regard to case.\n"
    "\n"
    "Options:\n"
    "  --file PATH   save: the data file to use instead of the remembered one\n"
    "  --name NAME   import: store the preset under NAME instead of its own\n"
    "  --json        list, show: print JSON instead of text\n"
    "  -h, --help    this text\n";
inline constexpr const char* PresetNeedsAction =
    "preset needs what to do: list, show, save, delete, export or import";
inline constexpr const char* PresetArgumentEmpty = "an empty argument names no preset or file";
std::string notAPresetAction(const std::string& what, const std::optional<std::string>& suggestion);
std::string presetActionNeeds(const std::string& action);
std::string presetSaved(const std::string& name, const std::string& file);
std::string presetDeleted(const std::string& name);
std::string presetExported(const std::string& name, const std::string& file);
std::string presetImported(const std::string& name);
inline constexpr const char* BuiltInMark = "built in";
inline constexpr const char* ImpactFlashesReduced = "reduced";
inline constexpr const char* ImpactFlashesNormal = "normal";

}  // namespace cvt::text
