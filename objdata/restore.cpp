// Restore, and keeping the file as it is now as the new copy.
#include "objdata/change.h"
#include "objdata/commands.h"
#include "objdata/copypolicy.h"
#include "objdata/remembered.h"
#include "objdata/summary.h"
#include "objdata/writtenfields.h"

#include "common/errortexts.h"
#include "platform/backupfile.h"
#include "platform/fileio.h"
#include "platform/readonlyfile.h"

#include <algorithm>
#include <vector>

namespace cvt {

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
// size, and the same bytes everywhere but the fields this program writes
// (objdata/writtenfields.h), as the copy's own records place them. A patch or
// a reinstall changes other bytes too, and putting the copy back would
// undo it.
bool copyFits(std::span<const unsigned char> now, std::span<const unsigned char> copy)
{
    if (now.size() != copy.size())
        return false;
    const std::vector<bool> written = writtenBytes(copy);
    for (size_t at = 0; at < copy.size(); ++at)
        if (!written[at] && now[at] != copy[at])
            return false;
    return true;
}

}  // namespace

std::optional<CopyInfo> findCopy(const std::string& dataFilePath, const SettingsWriter& settings)
{
    return copyOf(knownFile(dataFilePath, settings), settings);
}

namespace {

CopyInfo copyToRestore(const KnownFile& known, const std::string& dataFilePath,
                       const SettingsWriter& settings)
{
    const auto copy = copyOf(known, settings);
    if (!copy) {
        if (changedOrValuesRemembered(settings, known.identity))
            throw UserError(text::noBackupKept(dataFilePath));
        throw UserError(copyCouldBeKept(dataFilePath, settings.folder())
                            ? text::noBackupYet(dataFilePath)
                            : text::noBackupPossible(dataFilePath));
    }
    return *copy;
}

}  // namespace

CopyInfo copyToRestore(const std::string& dataFilePath, const SettingsWriter& settings)
{
    return copyToRestore(knownFile(dataFilePath, settings), dataFilePath, settings);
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
    const KnownFile known = knownFile(dataFilePath, settings);
    const CopyInfo copy = copyToRestore(known, dataFilePath, settings);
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
    if (valuesBelongTo(settings, known.identity))
        settings.update(keys::Section, {}, valueKeys());
    storeDurably(file, plan);
    return result;
}

bool copyStillFits(const std::string& dataFilePath, const SettingsWriter& settings)
{
    try {
        const auto copy = copyOf(knownFile(dataFilePath, settings), settings);
        std::string original;
        if (!copy || platform::entryKind(copy->path) != platform::EntryKind::File
            || !platform::readWholeFile(copy->path, original))
            return false;
        const auto now = platform::readFileStart(dataFilePath, original.size() + 1);
        return copyFits(now, {reinterpret_cast<const unsigned char*>(original.data()),
                              original.size()});
    } catch (const std::exception&) {
        return false;
    }
}

CopyInfo keepNewCopy(const std::string& dataFilePath, const SettingsWriter& settings)
{
    const KnownFile known = knownFile(dataFilePath, settings);
    platform::DataFile file(dataFilePath);
    CopyInfo made = originOfCopyTakenNow(known, settings);
    const std::string record = copyKey(known.recordNumber);
    // The old copy's record goes first: no instant lets it speak for the
    // new bytes.
    settings.update(keys::Section, {}, std::vector<std::string>{record});
    const auto existing = existingBackup(known.copyPlaces);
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
        const KeepOutcome kept = keepBackup(known.copyPlaces, dataFilePath, settings.folder(),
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
