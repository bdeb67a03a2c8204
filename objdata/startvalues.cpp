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

StartValues startValues(const std::string& dataFilePath, const IniStore& settings)
{
    std::optional<DataFileSummary> summary;
    bool summaryRead = false;
    auto fileSummary = [&]() -> const std::optional<DataFileSummary>& {
        if (!summaryRead) {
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

    // Values saved into another data file are not this one's.
    const bool ours =
        !dataFilePath.empty() && valuesBelongTo(settings, platform::fileIdentity(dataFilePath));
    auto remembered = [&](const char* key) -> std::optional<int32_t> {
        return ours ? cvt::remembered(settings, key) : std::nullopt;
    };

    StartValues start;
    for (size_t i = 0; i < CategoryCount; ++i) {
        start.ranges[i] = RangeStart;
        if (const auto value = remembered(Categories[i].settingsKey)) {
            start.ranges[i] = *value;
        } else if (const auto& s = fileSummary(); s && s->categories[i].records > 0) {
            start.ranges[i] = std::clamp(s->categories[i].mostCommon, RangeMinimum, RangeMaximum);
        }
    }
    if (const auto value = remembered(keys::Flash))
        start.option = *value;
    else if (const auto& s = fileSummary(); s && s->flashPreset
             && FlashPresets[*s->flashPreset] == &FlashReduced)
        start.option = FlashReduced.flashValue;
    return start;
}

}  // namespace cvt
