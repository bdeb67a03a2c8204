#pragma once
// The commands that change the object data file. Plain functions of their
// inputs; a failure stops them at once and is raised as UserError with the
// text the user sees.
//
// The settings file never claims what the data file does not hold, at any
// instant (objdata/remembered.h): before the first store, the values the
// command will change are durably forgotten, together with the record that
// this program changes the file (and where its copy came from, when one was
// kept just now); only after the data file's stores are flushed are the new
// values recorded. A kill, a failed flush or a failed settings write leaves
// a settings file that claims nothing false; a missing value only means the
// field starts from the file.
//
// Before a command first changes a data file it keeps a copy of it
// (objdata/backup.h); when none can be kept, nothing changes unless the
// caller says so (ChangeOptions::withoutCopy).

#include "common/errors.h"
#include "objdata/backup.h"
#include "objdata/categories.h"
#include "settings/cvtkini.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace cvt {

struct ChangeOptions {
    // Change the data file even when no copy of it can be kept.
    bool withoutCopy = false;
    // Work out what the command would do, and do none of it: no store, no
    // copy, no settings change.
    bool dryRun = false;
};

// What a command did, for the command line to tell.
struct RangeChange {
    uint32_t records = 0;  // the category's records
    int32_t before = 0;    // the range most of them held (ties: the larger)
    int32_t after = 0;     // the range set
};
struct FlashChange {
    uint32_t records = 0;              // impact-flash records
    std::optional<size_t> before;      // index into FlashPresets, when all held one
    std::optional<size_t> after;
};
struct CommandResult {
    // Only the categories the command set; only when it set the option.
    std::array<std::optional<RangeChange>, CategoryCount> ranges;
    std::optional<FlashChange> flash;
    // The copy there is after the command, if any. In a dry run that would
    // keep one first: where it would go, with copyPending set.
    std::optional<CopyInfo> copy;
    bool copyPending = false;
    // The copy there was no longer fitted the file (the game changed it
    // since: an update, a repair), so the file as it was before this command
    // was kept as the new copy (copy->afterGameChanged), in place of the
    // old one or, where that could not be replaced, in the settings folder.
    // The front-ends tell the player.
    bool copyRenewed = false;
    size_t fieldsStored = 0;  // 4-byte fields that changed
};

// No copy could be kept, so nothing was changed: "No copy of the game's own
// values could be kept: REASON".
class NoCopyKept : public UserError {
public:
    explicit NoCopyKept(const std::string& reason);
};

// Restore refused: the copy's bytes outside the fields this program writes
// are not the data file's (a patch or a reinstall since). Keeping a new
// copy (keepNewCopy) is the way on.
class CopyDoesNotFit : public UserError {
public:
    using UserError::UserError;
};

// The values the command line's set names: the others stay as they are, in
// the file and in the settings.
struct ValuesToSet {
    std::array<std::optional<int32_t>, CategoryCount> ranges;
    std::optional<int32_t> option;
};
CommandResult setValues(const std::string& dataFilePath, const ValuesToSet& values,
                        const SettingsWriter& settings, ChangeOptions options = {});

// The option command: the preset the option value selects into every
// impact-flash record, then its flash value into the settings (not at all
// when the file holds no such record).
CommandResult applyFlashOption(const std::string& dataFilePath, int32_t optionValue,
                               const SettingsWriter& settings, ChangeOptions options = {});

// The window's Save: each category's range to detail range 1 of every
// record of that category, then the flash option through the same open
// file, flushed; then the flash value and the eight ranges into the
// settings, in one write.
CommandResult saveRanges(const std::string& dataFilePath, const RangeValues& ranges,
                         int32_t optionValue, const SettingsWriter& settings,
                         ChangeOptions options = {});

// Save's data file part alone, recording only the flash value as the
// option command does (the benchmarks time it).
CommandResult saveRangesToDataFile(const std::string& dataFilePath, const RangeValues& ranges,
                                   int32_t optionValue, const SettingsWriter& settings,
                                   ChangeOptions options = {});

// The copy Restore would put back, if there is one.
std::optional<CopyInfo> findCopy(const std::string& dataFilePath, const SettingsWriter& settings);

// Throws, before any question is asked, why Restore has nothing to put
// back; returns the copy otherwise.
CopyInfo copyToRestore(const std::string& dataFilePath, const SettingsWriter& settings);

// Restore: when the copy fits the file (every byte outside range 1 of the
// eight categories' records and ranges 1 to 5 of the impact-flash records
// is the same in both), forgets the values remembered for the file, then
// puts back the copy's bytes, storing only the fields that differ, through
// the same durable path as Save. Refuses, changing nothing, when there is
// no copy (copyToRestore), it cannot be read, or it does not fit
// (CopyDoesNotFit).
// The result names the categories and the impact flashes whose fields it
// puts back, each's range before (most common) and after.
CommandResult restoreDataFile(const std::string& dataFilePath, const SettingsWriter& settings,
                              ChangeOptions options = {});

// Whether the file has a copy that Restore would put back now: a regular
// file that fits the data file as above. Only reads; false on any failure.
bool copyStillFits(const std::string& dataFilePath, const SettingsWriter& settings);

// Keeps the data file as it is now as the copy Restore puts back, in place
// of any copy there is (ask first): where the copy was, else where a first
// copy goes. Its origin is the game's own values only when this program
// has never changed the file.
CopyInfo keepNewCopy(const std::string& dataFilePath, const SettingsWriter& settings);

}  // namespace cvt
