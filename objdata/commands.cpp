#include "objdata/commands.h"

#include "common/texts.h"
#include "objdata/datafilelocation.h"
#include "objdata/objdat.h"
#include "objdata/remembered.h"
#include "objdata/summary.h"
#include "platform/backupfile.h"
#include "platform/datafile.h"
#include "platform/fileio.h"
#include "platform/identity.h"

#include <algorithm>
#include <vector>

namespace cvt {

NoCopyKept::NoCopyKept(const std::string& reason) : UserError(text::noCopyKept(reason)) {}

namespace {

// Carries out the plan on the open file and makes it durable. Raises the
// walk's failure after storing what the walk would have stored before it.
void carryOut(platform::DataFile& file, const StorePlan& plan)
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

// The whole file as it is now. Bytes lost while being copied (they read as
// zeros), or a file that changed size, would make a copy that puts zeros
// into the game on Restore, or a Restore that writes them there.
std::vector<unsigned char> wholeFile(platform::DataFile& file)
{
    constexpr size_t Chunk = size_t(1) << 20;
    std::vector<unsigned char> bytes;
    for (;;) {
        const auto part = file.read(static_cast<int64_t>(bytes.size()), Chunk);
        bytes.insert(bytes.end(), part.begin(), part.end());
        if (part.size() < Chunk)
            break;
    }
    if (!file.readsHold())
        throw UserError(text::DataFileChangedWhileRead);
    return bytes;
}

std::string settingsPath(const SettingsWriter& settings)
{
    if (const auto* ini = dynamic_cast<const IniStore*>(&settings))
        return ini->fileName();
    return settings.folder() + SettingsFileName;
}

// A data file as the records in the settings know it.
struct Target {
    platform::FileIdentity identity;
    std::string number;
    BackupPlaces places;
};

Target targetOf(const std::string& path, const SettingsWriter& settings)
{
    if (path.empty())
        throw UserError(text::NoDataFile);
    Target t;
    t.identity = platform::fileIdentity(path);
    t.number = identityNumber(t.identity);
    t.places = backupPlaces(t.identity, path, settings.folder());
    return t;
}

std::optional<CopyInfo> copyOf(const Target& t, const SettingsWriter& settings)
{
    if (const auto existing = existingBackup(t.places))
        return recordedCopy(settings, t.identity, *existing);
    return std::nullopt;
}

// What a copy taken now holds: the game's own values only while this
// program has not changed the file, by its record or by values an earlier
// version remembered for it.
CopyInfo originNow(const Target& t, const SettingsWriter& settings)
{
    CopyInfo copy;
    if (changedByUs(settings, t.identity)) {
        copy.origin = CopyOrigin::AsFound;
        copy.foundOn = todaysDate();
    } else {
        copy.origin = CopyOrigin::GameOwn;
    }
    return copy;
}

// Whether new files may be made in the data file's folder now.
bool dataFolderWritable(const std::string& dataFilePath)
{
    const std::string folder = directoryPart(dataFilePath);
    return platform::directoryWritable(folder.empty() ? std::string(".") : folder);
}

// Where keepBackup would put a first copy now: beside the file when its
// folder may be written, else in the settings folder.
std::string wouldKeepAt(const BackupPlaces& places, const std::string& dataFilePath)
{
    if (places.inSettings.empty() || dataFolderWritable(dataFilePath))
        return places.beside;
    return places.inSettings;
}

// Whose field a store at `offset` of the file image writes: an impact-flash
// record's, one of the eight categories' (its index), or neither.
struct FieldOwner {
    bool flash = false;
    int category = -1;
};
FieldOwner ownerOf(std::span<const unsigned char> bytes, int64_t offset)
{
    const auto size = static_cast<int64_t>(bytes.size());
    if (offset < layout::HeaderSize)
        return {};
    const int64_t base =
        layout::HeaderSize + (offset - layout::HeaderSize) / layout::RecordSize * layout::RecordSize;
    if (base + layout::CodeOffset + 4 > size)
        return {};
    const int32_t code = fieldAt(bytes.data() + base + layout::CodeOffset);
    if (code == FlashCategoryCode && base + layout::SubCodeOffset + 4 <= size
        && fieldAt(bytes.data() + base + layout::SubCodeOffset) == FlashSubCode)
        return {true, -1};
    return {false, categoryIndexOrNone(code)};
}

std::optional<size_t> presetIndex(const FlashPreset& preset)
{
    for (size_t i = 0; i < FlashPresets.size(); ++i)
        if (FlashPresets[i] == &preset)
            return i;
    return std::nullopt;
}

// What a planner made of the file, and what the command then records.
struct Planned {
    StorePlan plan;
    std::vector<StringKey> record;  // value keys, after the flush
};

// Opens the data file, plans the command from its bytes; before the first
// store keeps a copy (unless there is one) and durably forgets what the
// command will change; carries the plan out; then records.
template <typename Planner>
CommandResult change(const std::string& path, const SettingsWriter& settings,
                     ChangeOptions options, Planner&& planner)
{
    const Target t = targetOf(path, settings);
    platform::DataFile file(path);
    CommandResult result;
    Planned planned;
    {
        // A header cut short before the count: the planners mark the plan
        // incomplete, with nothing to store.
        const auto table = readRecordTable(file);
        planned = planner(table, summarizeDataFile(table), result);
    }
    const StorePlan& plan = planned.plan;
    result.fieldsStored = plan.stores.size();
    result.copy = copyOf(t, settings);
    if (options.dryRun) {
        if (!result.copy && !plan.stores.empty()) {
            result.copy = originNow(t, settings);
            result.copy->path = wouldKeepAt(t.places, path);
            result.copyPending = true;
        }
        return result;
    }

    // Values remembered for another file are forgotten as this one's are
    // recorded; values of this one only where the command changes them.
    const bool ours = valuesBelongTo(settings, t.identity);
    std::vector<std::string> forget;
    if (!ours && !planned.record.empty())
        forget = valueKeys();
    else
        for (const StringKey& k : planned.record)
            forget.push_back(k.key);
    std::vector<StringKey> record = planned.record;
    if (!record.empty())
        record.push_back({keys::ValuesOf, t.number});

    if (!plan.stores.empty()) {
        std::vector<StringKey> first;
        // A copy found without a record gets the one it is known by now,
        // before this change makes that unknowable.
        if (result.copy
            && settings.readString(keys::Section, copyKey(t.number), "").empty())
            first.push_back({copyKey(t.number), copyRecord(*result.copy)});
        if (!result.copy) {
            // A record left by an earlier copy would speak for this one.
            const std::string stale = copyKey(t.number);
            if (!settings.readString(keys::Section, stale, "").empty())
                settings.update(keys::Section, {}, std::vector<std::string>{stale});
            CopyInfo made = originNow(t, settings);
            const KeepOutcome kept = keepBackup(t.places, path, settings.folder(),
                                                [&file] { return wholeFile(file); });
            if (!kept.path.empty()) {
                made.path = kept.path;
                made.keptNow = true;
                first.push_back({stale, copyRecord(made)});
                result.copy = made;
            } else if (!options.withoutCopy) {
                throw NoCopyKept(kept.whyNot);
            }
        }
        first.push_back({changedKey(t.number), "1"});
        if (!record.empty())
            first.push_back({keys::ValuesOf, t.number});
        settings.update(keys::Section, first, forget);
        forget.clear();
    }
    carryOut(file, plan);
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
                      Planned p{planFlashOption(bytes, optionValue), {}};
                      p.record = flashRecord(p.plan, optionValue);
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
                      Planned p{planSave(bytes, ranges, optionValue), {}};
                      // The flash value, then the eight ranges: the file that
                      // nine writes in that order would leave.
                      p.record = flashRecord(p.plan, optionValue);
                      for (size_t i = 0; i < CategoryCount; ++i) {
                          if (recordRanges)
                              p.record.push_back(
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
                      Planned p{planSave(bytes, ranges, option), {}};
                      keepNamedOnly(p.plan, bytes, values);
                      if (values.option) {
                          p.record = flashRecord(p.plan, option);
                          noteFlash(result, before, option);
                      }
                      for (size_t i = 0; i < CategoryCount; ++i) {
                          if (!values.ranges[i])
                              continue;
                          p.record.push_back({Categories[i].settingsKey, std::to_string(ranges[i])});
                          noteRange(result, before, i, ranges[i]);
                      }
                      return p;
                  });
}

namespace {

// The stores that turn `now` into `original` (the same size): one 4-byte
// field for each word holding a byte that differs, the last one ending at
// the file's end even when its size is no multiple of four.
StorePlan planRestore(std::span<const unsigned char> now, std::span<const unsigned char> original)
{
    StorePlan plan;
    const size_t size = now.size();
    auto storeAt = [&](size_t at) {
        const int32_t value = fieldAt(original.data() + at);
        if (fieldAt(now.data() + at) != value)
            plan.stores.push_back({static_cast<int64_t>(at), value});
    };
    for (size_t at = 0; at + 4 <= size; at += 4)
        storeAt(at);
    if (size % 4 != 0) {
        if (size >= 4)
            storeAt(size - 4);
        else if (!std::equal(now.begin(), now.end(), original.begin()))
            plan.complete = false;  // no field fits in so small a file
    }
    return plan;
}

// Whether the copy is this file before this program's changes: the same
// size, and the same bytes everywhere but the fields the commands write
// (range 1 of the eight categories' records, ranges 1 to 5 of the
// impact-flash records), as the copy's own records place them. A patch or
// a reinstall changes other bytes too, and putting the copy back would
// undo it.
bool copyFits(std::span<const unsigned char> now, std::span<const unsigned char> copy)
{
    if (now.size() != copy.size())
        return false;
    std::vector<bool> written(copy.size(), false);
    const int64_t size = static_cast<int64_t>(copy.size());
    if (const auto count = recordCount(copy)) {
        for (uint32_t i = 0; i < *count; ++i) {
            const int64_t base = layout::recordBase(i);
            if (base + layout::SubCodeOffset + 4 > size)
                break;
            const int32_t code = fieldAt(copy.data() + base + layout::CodeOffset);
            int64_t fields = categoryIndexOrNone(code) >= 0 ? 1 : 0;
            if (code == FlashCategoryCode
                && fieldAt(copy.data() + base + layout::SubCodeOffset) == FlashSubCode)
                fields = FlashRangeCount;
            const int64_t from = base + layout::Range1Offset;
            const int64_t to = std::min(size, from + 4 * fields);
            for (int64_t at = from; at < to; ++at)
                written[static_cast<size_t>(at)] = true;
        }
    }
    for (size_t at = 0; at < copy.size(); ++at)
        if (!written[at] && now[at] != copy[at])
            return false;
    return true;
}

// Whether either place for a copy can be written now: if so, none was kept
// because nothing changed the file yet.
bool backupCouldBeKept(const std::string& dataFilePath, const std::string& settingsFolder)
{
    return dataFolderWritable(dataFilePath)
           || (!settingsFolder.empty() && platform::directoryWritable(settingsFolder));
}

}  // namespace

std::optional<CopyInfo> findCopy(const std::string& dataFilePath, const SettingsWriter& settings)
{
    return copyOf(targetOf(dataFilePath, settings), settings);
}

namespace {

CopyInfo copyToRestore(const Target& t, const std::string& dataFilePath,
                       const SettingsWriter& settings)
{
    const auto copy = copyOf(t, settings);
    if (!copy) {
        if (changedByUs(settings, t.identity))
            throw UserError(text::noBackupKept(dataFilePath));
        throw UserError(backupCouldBeKept(dataFilePath, settings.folder())
                            ? text::noBackupYet(dataFilePath)
                            : text::noBackupPossible(dataFilePath));
    }
    return *copy;
}

}  // namespace

CopyInfo copyToRestore(const std::string& dataFilePath, const SettingsWriter& settings)
{
    return copyToRestore(targetOf(dataFilePath, settings), dataFilePath, settings);
}

namespace {

// What putting `original`'s fields back changes: the categories and the
// impact flashes with a field among the stores, the file's summary before
// and the copy's after.
void noteRestored(CommandResult& result, std::span<const unsigned char> now,
                  std::span<const unsigned char> original, const StorePlan& plan)
{
    const DataFileSummary before = summarizeDataFile(now);
    const DataFileSummary after = summarizeDataFile(original);
    for (const platform::FieldStore& s : plan.stores) {
        const FieldOwner owner = ownerOf(now, s.offset);
        if (owner.flash) {
            result.flash = FlashChange{before.flashRecords, before.flashPreset, after.flashPreset};
        } else if (owner.category >= 0) {
            const auto i = static_cast<size_t>(owner.category);
            result.ranges[i] = RangeChange{before.categories[i].records,
                                           before.categories[i].mostCommon,
                                           after.categories[i].mostCommon};
        }
    }
}

}  // namespace

CommandResult restoreDataFile(const std::string& dataFilePath, const SettingsWriter& settings,
                              ChangeOptions options)
{
    const Target t = targetOf(dataFilePath, settings);
    const CopyInfo copy = copyToRestore(t, dataFilePath, settings);
    if (platform::entryKind(copy.path) != platform::EntryKind::File)
        throw UserError(text::backupNotAFile(copy.path));
    std::string original;
    if (!platform::readWholeFile(copy.path, original))
        throw UserError(text::backupUnreadable(copy.path));
    const std::span<const unsigned char> originalBytes(
        reinterpret_cast<const unsigned char*>(original.data()), original.size());

    platform::DataFile file(dataFilePath);
    const std::vector<unsigned char> now = wholeFile(file);
    if (!copyFits(now, originalBytes))
        throw CopyDoesNotFit(text::backupDoesNotFit(copy.path, dataFilePath));
    const StorePlan plan = planRestore(now, originalBytes);
    CommandResult result;
    result.copy = copy;
    result.fieldsStored = plan.stores.size();
    noteRestored(result, now, originalBytes, plan);
    if (options.dryRun)
        return result;

    // The fields show the file's own values again; forgotten before the
    // first store, so no instant claims the values being taken out.
    if (valuesBelongTo(settings, t.identity))
        settings.update(keys::Section, {}, valueKeys());
    carryOut(file, plan);
    return result;
}

CopyInfo keepNewCopy(const std::string& dataFilePath, const SettingsWriter& settings)
{
    const Target t = targetOf(dataFilePath, settings);
    platform::DataFile file(dataFilePath);
    CopyInfo made = originNow(t, settings);
    const std::string record = copyKey(t.number);
    // The old copy's record goes first: no instant lets it speak for the
    // new bytes.
    settings.update(keys::Section, {}, std::vector<std::string>{record});
    const auto existing = existingBackup(t.places);
    if (existing) {
        std::vector<unsigned char> bytes;
        try {
            bytes = wholeFile(file);
        } catch (const UserError&) {
            throw NoCopyKept(text::NoCopyReadNotHeld);
        }
        if (!platform::replaceFileContents(*existing,
                                           std::string(bytes.begin(), bytes.end())))
            throw NoCopyKept(text::NoCopyWriteFailed);
        made.path = *existing;
    } else {
        const KeepOutcome kept = keepBackup(t.places, dataFilePath, settings.folder(),
                                            [&file] { return wholeFile(file); });
        if (kept.path.empty())
            throw NoCopyKept(kept.whyNot);
        made.path = kept.path;
    }
    made.keptNow = true;
    file.close();
    settings.update(keys::Section, std::vector<StringKey>{{record, copyRecord(made)}}, {});
    return made;
}

}  // namespace cvt
