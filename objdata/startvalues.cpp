/*
 * Chooses what the range fields and the option start with for a data file. A value remembered for
 * that file comes first, then what the file itself holds, then the default. The file is read at
 * most once, and only when some remembered value is missing.
 */
#include "objdata/startvalues.h"

#include "objdata/remembered.h"
#include "objdata/summary.h"
#include "platform/identity.h"
#include "platform/profile.h"

#include <algorithm>
#include <optional>

namespace cvt {

namespace {

std::optional<int32_t> remembered(const IniStore& settings, const char* key)
{
    int32_t value = 0;
    if (platform::parseProfileInteger(settings.readString(keys::Section, key, ""), value))
        return value;
    return std::nullopt;  // missing, or text that is no number
}

}  // namespace

// Every field stays empty for an empty path or for values that belong to another file, so
// startValues then turns to the file.
SavedValues savedValues(const std::string& dataFilePath, const IniStore& settings)
{
    SavedValues saved;
    // Values saved into another data file are not this one's.
    if (dataFilePath.empty() || !valuesBelongTo(settings, knownIdentity(dataFilePath, settings)))
        return saved;
    for (size_t i = 0; i < CategoryCount; ++i)
        saved.ranges[i] = remembered(settings, Categories[i].settingsKey);
    saved.option = remembered(settings, keys::Flash);
    return saved;
}

StartValues startValues(const std::string& dataFilePath, const IniStore& settings)
{
    std::optional<DataFileSummary> summary;
    bool summaryRead = false;
    auto fileSummary = [&]() -> const std::optional<DataFileSummary>& {
        if (!summaryRead) {
            // Set before the read, so a file that fails is not tried again for each category.
            summaryRead = true;
            try {
                if (!dataFilePath.empty())
                    summary = readDataFileSummary(dataFilePath);
            } catch (...) {
                // The first command reports what is wrong with the file.
            }
        }
        return summary;
    };

    const SavedValues saved = savedValues(dataFilePath, settings);
    StartValues start;
    for (size_t i = 0; i < CategoryCount; ++i) {
        start.ranges[i] = RangeStart;
        if (const auto value = saved.ranges[i]) {
            start.ranges[i] = *value;
        } else if (const auto& s = fileSummary(); s && s->categories[i].records > 0) {
            // The file may hold a number outside what the field allows, so one below RangeMinimum
            // starts at RangeMinimum. A category without records keeps RangeStart.
            start.ranges[i] = std::clamp(s->categories[i].mostCommon, RangeMinimum, RangeMaximum);
        }
    }
    if (saved.option)
        start.option = *saved.option;
    else if (const auto& s = fileSummary(); s && s->flashPreset
             && FlashPresets[*s->flashPreset] == &FlashReduced)
        start.option = FlashReduced.flashValue;
    return start;
}

}  // namespace cvt
