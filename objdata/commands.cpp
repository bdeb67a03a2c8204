#include "objdata/commands.h"

#include "objdata/objdat.h"

namespace cvt {

namespace {

void applyFlashPreset(ObjectDataFile& file, int32_t optionValue, const IniStore& ini)
{
    const FlashPreset& preset = flashPresetFor(optionValue);
    bool flashStored = false;
    file.forEachRecord([&](int64_t base) {
        if (file.readField(base + layout::CodeOffset) != FlashCategoryCode
            || file.readField(base + layout::SubCodeOffset) != FlashSubCode)
            return;
        // Every impact-flash record would store the same value again.
        if (!flashStored) {
            ini.writeInteger(keys::Section, keys::Flash, preset.flashValue);
            flashStored = true;
        }
        for (size_t r = 0; r < FlashRangeCount; ++r)
            file.writeField(base + layout::Range1Offset + 4 * static_cast<int64_t>(r),
                            preset.ranges[r]);
    });
}

}  // namespace

void applyFlashOption(const std::string& dataFilePath, int32_t optionValue, const IniStore& ini)
{
    ObjectDataFile file(dataFilePath);
    applyFlashPreset(file, optionValue, ini);
}

void saveRanges(const std::string& dataFilePath, const RangeValues& ranges, int32_t optionValue,
                const IniStore& ini)
{
    {
        ObjectDataFile file(dataFilePath);
        file.forEachRecord([&](int64_t base) {
            if (auto index = categoryIndex(file.readField(base + layout::CodeOffset)))
                file.writeField(base + layout::Range1Offset, ranges[*index]);
        });
        // The preset goes on top of the ranges, through the same open file.
        applyFlashPreset(file, optionValue, ini);
    }
    for (size_t i = 0; i < Categories.size(); ++i)
        ini.writeInteger(keys::Section, Categories[i].settingsKey, ranges[i]);
}

}  // namespace cvt
