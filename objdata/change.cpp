// A change to the data file and the order of its steps: Save, the option
// command and set.
#include "objdata/change.h"

#include "common/errortexts.h"
#include "objdata/commands.h"
#include "objdata/copypolicy.h"
#include "objdata/remembered.h"
#include "objdata/summary.h"
#include "objdata/writtenfields.h"
#include "platform/backupfile.h"

#include <optional>

#include <algorithm>
#include <vector>

namespace cvt {

NoCopyKept::NoCopyKept(const std::string& reason) : UserError(text::noCopyKept(reason)) {}

void storeDurably(platform::DataFile& file, const StorePlan& plan)
{
    // After a failure, what did get stored should still reach the disk; the
    // failure the walk met first is the one reported.
    auto flushAnyway = [&file] {
        try {
            file.flush();
        } catch (const UserError&) {
        }
    };
    try {
        file.store(plan.stores);
    } catch (const UserError&) {
        flushAnyway();
        throw;
    }
    if (!plan.complete) {
        flushAnyway();
        throwFileError(filecode::ReadBeyondEnd);
    }
    file.flush();
    file.close();
}

namespace {

std::optional<size_t> presetIndex(const FlashPreset& preset)
{
    for (size_t i = 0; i < FlashPresets.size(); ++i)
        if (FlashPresets[i] == &preset)
            return i;
    return std::nullopt;
}

// What a planner made of the file, and what the command then records.
struct PlannedChange {
    StorePlan plan;
    std::vector<StringKey> valuesToRecord;  // value keys, after the flush
};

// Opens the data file and plans the command from its bytes, then, in this
// order, each step only once the one before it is on the disk:
//   1. a copy that fits the file, kept now when there is none (the game's
//      update makes the old one no copy: the file as it is now takes its
//      place); with none, nothing changes unless the caller said so;
//   2. the settings forget the values the command will change and record
//      that this program stores into the file, and the copy's origin;
//   3. the stores, flushed;
//   4. the settings record the new values.
// One run at a time per settings file goes through it (RecordsLock).
template <typename Planner>
CommandResult change(const std::string& path, const SettingsWriter& settings,
                     ChangeOptions options, Planner&& planner)
{
    std::optional<RecordsLock> lock;
    if (!options.dryRun)
        lock.emplace(settings);
    const KnownFile known = knownFile(path, settings);
    platform::DataFile file(path);
    CommandResult result;
    PlannedChange planned;
    {
        // A header cut short before the count: the planners mark the plan
        // incomplete, with nothing to store.
        const auto table = readRecordTable(file);
        planned = planner(table, summarizeDataFile(table), result);
    }
    const StorePlan& plan = planned.plan;
    result.fieldsStored = plan.stores.size();

    // The whole file, to judge the copy by, and to keep as one.
    std::vector<unsigned char> now;
    bool nowRead = true;
    try {
        now = wholeFile(file);
    } catch (const UserError&) {
        nowRead = false;
        if (!plan.stores.empty() && !options.withoutCopy && !options.dryRun)
            throw NoCopyKept(text::NoCopyReadNotHeld);
    }
    CopyJudgement copies;
    if (nowRead)
        copies = judgeCopies(known, settings, now);
    result.copy = copies.fitting;
    if (!result.copy && plan.stores.empty())
        result.copy = copies.stale;

    // A copy to keep first: where it goes and what it holds.
    std::optional<CopyInfo> toKeep;
    if (!copies.fitting && nowRead && !plan.stores.empty()) {
        toKeep = originOfCopyTakenNow(known, settings, now);
        // Never stored into since: the game's own values, as the game put them.
        toKeep->afterGameChanged = copies.stale && toKeep->origin == CopyOrigin::AsFound;
    }
    if (options.dryRun) {
        if (toKeep) {
            toKeep->path = copies.stale ? copies.stale->path : wouldKeepAt(known.copyPlaces, path);
            result.copy = toKeep;
            result.copyPending = true;
            result.copyRenewed = copies.stale.has_value();
        }
        return result;
    }

    // Values remembered for another file are forgotten as this one's are
    // recorded; values of this one only where the command changes them.
    const bool valuesAreThisFiles = valuesBelongTo(settings, known.identity);
    std::vector<std::string> forget;
    if (!valuesAreThisFiles && !planned.valuesToRecord.empty())
        forget = valueKeys();
    else
        for (const StringKey& k : planned.valuesToRecord)
            forget.push_back(k.key);
    std::vector<StringKey> record = planned.valuesToRecord;
    if (!record.empty())
        record.push_back({keys::ValuesOf, known.recordNumber});

    if (!plan.stores.empty()) {
        std::vector<StringKey> beforeFirstStore = sameFileRecord(known.identity);
        const std::string copyRecordKey = copyKey(known.recordNumber);
        if (result.copy) {
            // A copy found without a record for its bytes gets the one it is
            // known by now, before this change makes that unknowable.
            if (copyRecordMatch(settings, known.identity, result.copy->contentNumber)
                != RecordMatch::TheseBytes)
                beforeFirstStore.push_back({copyRecordKey, copyRecord(*result.copy)});
        } else if (toKeep) {
            const KeepOutcome kept = keepCopy(known, path, settings, copies, now);
            if (!kept.path.empty()) {
                toKeep->path = kept.path;
                toKeep->keptNow = true;
                result.copy = toKeep;
                result.copyRenewed = copies.stale.has_value();
                beforeFirstStore.push_back({copyRecordKey, copyRecord(*toKeep)});
            } else if (!options.withoutCopy) {
                throw NoCopyKept(kept.whyNot);
            }
        } else if (!options.withoutCopy) {
            throw NoCopyKept(text::NoCopyReadNotHeld);
        }
        beforeFirstStore.push_back({changedKey(known.recordNumber), "1"});
        if (!record.empty())
            beforeFirstStore.push_back({keys::ValuesOf, known.recordNumber});
        settings.update(keys::Section, beforeFirstStore, forget);
        forget.clear();
    }
    storeDurably(file, plan);
    if (!record.empty()) {
        try {
            settings.update(keys::Section, record, forget);
        } catch (const UserError& e) {
            if (plan.stores.empty())
                throw;
            throw UserError(text::partlyDone(result.copy ? result.copy->path : std::string(),
                                             settingsPath(settings), e.what()));
        }
    }
    return result;
}

void noteRange(CommandResult& result, const DataFileSummary& before, size_t i, int32_t value)
{
    result.ranges[i] = RangeChange{before.categories[i].records, before.categories[i].mostCommon,
                                   value};
}

void noteFlash(CommandResult& result, const DataFileSummary& before, int32_t option)
{
    result.flash = FlashChange{before.flashRecords, before.flashPreset,
                               presetIndex(flashPresetFor(option))};
}

std::vector<StringKey> flashRecord(const StorePlan& plan, int32_t option)
{
    if (!plan.flashRecordSeen)
        return {};
    return {{keys::Flash, std::to_string(flashPresetFor(option).flashValue)}};
}

// Save's plan cut down to what `values` names: a range only into records of
// a named category, the impact-flash records only with the option.
void keepNamedOnly(StorePlan& plan, std::span<const unsigned char> bytes, const ValuesToSet& values)
{
    auto& stores = plan.stores;
    const auto unnamed = [&](const platform::FieldStore& s) {
        const FieldOwner owner = ownerOf(bytes, s.offset);
        if (owner.flash)
            return !values.option;
        return owner.category < 0 || !values.ranges[static_cast<size_t>(owner.category)];
    };
    stores.erase(std::remove_if(stores.begin(), stores.end(), unnamed), stores.end());
    if (!values.option)
        plan.flashRecordSeen = false;
}

}  // namespace

CommandResult applyFlashOption(const std::string& dataFilePath, int32_t optionValue,
                               const SettingsWriter& settings, ChangeOptions options)
{
    return change(dataFilePath, settings, options,
                  [&](std::span<const unsigned char> bytes, const DataFileSummary& before,
                      CommandResult& result) {
                      PlannedChange p{planFlashOption(bytes, optionValue), {}};
                      p.valuesToRecord = flashRecord(p.plan, optionValue);
                      noteFlash(result, before, optionValue);
                      return p;
                  });
}

namespace {

// Save, recording the ranges in the settings or not.
CommandResult save(const std::string& dataFilePath, const RangeValues& ranges, int32_t optionValue,
                   const SettingsWriter& settings, ChangeOptions options, bool recordRanges)
{
    return change(dataFilePath, settings, options,
                  [&](std::span<const unsigned char> bytes, const DataFileSummary& before,
                      CommandResult& result) {
                      PlannedChange p{planSave(bytes, ranges, optionValue), {}};
                      // The flash value, then the eight ranges: the file that
                      // nine writes in that order would leave.
                      p.valuesToRecord = flashRecord(p.plan, optionValue);
                      for (size_t i = 0; i < CategoryCount; ++i) {
                          if (recordRanges)
                              p.valuesToRecord.push_back(
                                  {Categories[i].settingsKey, std::to_string(ranges[i])});
                          noteRange(result, before, i, ranges[i]);
                      }
                      noteFlash(result, before, optionValue);
                      return p;
                  });
}

}  // namespace

CommandResult saveRangesToDataFile(const std::string& dataFilePath, const RangeValues& ranges,
                                   int32_t optionValue, const SettingsWriter& settings,
                                   ChangeOptions options)
{
    return save(dataFilePath, ranges, optionValue, settings, options, false);
}

CommandResult saveRanges(const std::string& dataFilePath, const RangeValues& ranges,
                         int32_t optionValue, const SettingsWriter& settings,
                         ChangeOptions options)
{
    return save(dataFilePath, ranges, optionValue, settings, options, true);
}

CommandResult setValues(const std::string& dataFilePath, const ValuesToSet& values,
                        const SettingsWriter& settings, ChangeOptions options)
{
    const bool anyRange =
        std::any_of(values.ranges.begin(), values.ranges.end(), [](const auto& r) { return r.has_value(); });
    if (!anyRange && !values.option)
        throw UserError(text::NothingToSet);
    if (!anyRange)
        return applyFlashOption(dataFilePath, *values.option, settings, options);
    return change(dataFilePath, settings, options,
                  [&](std::span<const unsigned char> bytes, const DataFileSummary& before,
                      CommandResult& result) {
                      RangeValues ranges{};
                      for (size_t i = 0; i < CategoryCount; ++i)
                          ranges[i] = values.ranges[i].value_or(0);
                      const int32_t option = values.option.value_or(0);
                      PlannedChange p{planSave(bytes, ranges, option), {}};
                      keepNamedOnly(p.plan, bytes, values);
                      if (values.option) {
                          p.valuesToRecord = flashRecord(p.plan, option);
                          noteFlash(result, before, option);
                      }
                      for (size_t i = 0; i < CategoryCount; ++i) {
                          if (!values.ranges[i])
                              continue;
                          p.valuesToRecord.push_back({Categories[i].settingsKey, std::to_string(ranges[i])});
                          noteRange(result, before, i, ranges[i]);
                      }
                      return p;
                  });
}

}  // namespace cvt
