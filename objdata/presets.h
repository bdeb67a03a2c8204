#pragma once
// Presets: named sets of the eight ranges and the impact-flash option. The
// built-in ones are one compiled-in table; the player's own live in one text
// file in the settings folder (not in the data file, and the same for every
// data file), and one preset at a time goes to and comes from a small text
// file a player can hand to another.
//
// File format (UTF-8, one KEY=VALUE a line; blank lines and lines starting
// with # are ignored; an optional UTF-8 byte order mark is skipped):
//
//   # Corvane 3D Graphics Tweak Utility 1.4.0 preset
//   version=1
//   name=Long view
//   acmax=20000        (the eight settings keys, each once, 1000 to 40000)
//   ...
//   flash=1            (0 normal impact flashes, 1 reduced)
//
// The player's presets file is the same with several presets, each starting
// at its name= line. A file is taken whole or not at all.

#include "objdata/categories.h"
#include "objdata/commands.h"
#include "objdata/summary.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace cvt {

// How a built-in preset finds its ranges.
enum class PresetRule {
    GameOwn,      // the game's own values: Restore
    Fixed,        // `value` in every category
    TimesGameOwn, // the game's own most common range times value/100, kept in bounds
};

struct BuiltinPreset {
    const char* name;
    const char* description;
    PresetRule rule;
    int32_t value;
    int32_t option;  // the impact-flash option it sets (not for GameOwn)
};

inline constexpr std::array<BuiltinPreset, 4> BuiltinPresets{{
    {"The game's own values",
     "Every range and the impact flashes as the game came, from the copy kept before the first change",
     PresetRule::GameOwn, 0, 0},
    {"Far", "Each category drawn about twice as far as the game's own, normal impact flashes",
     PresetRule::TimesGameOwn, 200, 0},
    {"Maximum detail", "Every category drawn as far as the program allows (40000 feet), normal impact flashes",
     PresetRule::Fixed, RangeMaximum, 0},
    {"Fastest", "Each category drawn half as far as the game's own, reduced impact flashes",
     PresetRule::TimesGameOwn, 50, 1},
}};

// A preset of the player's, and what a file holds.
struct Preset {
    std::string name;
    RangeValues ranges{};
    int32_t option = 0;  // 0 or 1

    bool operator==(const Preset&) const = default;
};

// Names match without regard to ASCII case, as the settings keys do.
const BuiltinPreset* findBuiltinPreset(const std::string& name);
bool samePresetName(const std::string& a, const std::string& b);

// The values a built-in preset of rule Fixed or TimesGameOwn sets, from
// the game's own values; a category the game's file holds no record of is
// left alone.
ValuesToSet builtinPresetValues(const BuiltinPreset& preset, const DataFileSummary& gameOwn);

// The game's own values of a data file: its copy, or the file itself when
// it has none (this program has not changed it).
DataFileSummary gameOwnValues(const std::string& dataFilePath, const SettingsWriter& settings);

// Applies a preset, built-in or the player's, to the data file; `named`
// values win over the preset's. The game's own values are Restore, then
// any named values in a change of their own.
CommandResult applyPreset(const std::string& dataFilePath, const std::string& name,
                          const ValuesToSet& named, const std::string& presetsFile,
                          const SettingsWriter& settings, ChangeOptions options = {});

// Parsing and writing the format above. `path` only names the file in
// errors. Throws UserError naming the line.
std::vector<Preset> parsePresets(const std::string& bytes, const std::string& path, bool many);
std::string formatPresets(const std::vector<Preset>& presets, bool many);

// The player's presets file in a settings folder (with its trailing
// separator).
std::string presetsFilePath(const std::string& settingsFolder);

// The player's presets; none when the file does not exist.
std::vector<Preset> readPlayerPresets(const std::string& presetsFile);

// Adds a preset of the player's, or replaces the one of that name. Refuses
// a built-in's name. Throws "Unable to write to PATH".
void storePlayerPreset(const std::string& presetsFile, const Preset& preset);
void deletePlayerPreset(const std::string& presetsFile, const std::string& name);

// One preset to a file of its own, and back into the player's presets
// (under `newName` when given). Nothing is stored unless the whole file is
// sound and the name is free.
void exportPreset(const std::string& presetsFile, const std::string& name, const std::string& file);
Preset importPreset(const std::string& presetsFile, const std::string& file,
                    const std::optional<std::string>& newName = std::nullopt);

// A player's preset by name.
std::optional<Preset> findPlayerPreset(const std::string& presetsFile, const std::string& name);

}  // namespace cvt
