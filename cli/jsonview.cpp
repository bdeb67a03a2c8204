#include "cli/jsonview.h"

#include "cli/names.h"
#include "common/texts.h"
#include "common/utf16.h"

#include <nlohmann/json.hpp>

namespace cvt::cli {

namespace {

// Keys stay in the order they are written, as a person reads them.
using Json = nlohmann::ordered_json;

// A path under `key`, as a JSON string. JSON holds only Unicode, and a
// POSIX path is bytes: one that is not UTF-8 (a name in another encoding)
// is shown with U+FFFD for what is not, and its exact bytes follow under
// "<key>Bytes" in hexadecimal, so a script can use the very file.
void putPath(Json& object, const std::string& key, const std::string& path)
{
    object[key] = toUtf8(toUtf16(path));
    if (!isUtf8(path)) {
        static const char hex[] = "0123456789abcdef";
        std::string bytes;
        for (const char c : path) {
            bytes += hex[static_cast<unsigned char>(c) >> 4];
            bytes += hex[static_cast<unsigned char>(c) & 15];
        }
        object[key + "Bytes"] = bytes;
    }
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
    Json shown = Json::object();
    putPath(shown, "dataFile", dataFile);
    putPath(shown, "settingsFile", settingsFile);
    shown["categories"] = std::move(categories);
    shown["flash"] = {
        {"records", s.flashRecords},
        {"preset", s.flashPreset ? Json(text::FlashPresetNames[*s.flashPreset]) : Json(nullptr)}};
    return shown.dump(2) + "\n";
}

}  // namespace cvt::cli
