#include "cli/jsonview.h"

#include "cli/names.h"
#include "common/clitexts.h"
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

Json presetJson(const std::optional<size_t>& preset)
{
    return preset ? Json(text::FlashPresetNames[*preset]) : Json(nullptr);
}

// A copy: where, and what it holds ("game": the game's own values; "found":
// the file as found on foundOn).
Json copyJson(const std::optional<CopyInfo>& copy)
{
    if (!copy)
        return nullptr;
    Json shown = Json::object();
    putPath(shown, "path", copy->path);
    shown["origin"] = copy->origin == CopyOrigin::GameOwn ? "game" : "found";
    shown["foundOn"] = copy->origin == CopyOrigin::GameOwn ? Json(nullptr) : Json(copy->foundOn);
    return shown;
}

}  // namespace

std::string showJson(const ShowReport& r)
{
    Json categories = Json::object();
    Json saved = Json::object();
    for (size_t i = 0; i < CategoryCount; ++i) {
        const CategoryValues& v = r.summary.categories[i];
        auto number = [&](int32_t n) { return v.records ? Json(n) : Json(nullptr); };
        categories[categoryName(i)] = {{"key", Categories[i].settingsKey},
                                       {"records", v.records},
                                       {"smallest", number(v.smallest)},
                                       {"mostCommon", number(v.mostCommon)},
                                       {"largest", number(v.largest)}};
        if (r.saved.ranges[i])
            saved[categoryName(i)] = *r.saved.ranges[i];
    }
    if (r.saved.option)
        saved["flash"] = *r.saved.option;
    Json shown = Json::object();
    putPath(shown, "dataFile", r.dataFile);
    putPath(shown, "settingsFile", r.settingsFile);
    shown["categories"] = std::move(categories);
    shown["flash"] = {{"records", r.summary.flashRecords},
                      {"preset", presetJson(r.summary.flashPreset)}};
    Json copy = copyJson(r.copy);
    if (r.copy) {
        // The game's values as the copy holds them: each category's most
        // common range, and the impact flashes' preset.
        Json values = nullptr;
        if (r.copySummary) {
            values = Json::object();
            for (size_t i = 0; i < CategoryCount; ++i) {
                const CategoryValues& v = r.copySummary->categories[i];
                values[categoryName(i)] = v.records ? Json(v.mostCommon) : Json(nullptr);
            }
            values["flash"] = presetJson(r.copySummary->flashPreset);
        }
        copy["values"] = std::move(values);
    }
    shown["copy"] = std::move(copy);
    shown["saved"] = std::move(saved);
    return shown.dump(2) + "\n";
}

std::string changeJson(const ChangeReport& r)
{
    const CommandResult& result = r.result;
    Json shown = Json::object();
    putPath(shown, "dataFile", r.dataFile);
    if (r.command != ChangeReport::Command::KeepCopy) {
        shown["dryRun"] = r.dryRun;
        Json ranges = Json::object();
        for (size_t i = 0; i < CategoryCount; ++i)
            if (const auto& c = result.ranges[i])
                ranges[categoryName(i)] = {
                    {"records", c->records},
                    {"before", c->records ? Json(c->before) : Json(nullptr)},
                    {"after", c->after}};
        shown["ranges"] = std::move(ranges);
        if (const auto& f = result.flash)
            shown["flash"] = {{"records", f->records},
                              {"before", presetJson(f->before)},
                              {"after", presetJson(f->after)}};
        else
            shown["flash"] = nullptr;
        shown["fieldsChanged"] = result.fieldsStored;
    }
    Json copy = copyJson(result.copy);
    if (result.copy) {
        copy["keptNow"] = result.copy->keptNow;
        copy["pending"] = result.copyPending;
    }
    shown["copy"] = std::move(copy);
    return shown.dump(2) + "\n";
}

}  // namespace cvt::cli
