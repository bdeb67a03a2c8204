/*
 * Turns preset text into values and back, keeps the player's list of presets, and applies a preset
 * to a data file. Parsing gathers one preset at a time and checks it for missing keys and repeated
 * names before it joins the result. A change to the player's list reads the whole file, edits the
 * list in memory and writes it all back, so a file that does not parse stops the change before
 * anything is written. Applying looks among the built-in presets first, then in the player's file,
 * and lays the caller's named values on top. Refusals are thrown as UserError.
 */
#include "objdata/presets.h"

#include "common/errors.h"
#include "common/errortexts.h"
#include "common/presettexts.h"
#include "corvversion.h"
#include "platform/fileio.h"

#include <algorithm>
#include <charconv>

namespace cvt {

namespace {

// Both the version formatPresets writes and the highest one parsePresets accepts.
constexpr int FormatVersion = 1;
// Far larger than any honest preset file; the player's file holds many.
constexpr size_t MaxPresetFileBytes = 64 * 1024;
constexpr size_t MaxPlayerFileBytes = 4 * 1024 * 1024;
// Counted in bytes, not characters: a name made of two-byte UTF-8 characters can hold 32 of them.
constexpr size_t MaxNameBytes = 64;

char lower(char c)
{
    // Changes A to Z and nothing else, whatever the locale, so the bytes of a multi-byte UTF-8
    // character pass through untouched. Accented capitals therefore stay distinct from their small
    // letters.
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool validUtf8(std::string_view s)
{
    size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The lead byte's high bits give the number of bytes that follow: 0xE2 >> 4 is 14, so two
        // more. 9 marks a byte that cannot start a character, such as a stray continuation byte
        // 0x80.
        size_t extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : 9;
        // Leads 0xC0 and 0xC1 could only encode ASCII in two bytes, so they are refused. The last
        // test catches a character cut short by the end: E2 82 alone has i + extra = 2, which
        // reaches the size of 2. For plain ASCII the added 1 keeps that test from firing.
        if (extra == 9 || (extra && c < 0xC2) || i + extra >= s.size() + (extra ? 0 : 1))
            return false;
        for (size_t k = 1; k <= extra; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80)
                return false;
        i += extra + 1;
    }
    return true;
}

bool validName(const std::string& name)
{
    // trimmed() strips spaces around a value when the file is read, so a name with a space at
    // either end would come back as a different name.
    if (name.empty() || name.size() > MaxNameBytes || name.front() == ' ' || name.back() == ' ')
        return false;
    // A line break inside a name would split its line in the presets file. The cast to unsigned
    // keeps UTF-8 bytes from 0x80 up from comparing as negative and being refused as control
    // characters.
    return std::none_of(name.begin(), name.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u < 0x20 || u == 0x7F;
    });
}

std::optional<int32_t> parseNumber(std::string_view text)
{
    int32_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be the number: "20000ft" stops from_chars early and gives nothing, as do
    // an empty value, a leading plus sign and a number too large for 32 bits.
    if (ec != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    // The carriage return goes too, so files with Windows line ends read the same as those
    // without.
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// One preset being read: which line gave each key, for duplicates and for
// keys left out.
struct Reading {
    // Line numbers start at 1, so a 0 in the fields below means the key has not been seen yet.
    Preset preset;
    int nameLine = 0;
    std::array<int, CategoryCount> rangeLines{};
    int flashLine = 0;
};

[[noreturn]] void refuse(const std::string& path, int line, const std::string& why)
{
    throw UserError(text::presetFileRefused(path, line, why));
}

// Runs when a preset's lines have ended, at the next name= line or at the end of the text. A
// missing key has no line of its own, so the errors here point at the preset's name line.
void finish(const Reading& r, const std::string& path, std::vector<Preset>& out)
{
    for (size_t i = 0; i < CategoryCount; ++i)
        if (!r.rangeLines[i])
            refuse(path, r.nameLine, text::presetMissingKey(r.preset.name, Categories[i].settingsKey));
    if (!r.flashLine)
        refuse(path, r.nameLine, text::presetMissingKey(r.preset.name, "flash"));
    for (const Preset& p : out)
        if (samePresetName(p.name, r.preset.name))
            refuse(path, r.nameLine, text::presetDuplicateName(r.preset.name));
    out.push_back(r.preset);
}

}  // namespace

bool samePresetName(const std::string& a, const std::string& b)
{
    // The sizes must be compared first: std::equal reads as many characters from b as a has.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lower(x) == lower(y); });
}

const BuiltinPreset* findBuiltinPreset(const std::string& name)
{
    // The pointer returned is into the compiled-in table, so it stays valid for the whole run.
    for (const BuiltinPreset& p : BuiltinPresets)
        if (samePresetName(p.name, name))
            return &p;
    return nullptr;
}

// Not meant for rule GameOwn, which would get an option but no ranges; applyPreset deals with that
// rule before it comes here.
ValuesToSet builtinPresetValues(const BuiltinPreset& preset, const DataFileSummary& gameOwn)
{
    ValuesToSet values;
    values.option = preset.option;
    for (size_t i = 0; i < CategoryCount; ++i) {
        if (preset.rule == PresetRule::Fixed) {
            values.ranges[i] = preset.value;
        } else if (preset.rule == PresetRule::TimesGameOwn && gameOwn.categories[i].records) {
            // Worked out in 64 bits, as a large range times 200 could overflow 32. The percentage
            // is applied and the result then clamped: 15000 at 50 gives 7500, while 30000 at 200
            // gives 60000, which is cut to 40000.
            const int64_t scaled = int64_t{gameOwn.categories[i].mostCommon} * preset.value / 100;
            values.ranges[i] = static_cast<int32_t>(
                std::clamp<int64_t>(scaled, RangeMinimum, RangeMaximum));
        }
    }
    return values;
}

DataFileSummary gameOwnValues(const std::string& dataFilePath, const SettingsWriter& settings)
{
    // Scaling from the copy keeps a preset from compounding: applying the 200 percent one twice
    // starts from the same ranges both times instead of doubling the doubled ones.
    const std::optional<CopyInfo> copy = findCopy(dataFilePath, settings);
    return readDataFileSummary(copy ? copy->path : dataFilePath);
}

CommandResult applyPreset(const std::string& dataFilePath, const std::string& name,
                          const ValuesToSet& named, const std::string& presetsFile,
                          const SettingsWriter& settings, ChangeOptions options)
{
    ValuesToSet values;
    if (const BuiltinPreset* builtin = findBuiltinPreset(name)) {
        // This rule has no numbers to merge with the named values, so the restore comes first and
        // the named values are set over it. In the other order the restore would undo them.
        if (builtin->rule == PresetRule::GameOwn) {
            CommandResult restored = restoreDataFile(dataFilePath, settings, options);
            const bool anyNamed = named.option ||
                std::any_of(named.ranges.begin(), named.ranges.end(), [](auto& r) { return r.has_value(); });
            if (!anyNamed)
                return restored;
            CommandResult set = setValues(dataFilePath, named, settings, options);
            // The caller gets one result for both changes: what the second change reports wins,
            // gaps are filled from the restore, and the counts of stored fields are added up.
            for (size_t i = 0; i < CategoryCount; ++i)
                if (!set.ranges[i])
                    set.ranges[i] = restored.ranges[i];
            if (!set.flash)
                set.flash = restored.flash;
            set.fieldsStored += restored.fieldsStored;
            return set;
        }
        values = builtinPresetValues(*builtin, gameOwnValues(dataFilePath, settings));
    } else {
        const std::optional<Preset> preset = findPlayerPreset(presetsFile, name);
        if (!preset)
            throw UserError(text::noSuchPreset(name));
        for (size_t i = 0; i < CategoryCount; ++i)
            values.ranges[i] = preset->ranges[i];
        values.option = preset->option;
    }
    // Done after both kinds of preset have filled in their values, so a named value replaces the
    // preset's own and the data file is changed in a single step.
    for (size_t i = 0; i < CategoryCount; ++i)
        if (named.ranges[i])
            values.ranges[i] = named.ranges[i];
    if (named.option)
        values.option = named.option;
    return setValues(dataFilePath, values, settings, options);
}

// With `many` false the result holds exactly one preset; with it true it may be empty, as when the
// player has deleted the last one and just the version line remains.
std::vector<Preset> parsePresets(const std::string& bytes, const std::string& path, bool many)
{
    if (bytes.empty())
        refuse(path, 0, text::PresetEmpty);
    if (bytes.size() > (many ? MaxPlayerFileBytes : MaxPresetFileBytes))
        refuse(path, 0, text::PresetTooLarge);
    if (bytes.size() >= 2 && ((bytes[0] == '\xFF' && bytes[1] == '\xFE') ||
                              (bytes[0] == '\xFE' && bytes[1] == '\xFF')))
        refuse(path, 0, text::PresetUtf16);
    // A zero byte never belongs in this format, so the file is refused either way; the test below
    // just picks the more helpful message. "v", 0, "e", 0 is reported as UTF-16.
    const size_t nul = bytes.find('\0');
    if (nul != std::string::npos) {
        // UTF-16 without a byte order mark shows as ASCII with every other
        // byte zero.
        const bool utf16 = bytes.size() >= 4 && (bytes[1] == '\0' || bytes[0] == '\0') &&
                           (bytes[3] == '\0' || bytes[2] == '\0') && bytes[0] != bytes[1];
        refuse(path, 0, utf16 ? text::PresetUtf16 : text::PresetBinary);
    }

    std::string_view rest(bytes);
    // Left in place, the mark would become part of the first line, which would then match neither
    // # nor the version key.
    if (rest.substr(0, 3) == "\xEF\xBB\xBF")
        rest.remove_prefix(3);

    std::vector<Preset> out;
    std::optional<Reading> current;
    bool sawVersion = false;
    int lineNo = 0;
    while (!rest.empty()) {
        ++lineNo;
        const size_t eol = rest.find('\n');
        // On a last line without a line feed eol is npos, and substr then takes all that is left.
        const std::string_view raw = rest.substr(0, eol);
        rest.remove_prefix(eol == std::string_view::npos ? rest.size() : eol + 1);
        if (!validUtf8(raw))
            refuse(path, lineNo, text::PresetNotUtf8);
        const std::string_view line = trimmed(raw);
        if (line.empty() || line.front() == '#')
            continue;
        // Splits at the first equals sign, so a name may itself contain one: "name=a=b" gives
        // "a=b".
        const size_t eq = line.find('=');
        if (eq == std::string_view::npos)
            refuse(path, lineNo, text::PresetNoEquals);
        std::string key(trimmed(line.substr(0, eq)));
        std::transform(key.begin(), key.end(), key.begin(), lower);
        const std::string value(trimmed(line.substr(eq + 1)));

        // The version has to come before any other key, so a file in a newer format is turned away
        // before its keys are judged by this format's rules.
        if (!sawVersion) {
            if (key != "version")
                refuse(path, lineNo, text::PresetNoVersion);
            const auto v = parseNumber(value);
            if (!v || *v < 1)
                refuse(path, lineNo, text::PresetNoVersion);
            if (*v > FormatVersion)
                refuse(path, lineNo, text::presetNewerVersion(value));
            sawVersion = true;
            continue;
        }
        if (key == "version")
            refuse(path, lineNo, text::presetDuplicateKey(key, 1));
        if (key == "name") {
            // A second name ends the preset before it in the player's file, but is a duplicate key
            // in a file meant to hold one.
            if (current) {
                if (!many)
                    refuse(path, lineNo, text::presetDuplicateKey(key, current->nameLine));
                finish(*current, path, out);
            }
            if (!validName(value))
                refuse(path, lineNo, text::presetBadName(value));
            current.emplace();
            current->preset.name = value;
            current->nameLine = lineNo;
            continue;
        }
        if (!current) {
            // Tells a real key in the wrong place from a misspelt one, so the message fits the
            // mistake.
            const bool known = key == "flash" || std::any_of(Categories.begin(), Categories.end(),
                                                             [&](const Category& c) { return key == c.settingsKey; });
            refuse(path, lineNo, known ? std::string(text::PresetKeyBeforeName) : text::presetUnknownKey(key));
        }
        if (key == "flash") {
            if (current->flashLine)
                refuse(path, lineNo, text::presetDuplicateKey(key, current->flashLine));
            const auto v = parseNumber(value);
            if (!v || (*v != 0 && *v != 1))
                refuse(path, lineNo, text::presetBadFlash(value));
            current->preset.option = *v;
            current->flashLine = lineNo;
            continue;
        }
        const auto cat = std::find_if(Categories.begin(), Categories.end(),
                                      [&](const Category& c) { return key == c.settingsKey; });
        if (cat == Categories.end())
            refuse(path, lineNo, text::presetUnknownKey(key));
        // A category's position in Categories is also its index in ranges and rangeLines.
        const auto i = static_cast<size_t>(cat - Categories.begin());
        if (current->rangeLines[i])
            refuse(path, lineNo, text::presetDuplicateKey(key, current->rangeLines[i]));
        const auto v = parseNumber(value);
        if (!v || *v < RangeMinimum || *v > RangeMaximum)
            refuse(path, lineNo, text::presetBadRange(key, value));
        current->preset.ranges[i] = *v;
        current->rangeLines[i] = lineNo;
    }
    if (!sawVersion && !many)
        refuse(path, 0, text::PresetNoName);
    if (!sawVersion)
        refuse(path, 1, text::PresetNoVersion);
    if (current)
        finish(*current, path, out);
    else if (!many)
        refuse(path, 0, text::PresetNoName);
    return out;
}

std::string formatPresets(const std::vector<Preset>& presets, bool many)
{
    std::string out = many ? "# Corvane 3D Graphics Tweak Utility " CORV_VERSION ": the player's presets\n"
                           : "# Corvane 3D Graphics Tweak Utility " CORV_VERSION " preset\n";
    out += "version=" + std::to_string(FormatVersion) + "\n";
    for (const Preset& p : presets) {
        if (many)
            out += "\n";
        out += "name=" + p.name + "\n";
        for (size_t i = 0; i < CategoryCount; ++i)
            out += std::string(Categories[i].settingsKey) + "=" + std::to_string(p.ranges[i]) + "\n";
        out += "flash=" + std::to_string(p.option) + "\n";
    }
    return out;
}

std::string presetsFilePath(const std::string& settingsFolder)
{
    return settingsFolder + "presets.txt";
}

std::vector<Preset> readPlayerPresets(const std::string& presetsFile)
{
    // A missing file means no presets yet, but one that exists and cannot be read must throw.
    // Taken as empty, it would be overwritten by the next store with a list holding just the new
    // preset.
    if (!platform::fileExists(presetsFile))
        return {};
    std::string bytes;
    if (!platform::readWholeFile(presetsFile, bytes))
        throw UserError(text::presetUnreadable(presetsFile));
    return parsePresets(bytes, presetsFile, true);
}

std::optional<Preset> findPlayerPreset(const std::string& presetsFile, const std::string& name)
{
    for (Preset& p : readPlayerPresets(presetsFile))
        if (samePresetName(p.name, name))
            return std::move(p);
    return std::nullopt;
}

namespace {

void writePlayerPresets(const std::string& presetsFile, const std::vector<Preset>& presets)
{
    if (!platform::replaceFileContents(presetsFile, formatPresets(presets, true)))
        throw UserError(text::unableToWrite(presetsFile));
}

// applyPreset tries the built-in names first, so a player's preset under one of them could never
// be reached.
void checkFreeName(const std::string& name)
{
    if (!validName(name))
        throw UserError(text::presetBadName(name));
    if (findBuiltinPreset(name))
        throw UserError(text::presetIsBuiltIn(name));
}

}  // namespace

void storePlayerPreset(const std::string& presetsFile, const Preset& preset)
{
    checkFreeName(preset.name);
    for (int32_t r : preset.ranges)
        if (r < RangeMinimum || r > RangeMaximum)
            throw UserError(text::presetBadRange("range", std::to_string(r)));
    std::vector<Preset> presets = readPlayerPresets(presetsFile);
    const auto same = std::find_if(presets.begin(), presets.end(),
                                   [&](const Preset& p) { return samePresetName(p.name, preset.name); });
    // A replaced preset keeps its place in the list but takes the new spelling of the name, since
    // the match ignores case.
    if (same != presets.end())
        *same = preset;
    else
        presets.push_back(preset);
    writePlayerPresets(presetsFile, presets);
}

void deletePlayerPreset(const std::string& presetsFile, const std::string& name)
{
    if (findBuiltinPreset(name))
        throw UserError(text::presetIsBuiltIn(name));
    std::vector<Preset> presets = readPlayerPresets(presetsFile);
    // remove_if moves the presets to keep to the front; if it returns the old end nothing matched,
    // and the file is left unwritten.
    const auto end = std::remove_if(presets.begin(), presets.end(),
                                    [&](const Preset& p) { return samePresetName(p.name, name); });
    if (end == presets.end())
        throw UserError(text::noSuchPreset(name));
    presets.erase(end, presets.end());
    writePlayerPresets(presetsFile, presets);
}

void exportPreset(const std::string& presetsFile, const std::string& name, const std::string& file)
{
    if (findBuiltinPreset(name))
        throw UserError(text::presetIsBuiltIn(name));
    const std::optional<Preset> preset = findPlayerPreset(presetsFile, name);
    if (!preset)
        throw UserError(text::noSuchPreset(name));
    if (!platform::replaceFileContents(file, formatPresets({*preset}, false)))
        throw UserError(text::unableToWrite(file));
}

Preset importPreset(const std::string& presetsFile, const std::string& file,
                    const std::optional<std::string>& newName)
{
    std::string bytes;
    if (!platform::readWholeFile(file, bytes))
        throw UserError(text::presetUnreadable(file));
    Preset preset = parsePresets(bytes, file, false).front();
    // The new name goes in before the checks, so importing under another name gets round a clash
    // with the name in the file.
    if (newName)
        preset.name = *newName;
    checkFreeName(preset.name);
    // storePlayerPreset would silently replace a preset of this name, so an import has to look for
    // one first.
    if (findPlayerPreset(presetsFile, preset.name))
        throw UserError(text::presetExists(preset.name));
    storePlayerPreset(presetsFile, preset);
    return preset;
}

}  // namespace cvt
