#include "cli/jsonview.h"

#include "cli/names.h"
#include "common/texts.h"
#include "common/utf16.h"

#include <nlohmann/json.hpp>

namespace cvt::cli {

namespace {

// Keys stay in the order they are written, as a person reads them.
using Json = nlohmann::ordered_json;

// A path as a JSON string. Bytes that are not UTF-8 (a path in another
// encoding) become U+FFFD, so the output is always valid JSON.
Json pathJson(const std::string& path)
{
    return toUtf8(toUtf16(path));
}

}  // namespace

std::string showJson(const std::string& dataFile, const std::string& settingsFile,
                     const DataFileSummary& s)
{
    Json categories = Json::object();
    for (size_t i = 0; i < CategoryCount; ++i) {
        const CategoryValues& v = s.categories[i];
        auto number = [&](int32_t n) { return v.records ? Json(n) : Json(nullptr); };
        categories[categoryName(i)] = {{"key", Categories[i].settingsKey},
                                       {"records", v.records},
                                       {"smallest", number(v.smallest)},
                                       {"mostCommon", number(v.mostCommon)},
                                       {"largest", number(v.largest)}};
    }
    const Json shown = {
        {"dataFile", pathJson(dataFile)},
        {"settingsFile", pathJson(settingsFile)},
        {"categories", std::move(categories)},
        {"flash",
         {{"records", s.flashRecords},
          {"preset", s.flashPreset ? Json(text::FlashPresetNames[*s.flashPreset]) : Json(nullptr)}}},
    };
    return shown.dump(2) + "\n";
}

}  // namespace cvt::cli
