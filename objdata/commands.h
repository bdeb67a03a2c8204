#pragma once
// The two commands that change the object data file. Both are plain
// functions of their inputs; a failure stops them at once, keeps what was
// already written and is raised as UserError for the error box.
//
// The data file's stores are flushed to the disk before anything is recorded
// in the settings file, so the settings never claim what the data file does
// not hold.

#include "objdata/categories.h"
#include "settings/cvtkini.h"

#include <cstdint>
#include <string>

namespace cvt {

// Writes the preset the option value selects into every impact-flash record,
// then stores its flash value (not at all when the file holds no such
// record).
void applyFlashOption(const std::string& dataFilePath, int32_t optionValue,
                      const SettingsWriter& settings);

// The data file's part of a Save: each category's range to detail range 1
// of every record of that category, then the flash option through the same
// open file, flushed; then its flash value as above.
void saveRangesToDataFile(const std::string& dataFilePath, const RangeValues& ranges,
                          int32_t optionValue, const SettingsWriter& settings);

// Save: the data file's part above, then its flash value (as above) and the
// eight ranges into the settings file, in one write.
void saveRanges(const std::string& dataFilePath, const RangeValues& ranges, int32_t optionValue,
                const SettingsWriter& settings);

// Every command above keeps a copy of the data file before it first changes
// it (objdata/backup.h), in the data file's folder or else in the settings
// folder of `settings`.

// Restore: puts back the bytes of that copy, storing only the fields that
// differ, through the same durable path as Save; then removes the eight
// range keys and the flash key from the settings file, so the main window
// starts from the file's values again. Refuses, changing nothing, when there
// is no copy, it is not a readable file, or its size is not the data file's.
// Throws UserError with the error box's text.
void restoreDataFile(const std::string& dataFilePath, const IniStore& settings);

}  // namespace cvt
