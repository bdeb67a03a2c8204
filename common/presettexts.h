#pragma once
// The texts of presets: the built-in ones' words and every failure of a
// preset file or of the player's presets.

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

}  // namespace cvt::text
