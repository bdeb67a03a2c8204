#include "objdata/commands.h"

#include "common/errors.h"
#include "common/texts.h"
#include "objdata/backup.h"
#include "objdata/datafilelocation.h"
#include "objdata/objdat.h"
#include "platform/backupfile.h"
#include "platform/datafile.h"
#include "platform/fileio.h"
#include "platform/userdirs.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace cvt {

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

// The whole file as it is now, for its backup. Bytes that were lost while
// being copied (they read as zeros) would make a backup that puts zeros
// into the game on Restore: then no backup at all (keepBackup keeps none
// when this throws).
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
        throw std::runtime_error("the data file changed while it was copied");
    return bytes;
}

// Opens the data file, plans the command's stores from its bytes, keeps a
// copy of the file before its first change, and carries the plan out.
// Returns the plan.
template <typename Planner>
StorePlan runOnDataFile(const std::string& path, const SettingsWriter& settings, Planner&& plan)
{
    if (path.empty())
        throw UserError(text::NoDataFile);
    platform::DataFile file(path);
    // A header cut short before the count: the planners mark the plan
    // incomplete, with nothing to store.
    StorePlan result = plan(readRecordTable(file));
    if (!result.stores.empty())
        keepBackup(path, settings.folder(), [&file] { return wholeFile(file); });
    carryOut(file, result);
    return result;
}

void recordFlash(const StorePlan& plan, int32_t optionValue, const SettingsWriter& settings)
{
    if (plan.flashRecordSeen)
        settings.writeInteger(keys::Section, keys::Flash, flashPresetFor(optionValue).flashValue);
}

}  // namespace

void applyFlashOption(const std::string& dataFilePath, int32_t optionValue,
                      const SettingsWriter& settings)
{
    const StorePlan plan = runOnDataFile(dataFilePath, settings, [&](std::span<const unsigned char> bytes) {
        return planFlashOption(bytes, optionValue);
    });
    recordFlash(plan, optionValue, settings);
}

namespace {

StorePlan saveToDataFile(const std::string& dataFilePath, const RangeValues& ranges,
                         int32_t optionValue, const SettingsWriter& settings)
{
    return runOnDataFile(dataFilePath, settings, [&](std::span<const unsigned char> bytes) {
        return planSave(bytes, ranges, optionValue);
    });
}

}  // namespace

void saveRangesToDataFile(const std::string& dataFilePath, const RangeValues& ranges,
                          int32_t optionValue, const SettingsWriter& settings)
{
    recordFlash(saveToDataFile(dataFilePath, ranges, optionValue, settings), optionValue, settings);
}

void saveRanges(const std::string& dataFilePath, const RangeValues& ranges, int32_t optionValue,
                const SettingsWriter& settings)
{
    const StorePlan plan = saveToDataFile(dataFilePath, ranges, optionValue, settings);
    // The flash value, then the eight ranges, in one replace of the settings
    // file: the file that nine writes in that order would leave, for the cost
    // of one flush instead of nine.
    std::vector<IntegerKey> values;
    if (plan.flashRecordSeen)
        values.push_back({keys::Flash, flashPresetFor(optionValue).flashValue});
    for (size_t i = 0; i < Categories.size(); ++i)
        values.push_back({Categories[i].settingsKey, ranges[i]});
    settings.writeIntegers(keys::Section, values);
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

// Whether either place for a backup can be written now: if so, none was
// kept because nothing changed the file yet.
bool backupCouldBeKept(const std::string& dataFilePath, const std::string& settingsFolder)
{
    const std::string folder = directoryPart(dataFilePath);
    return platform::directoryWritable(folder.empty() ? std::string(".") : folder)
           || (!settingsFolder.empty() && platform::directoryWritable(settingsFolder));
}

}  // namespace

void restoreDataFile(const std::string& dataFilePath, const IniStore& settings)
{
    if (dataFilePath.empty())
        throw UserError(text::NoDataFile);
    const std::string settingsFolder = settings.folder();
    const auto backup = existingBackup(backupPlaces(dataFilePath, settingsFolder));
    if (!backup)
        throw UserError(backupCouldBeKept(dataFilePath, settingsFolder)
                            ? text::noBackupYet(dataFilePath)
                            : text::noBackupPossible(dataFilePath));
    if (platform::entryKind(*backup) != platform::EntryKind::File)
        throw UserError(text::backupNotAFile(*backup));
    std::string original;
    if (!platform::readWholeFile(*backup, original))
        throw UserError(text::backupUnreadable(*backup));

    platform::DataFile file(dataFilePath);
    const std::vector<unsigned char> now = wholeFile(file);
    if (now.size() != original.size())
        throw UserError(text::backupSizeDiffers(*backup, dataFilePath));
    const auto* originalBytes = reinterpret_cast<const unsigned char*>(original.data());
    carryOut(file, planRestore(now, {originalBytes, original.size()}));

    // The fields show the file's own values again.
    std::vector<const char*> remembered{keys::Flash};
    for (const Category& c : Categories)
        remembered.push_back(c.settingsKey);
    settings.removeKeys(keys::Section, remembered);
}

}  // namespace cvt
