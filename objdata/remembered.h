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
// changed it, and `copy.N`, where its copy came from ("game", or "found
// YYYY-MM-DD").

#include "objdata/backup.h"
#include "platform/identity.h"
#include "settings/cvtkini.h"

#include <string>
#include <vector>

namespace cvt {

namespace keys {
inline constexpr const char* ValuesOf = "valuesof";
}  // namespace keys

std::string changedKey(const std::string& number);  // "changed.N"
std::string copyKey(const std::string& number);     // "copy.N"

// The eight range keys and the flash key.
std::vector<std::string> valueKeys();

// Whether the remembered values belong to the file (nothing remembered
// belongs to any file).
bool valuesBelongTo(const SettingsWriter& settings, const platform::FileIdentity& identity);

// Whether values are remembered for the file: this program changed it.
bool remembersValuesFor(const SettingsWriter& settings, const platform::FileIdentity& identity);

// What the record says of the copy at `path`. With no record (a run killed
// between keeping the copy and recording it, a copy by hand or by an
// earlier version), it is the game's own values only while nothing says
// this program changed the file; else the file as found on the day the
// copy was last written.
CopyInfo recordedCopy(const SettingsWriter& settings, const platform::FileIdentity& identity,
                      const std::string& path);

// Whether the settings hold anything that says this program has changed the
// file: its `changed` record, or values remembered for it (an earlier
// version recorded nothing else).
bool changedOrValuesRemembered(const SettingsWriter& settings, const platform::FileIdentity& identity);

// The record's text for a copy.
std::string copyRecord(const CopyInfo& copy);

}  // namespace cvt
