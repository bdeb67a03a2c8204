// Restore, and keeping the file as it is now as the new copy.
#include "objdata/change.h"
#include "objdata/commands.h"
#include "objdata/copypolicy.h"
#include "objdata/remembered.h"
#include "objdata/summary.h"
#include "objdata/writtenfields.h"

#include "common/errors.h"
#include "common/errortexts.h"
#include "platform/backupfile.h"
#include "platform/fileio.h"
#include "platform/readonlyfile.h"

#include <algorithm>
#include <cstring>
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


}  // namespace

std::optional<CopyInfo> findCopy(const std::string& dataFilePath, const SettingsWriter& settings)
{
    return copyOf(knownFile(dataFilePath, settings), settings, dataFilePath);
}

namespace {

CopyInfo copyToRestore(const KnownFile& known, const std::string& dataFilePath,
                       const SettingsWriter& settings)
{
    // Anything at a copy's place is what Restore speaks of: it puts back a
    // copy that fits and says why it will not put back anything else.
    std::optional<CopyInfo> copy = copyOf(known, settings, dataFilePath);
    if (!copy) {
        try {
            const CopyJudgement copies =
                judgeCopies(known, settings, readWholeDataFile(dataFilePath));
            if (copies.other) {
                copy.emplace();
                copy->path = *copies.other;
            }
        } catch (const std::exception&) {
            // The data file's own failure comes when Restore opens it.
        }
    }
    if (!copy) {
        if (changedByUs(settings, known.identity, {}))
            throw UserError(text::noBackupKept(dataFilePath));
        throw UserError(copyCouldBeKept(dataFilePath, settings.folder())
                            ? text::noBackupYet(dataFilePath)
                            : text::noBackupPossible(dataFilePath));
    }
    return *copy;
}

// Why Restore will not put back what is at the copy's places.
[[noreturn]] void refuse(const CopyJudgement& copies, const std::string& dataFilePath)
{
    if (copies.stale)
        throw CopyDoesNotFit(text::backupDoesNotFit(copies.stale->path, dataFilePath));
    const std::string place = copies.other.value_or(std::string());
    if (platform::entryKind(place) != platform::EntryKind::File)
        throw UserError(text::backupNotAFile(place));
    std::string bytes;
    if (!platform::readWholeFile(place, bytes))
        throw UserError(text::backupUnreadable(place));
    throw CopyDoesNotFit(text::backupDoesNotFit(place, dataFilePath));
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

std::span<const unsigned char> bytesOf(const std::string& s)
{
    return {reinterpret_cast<const unsigned char*>(s.data()), s.size()};
}

}  // namespace

CommandResult restoreDataFile(const std::string& dataFilePath, const SettingsWriter& settings,
                              ChangeOptions options)
{
    std::optional<RecordsLock> lock;
    if (!options.dryRun)
        lock.emplace(settings);
    const KnownFile known = knownFile(dataFilePath, settings);
    copyToRestore(known, dataFilePath, settings);

    platform::DataFile file(dataFilePath);
    const std::vector<unsigned char> now = wholeFile(file);
    const CopyJudgement copies = judgeCopies(known, settings, now);
    if (!copies.fitting)
        refuse(copies, dataFilePath);
    const std::span<const unsigned char> originalBytes = bytesOf(copies.fittingBytes);
    const StorePlan plan = planRestore(now, originalBytes);
    CommandResult result;
    result.copy = copies.fitting;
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
        const KnownFile known = knownFile(dataFilePath, settings);
        return judgeCopies(known, settings, readWholeDataFile(dataFilePath)).fitting.has_value();
    } catch (const std::exception&) {
        return false;
    }
}

CopyInfo keepNewCopy(const std::string& dataFilePath, const SettingsWriter& settings)
{
    const RecordsLock lock(settings);
    const KnownFile known = knownFile(dataFilePath, settings);
    // Only read: a read-only data file, or one of a game installed for all
    // users, can still be kept.
    std::vector<unsigned char> now;
    try {
        now = readWholeDataFile(dataFilePath);
    } catch (const UserError& e) {
        if (dynamic_cast<const FileError*>(&e))
            throw;
        throw NoCopyKept(text::NoCopyReadNotHeld);
    }
    const CopyJudgement copies = judgeCopies(known, settings, now);
    if (copies.fitting && copies.fittingBytes.size() == now.size()
        && std::memcmp(copies.fittingBytes.data(), now.data(), now.size()) == 0)
        return *copies.fitting;  // the copy is the file as it is now: nothing to do

    CopyInfo made = originOfCopyTakenNow(known, settings, now);
    made.afterGameChanged = !copies.fitting && copies.stale && made.origin == CopyOrigin::AsFound;
    // The copy there is, whether it fits or not, is what the player replaces.
    const std::optional<CopyInfo>& old = copies.fitting ? copies.fitting : copies.stale;
    const std::string& oldBytes = copies.fitting ? copies.fittingBytes : copies.staleBytes;
    bool replaced = false;
    if (old && platform::replaceFileContents(old->path, std::string(now.begin(), now.end()))) {
        made.path = old->path;
        replaced = true;
    } else {
        // No copy yet, or its folder refuses (a standard user's game under
        // Program Files): where a first copy goes, never over anything.
        const KeepOutcome kept = keepBackup(known.copyPlaces, known.identity.path,
                                            settings.folder(), now);
        if (kept.path.empty())
            throw NoCopyKept(kept.whyNot);
        made.path = kept.path;
    }
    made.keptNow = true;
    // The record names the new bytes, so until it is written the old record
    // speaks for nothing; if it cannot be written, the old copy comes back.
    std::vector<StringKey> record = sameFileRecord(known.identity);
    record.push_back({copyKey(known.recordNumber), copyRecord(made)});
    try {
        settings.update(keys::Section, record, {});
    } catch (const UserError&) {
        if (replaced)
            platform::replaceFileContents(made.path, oldBytes);
        else
            platform::removeFile(made.path);
        throw;
    }
    return made;
}

}  // namespace cvt
