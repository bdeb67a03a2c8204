#include "objdata/commands.h"

#include "objdata/objdat.h"

#include <vector>

namespace cvt {

namespace {

bool isFlashRecord(const ObjectDataFile& file, int64_t base, int32_t code)
{
    return code == FlashCategoryCode
           && file.readField(base + layout::SubCodeOffset) == FlashSubCode;
}

// Writes the preset into the given impact-flash records. The flash value is
// stored once, before the first record's ranges: every record would store
// the same value again.
void applyFlashPreset(ObjectDataFile& file, const std::vector<int64_t>& flashBases,
                      int32_t optionValue, const SettingsWriter& settings)
{
    if (flashBases.empty())
        return;
    const FlashPreset& preset = flashPresetFor(optionValue);
    settings.writeInteger(keys::Section, keys::Flash, preset.flashValue);
    for (int64_t base : flashBases)
        for (size_t r = 0; r < FlashRangeCount; ++r)
            file.writeField(base + layout::Range1Offset + 4 * static_cast<int64_t>(r),
                            preset.ranges[r]);
}

}  // namespace

void applyFlashOption(const std::string& dataFilePath, int32_t optionValue,
                      const SettingsWriter& settings)
{
    ObjectDataFile file(dataFilePath);
    std::vector<int64_t> flashBases;
    const bool whole = file.forEachWholeRecord([&](int64_t base) {
        if (isFlashRecord(file, base, file.readField(base + layout::CodeOffset)))
            flashBases.push_back(base);
    });
    applyFlashPreset(file, flashBases, optionValue, settings);
    if (!whole)
        ObjectDataFile::failShortRead();
}

void saveRangesToDataFile(const std::string& dataFilePath, const RangeValues& ranges,
                          int32_t optionValue, const SettingsWriter& settings)
{
    ObjectDataFile file(dataFilePath, ObjectDataFile::WriteVolume::Dense);
    // The walk notes the impact-flash records as it goes; the preset step
    // would find the same ones, since ranges never touch codes.
    std::vector<int64_t> flashBases;
    const bool whole = file.forEachWholeRecord([&](int64_t base) {
        const int32_t code = file.readField(base + layout::CodeOffset);
        if (auto index = categoryIndex(code))
            file.writeField(base + layout::Range1Offset, ranges[*index]);
        if (isFlashRecord(file, base, code))
            flashBases.push_back(base);
    });
    if (!whole)
        ObjectDataFile::failShortRead();
    // The preset goes on top of the ranges, through the same open file.
    applyFlashPreset(file, flashBases, optionValue, settings);
}

void saveRanges(const std::string& dataFilePath, const RangeValues& ranges, int32_t optionValue,
                const SettingsWriter& settings)
{
    saveRangesToDataFile(dataFilePath, ranges, optionValue, settings);
    for (size_t i = 0; i < Categories.size(); ++i)
        settings.writeInteger(keys::Section, Categories[i].settingsKey, ranges[i]);
}

}  // namespace cvt
