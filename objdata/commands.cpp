#include "objdata/commands.h"

#include "common/errors.h"
#include "common/texts.h"
#include "objdata/objdat.h"
#include "platform/datafile.h"

#include <vector>

namespace cvt {

namespace {

// Opens the data file, plans the command's stores from its bytes, carries
// them out and makes them durable. Raises the walk's failure after storing
// what the walk would have stored before it. Returns the plan.
template <typename Planner>
StorePlan runOnDataFile(const std::string& path, Planner&& plan)
{
    if (path.empty())
        throw UserError(text::NoDataFile);
    platform::DataFile file(path);
    // A header cut short before the count: the planners mark the plan
    // incomplete, with nothing to store.
    StorePlan result = plan(readRecordTable(file));
    // After a failure, what did get stored should still reach the disk; the
    // failure the walk met first is the one reported.
    auto flushAnyway = [&file] {
        try {
            file.flush();
        } catch (const UserError&) {
        }
    };
    try {
        file.store(result.stores);
    } catch (const UserError&) {
        flushAnyway();
        throw;
    }
    if (!result.complete) {
        flushAnyway();
        throwFileError(filecode::ReadBeyondEnd);
    }
    file.flush();
    file.close();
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
    const StorePlan plan = runOnDataFile(dataFilePath, [&](std::span<const unsigned char> bytes) {
        return planFlashOption(bytes, optionValue);
    });
    recordFlash(plan, optionValue, settings);
}

namespace {

StorePlan saveToDataFile(const std::string& dataFilePath, const RangeValues& ranges,
                         int32_t optionValue)
{
    return runOnDataFile(dataFilePath, [&](std::span<const unsigned char> bytes) {
        return planSave(bytes, ranges, optionValue);
    });
}

}  // namespace

void saveRangesToDataFile(const std::string& dataFilePath, const RangeValues& ranges,
                          int32_t optionValue, const SettingsWriter& settings)
{
    recordFlash(saveToDataFile(dataFilePath, ranges, optionValue), optionValue, settings);
}

void saveRanges(const std::string& dataFilePath, const RangeValues& ranges, int32_t optionValue,
                const SettingsWriter& settings)
{
    const StorePlan plan = saveToDataFile(dataFilePath, ranges, optionValue);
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

}  // namespace cvt
