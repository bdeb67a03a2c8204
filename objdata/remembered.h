#pragma once
// What the settings file remembers about data files, and the rule it keeps:
// it never claims what a data file does not hold, at any instant.
//
// The values (the eight ranges and the option) belong to one data file at
// a time, the one `valuesof` names by its identity number. Remembering
// them per file would only keep what the file holds anyway (the fields
// start from the file), so a command on another file takes them over and
// forgets the first file's: they never show for a file they were not saved
// into. Values from an earlier version, with no `valuesof`, belong to the
// file `startdir` names, the only one that version edited.
//
// Per data file, by identity number: `changed.N` once this program has
// stored a byte into it, and `copy.N`, where its copy came from ("game", or
// "found YYYY-MM-DD").
//
// Per file number (platform/identity.h), `file.F`: the identity path the
// records were last written under for the file with that number. Another
// name of the same file (a hard link) is then known by that path.

#include "objdata/backup.h"
#include "platform/identity.h"
#include "settings/cvtkini.h"

#include <span>
#include <string>
#include <vector>

namespace cvt {

namespace keys {
inline constexpr const char* ValuesOf = "valuesof";
}  // namespace keys

std::string changedKey(const std::string& number);  // "changed.N"
std::string sameFileKey(const std::string& fileNumber);  // "file.F"

// The identity the settings know the file at `path` by: its own, or, when
// it is one file with the one `file.F` names (a hard link, the number
// checked again now), that one's.
platform::FileIdentity knownIdentity(const std::string& path, const SettingsWriter& settings);

// The `file.F` record for an identity; nothing when its number is unknown.
std::vector<StringKey> sameFileRecord(const platform::FileIdentity& identity);
std::string copyKey(const std::string& number);     // "copy.N"

// The eight range keys and the flash key.
std::vector<std::string> valueKeys();

// Whether the remembered values belong to the file (nothing remembered
// belongs to any file).
bool valuesBelongTo(const SettingsWriter& settings, const platform::FileIdentity& identity);

// Whether values are remembered for the file: this program changed it.
bool remembersValuesFor(const SettingsWriter& settings, const platform::FileIdentity& identity);

// What the record says of the copy at `path`, whose bytes have the number
// `contentNumber` (empty when unread). A record written for other bytes
// says nothing of these. With no record for them (a run killed between
// keeping the copy and recording it, a copy by hand or by an earlier
// version), it is the game's own values only while nothing says this
// program changed the file; else the file as found on the day the copy was
// last written.
CopyInfo recordedCopy(const SettingsWriter& settings, const platform::FileIdentity& identity,
                      const std::string& path, const std::string& contentNumber,
                      std::span<const unsigned char> fileNow);

// Whether the record of the copy's origin was written for the bytes with
// that number, for other bytes, or names none (an earlier version's).
enum class RecordMatch { None, TheseBytes, OtherBytes, NoBytesNamed };
RecordMatch copyRecordMatch(const SettingsWriter& settings, const platform::FileIdentity& identity,
                            const std::string& contentNumber);

// Whether this program has stored a byte into the file: its `changed`
// record. With an older settings file that records nothing but the values
// (no `valuesof`), the values belong to the file and `fileNow`, when given,
// holds them (without it: whether any are remembered for the file).
bool changedByUs(const SettingsWriter& settings, const platform::FileIdentity& identity,
                 std::span<const unsigned char> fileNow);

// The record's text for a copy.
std::string copyRecord(const CopyInfo& copy);

// Values of an older settings file (no `valuesof`) belong to the file
// `startdir` names; the keys that say so for good, before anything changes
// `startdir` (nothing when there is nothing to tie).
std::vector<StringKey> tieOlderValues(const SettingsWriter& settings);

}  // namespace cvt
