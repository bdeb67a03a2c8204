/*
 * Turns the settings file's records into answers about data files: whose the remembered values
 * are, whether this program changed a file, and where its backup copy came from. Records are found
 * by identity number, and knownIdentity first maps another name of a file to the name the records
 * use. valuesBelongTo decides ownership, changedByUs builds on it, and recordedCopy falls back on
 * changedByUs when no copy record applies. Nothing here writes the settings: key and text makers
 * return what a caller has to store.
 */
#include "objdata/remembered.h"

#include "objdata/categories.h"
#include "objdata/datafilelocation.h"
#include "objdata/summary.h"
#include "platform/profile.h"

#include <algorithm>
#include <optional>

namespace cvt {

namespace {

// copyRecord writes these words and parseCopyRecord looks for them, so changing one makes records
// already stored unreadable.
constexpr const char* GameRecord = "game";
constexpr const char* FoundWord = "found";
constexpr const char* AfterGameChangeWord = "after-game-change";

// Any non-empty text counts, even text that is no number.
bool anyValueRemembered(const SettingsWriter& settings)
{
    for (const std::string& key : valueKeys())
        if (!settings.readString(keys::Section, key, "").empty())
            return true;
    return false;
}

}  // namespace

std::string changedKey(const std::string& number)
{
    return "changed." + number;
}

std::string sameFileKey(const std::string& fileNumber)
{
    // The number's own text may hold what a key may not (":").
    return "file." + identityNumber({fileNumber, fileNumber, {}});
}

platform::FileIdentity knownIdentity(const std::string& path, const SettingsWriter& settings)
{
    platform::FileIdentity id = platform::fileIdentity(path);
    // Without a file number no other name can be looked up, so the path's own identity stands.
    if (id.fileNumber.empty())
        return id;
    const std::string known = settings.readString(keys::Section, sameFileKey(id.fileNumber), "");
    if (known.empty())
        return id;
    platform::FileIdentity other = platform::fileIdentity(known);
    // The recorded path may since have been deleted or replaced, so its number is read again. If
    // `file.F` names a.dat and b.dat is asked for, a.dat's identity is returned only while both
    // still have the same number.
    if (other.key != id.key && other.fileNumber == id.fileNumber)
        return other;
    return id;
}

// Given an identity from knownIdentity, this keeps the record on the name already in use instead
// of moving it to the link.
std::vector<StringKey> sameFileRecord(const platform::FileIdentity& identity)
{
    if (identity.fileNumber.empty())
        return {};
    return {{sameFileKey(identity.fileNumber), identity.path}};
}

std::string copyKey(const std::string& number)
{
    return "copy." + number;
}

// Restore erases exactly these keys to forget the values, so a value key left out here would
// outlive the file contents it describes.
std::vector<std::string> valueKeys()
{
    std::vector<std::string> names;
    for (const Category& c : Categories)
        names.emplace_back(c.settingsKey);
    names.emplace_back(keys::Flash);
    return names;
}

bool valuesBelongTo(const SettingsWriter& settings, const platform::FileIdentity& identity)
{
    const std::string owner = settings.readString(keys::Section, keys::ValuesOf, "");
    // Once an owner is named it decides alone; `startdir` is not consulted.
    if (!owner.empty())
        return owner == identityNumber(identity);
    if (!anyValueRemembered(settings))
        return true;
    const std::string startDir = settings.readString(keys::Section, keys::StartDir, "");
    if (startDir.empty())
        return false;
    // `startdir` may name the data file itself or a pick that dataFileToEdit resolves to it, so
    // either match is enough.
    return knownIdentity(startDir, settings).key == identity.key
           || knownIdentity(dataFileToEdit(startDir), settings).key == identity.key;
}

bool remembersValuesFor(const SettingsWriter& settings, const platform::FileIdentity& identity)
{
    // Ownership alone is not enough, since valuesBelongTo is also true when nothing is remembered.
    return anyValueRemembered(settings) && valuesBelongTo(settings, identity);
}

namespace {

// A copy's record: "game" or "found YYYY-MM-DD", then "after-game-change"
// for a copy kept because the game changed the file, then "#N", the number
// of the bytes it was written for.
struct CopyRecord {
    bool game = false;
    std::string foundOn;
    bool afterGameChanged = false;
    std::string content;
};

// Splits at spaces and reads the first word as the origin. "found D after-game-change #12" gives
// foundOn D, the mark set and content "12". Empty text or an unknown first word gives no record.
std::optional<CopyRecord> parseCopyRecord(const std::string& text)
{
    std::vector<std::string> words;
    size_t at = 0;
    while (at < text.size()) {
        // The last word has no space after it: npos is cut to the text's size, and the step past
        // it then ends the loop.
        const size_t end = std::min(text.find(' ', at), text.size());
        if (end > at)
            words.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    if (words.empty())
        return std::nullopt;
    CopyRecord r;
    size_t i = 1;
    if (words[0] == GameRecord) {
        r.game = true;
    } else if (words[0] == FoundWord && words.size() > 1) {
        r.foundOn = words[1];
        i = 2;
    } else {
        return std::nullopt;
    }
    // The remaining words may come in any order; unknown ones and a lone "#" are passed over.
    for (; i < words.size(); ++i) {
        if (words[i] == AfterGameChangeWord)
            r.afterGameChanged = true;
        else if (words[i].size() > 1 && words[i][0] == '#')
            r.content = words[i].substr(1);
    }
    return r;
}

// The remembered values are what the file holds: every category with
// records and a remembered value has it in every record's range 1.
bool fileHoldsRemembered(const SettingsWriter& settings, std::span<const unsigned char> fileNow)
{
    const DataFileSummary summary = summarizeDataFile(fileNow);
    // Stays false when no category could be compared, so a lack of evidence does not count as a
    // match.
    bool compared = false;
    for (size_t i = 0; i < CategoryCount; ++i) {
        const std::string text = settings.readString(keys::Section, Categories[i].settingsKey, "");
        int32_t value = 0;
        const CategoryValues& c = summary.categories[i];
        if (text.empty() || !platform::parseProfileInteger(text, value) || c.records == 0)
            continue;
        // Both ends equal to the value means every record has it. With 120 remembered and records
        // of 90 and 120, the smallest differs and the answer is no.
        if (c.smallest != value || c.largest != value)
            return false;
        compared = true;
    }
    return compared;
}

}  // namespace

bool changedByUs(const SettingsWriter& settings, const platform::FileIdentity& identity,
                 std::span<const unsigned char> fileNow)
{
    if (!settings.readString(keys::Section, changedKey(identityNumber(identity)), "").empty())
        return true;
    // Only an older settings file (no record of whose values they are, none
    // of what was changed) leaves the values to speak for a change.
    if (!settings.readString(keys::Section, keys::ValuesOf, "").empty()
        || !remembersValuesFor(settings, identity))
        return false;
    // An empty span means the caller gave no bytes, so ownership of the values settles it.
    return fileNow.empty() || fileHoldsRemembered(settings, fileNow);
}

RecordMatch copyRecordMatch(const SettingsWriter& settings, const platform::FileIdentity& identity,
                            const std::string& contentNumber)
{
    const auto record = parseCopyRecord(
        settings.readString(keys::Section, copyKey(identityNumber(identity)), ""));
    if (!record)
        return RecordMatch::None;
    // Tested before the comparison, or an empty `contentNumber` would equal the record's empty one
    // and pass as TheseBytes.
    if (record->content.empty())
        return RecordMatch::NoBytesNamed;
    return record->content == contentNumber ? RecordMatch::TheseBytes : RecordMatch::OtherBytes;
}

CopyInfo recordedCopy(const SettingsWriter& settings, const platform::FileIdentity& identity,
                      const std::string& path, const std::string& contentNumber,
                      std::span<const unsigned char> fileNow)
{
    CopyInfo copy;
    copy.path = path;
    copy.contentNumber = contentNumber;
    auto record = parseCopyRecord(
        settings.readString(keys::Section, copyKey(identityNumber(identity)), ""));
    // A record that names no bytes is kept and believed for whatever copy is there.
    if (record && !record->content.empty() && record->content != contentNumber)
        record.reset();  // written for other bytes
    if (record) {
        copy.origin = record->game ? CopyOrigin::GameOwn : CopyOrigin::AsFound;
        copy.foundOn = record->foundOn;
        copy.afterGameChanged = record->afterGameChanged;
    } else if (!changedByUs(settings, identity, fileNow)) {
        copy.origin = CopyOrigin::GameOwn;
    } else {
        copy.origin = CopyOrigin::AsFound;
        copy.foundOn = changedOnDate(path);
    }
    return copy;
}

// Writes what parseCopyRecord reads back. The after-game-change mark goes only with a found copy,
// and an empty content number leaves out the "#" word, which later reads as NoBytesNamed.
std::string copyRecord(const CopyInfo& copy)
{
    std::string text = copy.origin == CopyOrigin::GameOwn
                           ? std::string(GameRecord)
                           : std::string(FoundWord) + " " + copy.foundOn;
    if (copy.origin != CopyOrigin::GameOwn && copy.afterGameChanged)
        text += std::string(" ") + AfterGameChangeWord;
    if (!copy.contentNumber.empty())
        text += " #" + copy.contentNumber;
    return text;
}

std::vector<StringKey> tieOlderValues(const SettingsWriter& settings)
{
    if (!settings.readString(keys::Section, keys::ValuesOf, "").empty()
        || !anyValueRemembered(settings))
        return {};
    const std::string startDir = settings.readString(keys::Section, keys::StartDir, "");
    if (startDir.empty())
        return {};
    // The file that version edited: the one the game reads for the pick.
    const platform::FileIdentity owner = knownIdentity(dataFileToEdit(startDir), settings);
    // The `file.F` record goes along so that another name of the file later resolves to the
    // identity whose number `valuesof` holds.
    std::vector<StringKey> tie = sameFileRecord(owner);
    tie.push_back({keys::ValuesOf, identityNumber(owner)});
    return tie;
}

}  // namespace cvt
