/*
 * Carries out the preset command on the player's presets file, whose path is derived from the
 * settings folder. runPreset branches on the action that parse chose and relies on parse having
 * checked the number of arguments. presetJson and presetText render a built-in or a player's
 * preset for output, and presetFromDataFile builds the one that save stores. Success is returned
 * once an action is through; an unknown name in show leaves as a UserError.
 */
#include "cli/commands.h"
#include "cli/commandline.h"
#include "cli/names.h"
#include "common/presettexts.h"
#include "objdata/presets.h"
#include "objdata/summary.h"
#include "platform/fileio.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace cvt::cli {

namespace {

using Json = nlohmann::ordered_json;
using Action = Parsed::PresetAction;

// Exactly one of the two pointers must be set: a null in one is taken to mean that the other can
// be dereferenced.
Json presetJson(const BuiltinPreset* builtin, const Preset* own)
{
    // ordered_json keeps insertion order, so the keys are printed in the order they are assigned
    // here.
    Json j;
    j["name"] = builtin ? builtin->name : own->name;
    j["builtIn"] = builtin != nullptr;
    j["description"] = builtin ? Json(builtin->description) : Json(nullptr);
    // A built-in preset's ranges depend on the data file's own, save for
    // the fixed ones.
    Json ranges = Json::object();
    // Every category gets a key, with null where the range is not fixed, so scripts find the same
    // keys for each preset. A fixed preset has one value, repeated for all categories.
    for (size_t i = 0; i < CategoryCount; ++i) {
        if (own)
            ranges[Categories[i].settingsKey] = own->ranges[i];
        else if (builtin->rule == PresetRule::Fixed)
            ranges[Categories[i].settingsKey] = builtin->value;
        else
            ranges[Categories[i].settingsKey] = nullptr;
    }
    j["ranges"] = ranges;
    // This goes by its own rule: a built-in preset can have null ranges and still a definite flash
    // value; only GameOwn leaves it null.
    if (own)
        j["flash"] = own->option;
    else if (builtin->rule == PresetRule::GameOwn)
        j["flash"] = nullptr;
    else
        j["flash"] = builtin->option;
    return j;
}

// As in presetJson, exactly one pointer is set. A built-in preset is one line with its
// description; a player's lists its ranges.
std::string presetText(const BuiltinPreset* builtin, const Preset* own)
{
    if (builtin)
        return std::string(builtin->name) + " (" + text::BuiltInMark + "): " + builtin->description +
               "\n";
    std::string out = printable(own->name) + "\n";
    for (size_t i = 0; i < CategoryCount; ++i) {
        std::string label = Categories[i].label;
        // Pads to 16 columns but always leaves at least one space: a 12-letter label gets four, a
        // 16-letter one grows to 17. The flashes line below has its 16 columns written out.
        label.resize(std::max<size_t>(label.size() + 1, 16), ' ');
        out += "  " + label + std::to_string(own->ranges[i]) + "\n";
    }
    out += std::string("  Impact flashes  ") +
           (own->option ? text::ImpactFlashesReduced : text::ImpactFlashesNormal) + "\n";
    return out;
}

// The data file's values now as a preset: each category's most common
// range, brought into the fields' bounds as the window's fields would, and
// the option that its impact flashes show.
Preset presetFromDataFile(const std::string& name, const std::string& dataFile)
{
    const DataFileSummary summary = readDataFileSummary(dataFile);
    // Only a flashPreset equal to 1 gives option 1; anything else gives 0. The ranges start at
    // zero and are all filled by the loop.
    Preset preset{name, {}, summary.flashPreset == size_t{1} ? 1 : 0};
    // With bounds of 1000 and 40000, a most common range of 45000 is stored as 40000 and one of 0
    // as 1000.
    for (size_t i = 0; i < CategoryCount; ++i)
        preset.ranges[i] = std::clamp(summary.categories[i].mostCommon, RangeMinimum, RangeMaximum);
    return preset;
}

}  // namespace

int runPreset(const Parsed& p, Console& console, const IniStore& settings)
{
    const std::string presetsFile = presetsFilePath(settings.folder());
    // A function rather than a value, because list has no arguments and at(0) would throw there.
    const auto name = [&] { return p.presetArgs.at(0); };
    switch (p.presetAction) {
    case Action::List: {
        const std::vector<Preset> own = readPlayerPresets(presetsFile);
        if (p.json) {
            Json all = Json::array();
            for (const BuiltinPreset& b : BuiltinPresets)
                all.push_back(presetJson(&b, nullptr));
            for (const Preset& o : own)
                all.push_back(presetJson(nullptr, &o));
            console.out(all.dump(2) + "\n");
        } else {
            std::string out;
            for (const BuiltinPreset& b : BuiltinPresets)
                out += std::string(b.name) + " (" + text::BuiltInMark + ")\n";
            for (const Preset& o : own)
                out += printable(o.name) + "\n";
            console.out(out);
        }
        return Success;
    }
    case Action::Show: {
        // Built-in presets win: the player's file is searched only when no built-in one matches
        // the name.
        const BuiltinPreset* builtin = findBuiltinPreset(name());
        std::optional<Preset> own;
        if (!builtin && !(own = findPlayerPreset(presetsFile, name())))
            throw UserError(text::noSuchPreset(name()));
        console.out(p.json ? presetJson(builtin, own ? &*own : nullptr).dump(2) + "\n"
                           : presetText(builtin, own ? &*own : nullptr));
        return Success;
    }
    case Action::Save: {
        std::string subject;
        const std::string dataFile = dataFileFor(p.file, settings, subject);
        // The preset is built from the data file before the store begins, so a failure to read
        // that file leaves the presets file as it was.
        storePlayerPreset(presetsFile, presetFromDataFile(name(), dataFile));
        line(console, true, text::presetSaved(printable(name()), printable(presetsFile)));
        return Success;
    }
    case Action::Delete:
        deletePlayerPreset(presetsFile, name());
        line(console, true, text::presetDeleted(printable(name())));
        return Success;
    case Action::Export:
        // The file is passed on as an absolute path, while the message shows it as it was typed.
        exportPreset(presetsFile, name(), platform::absolutePath(p.presetArgs.at(1)));
        line(console, true, text::presetExported(printable(name()), printable(p.presetArgs.at(1))));
        return Success;
    case Action::Import: {
        // The first argument is a file here, not a preset's name, so the message takes the name
        // from the preset that importPreset returns.
        const Preset preset = importPreset(presetsFile, platform::absolutePath(name()), p.newName);
        line(console, true, text::presetImported(printable(preset.name)));
        return Success;
    }
    }
    return Success;
}

}  // namespace cvt::cli
