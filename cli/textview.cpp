/*
 * Turns the finished results of a command into terminal text, returned as one string; nothing is
 * printed here. The show report collects its table cells first and lays them out afterwards,
 * because a column's width is known only once its last cell is. The change report adds lines for
 * what was changed, then the copy's state, then a field count. Both take their wording from the
 * text functions, and hand them a null preset name when there is no preset to name.
 */
#include "cli/textview.h"

#include "cli/names.h"
#include "common/clitexts.h"

#include <algorithm>
#include <array>
#include <vector>

namespace cvt::cli {

namespace {

// The size check must come first: width - s.size() is unsigned and would wrap for a longer string.
// Such a string is returned uncut. Width counts bytes, not characters.
std::string padLeft(const std::string& s, size_t width)
{
    return s.size() >= width ? s : std::string(width - s.size(), ' ') + s;
}

std::string padRight(const std::string& s, size_t width)
{
    return s.size() >= width ? s : s + std::string(width - s.size(), ' ');
}

// The preset is an index into FlashPresetNames and must lie within 0 to 2; 1 gives "reduced".
const char* presetName(const std::optional<size_t>& preset)
{
    return preset ? text::FlashPresetNames[*preset] : nullptr;
}

}  // namespace

std::string showText(const ShowReport& r)
{
    std::string out;
    // The longest label plus one blank: "Settings file:" has 14 characters, so the three values
    // start after 15.
    const size_t labelWidth = std::max({std::string(text::ShowDataFile).size(),
                                        std::string(text::ShowSettingsFile).size(),
                                        std::string(text::ShowCopy).size()})
                              + 1;
    out += padRight(text::ShowDataFile, labelWidth) + printable(r.dataFile) + "\n";
    out += padRight(text::ShowSettingsFile, labelWidth) + printable(r.settingsFile) + "\n";
    out += padRight(text::ShowCopy, labelWidth)
           + (r.copy ? text::showCopyValue(printable(r.copy->path), describeCopy(*r.copy))
                     : std::string(text::ShowNoCopy))
           + "\n\n";

    constexpr size_t Columns = 8;
    std::vector<std::array<std::string, Columns>> rows;
    // The headings must stay in the order of the cells pushed in the loop below, since columns are
    // matched by position alone.
    rows.push_back({text::ShowCategoryHeading, text::ShowKeyHeading, text::ShowRecordsHeading,
                    text::ShowSmallestHeading, text::ShowMostCommonHeading,
                    text::ShowLargestHeading, text::ShowCopyHeading, text::ShowSavedHeading});
    for (size_t i = 0; i < CategoryCount; ++i) {
        const CategoryValues& v = r.summary.categories[i];
        // Without records the ranges mean nothing, so a dash stands for them, while the record
        // count still shows 0.
        auto number = [&](int32_t n) { return v.records ? std::to_string(n) : text::ShowNoValue; };
        std::string inCopy = text::ShowNoValue;
        // The copy's own record count decides here, not the data file's.
        if (r.copySummary && r.copySummary->categories[i].records)
            inCopy = std::to_string(r.copySummary->categories[i].mostCommon);
        const auto& saved = r.saved.ranges[i];
        rows.push_back({categoryName(i), Categories[i].settingsKey, std::to_string(v.records),
                        number(v.smallest), number(v.mostCommon), number(v.largest), inCopy,
                        saved ? std::to_string(*saved) : text::ShowNoValue});
    }
    std::array<size_t, Columns> width{};
    // The heading row is measured too, so no column is narrower than its heading.
    for (const auto& row : rows)
        for (size_t c = 0; c < row.size(); ++c)
            width[c] = std::max(width[c], row[c].size());
    for (const auto& row : rows) {
        // Words to the left, numbers to the right.
        std::string line = padRight(row[0], width[0]) + "  " + padRight(row[1], width[1]);
        for (size_t c = 2; c < row.size(); ++c)
            line += "  " + padLeft(row[c], width[c]);
        out += line + "\n";
    }
    out += "\n";
    out += text::showFlashLine(r.summary.flashRecords, presetName(r.summary.flashPreset)) + "\n";
    if (r.copySummary)
        out += text::showCopyFlashLine(r.copySummary->flashRecords,
                                       presetName(r.copySummary->flashPreset))
               + "\n";
    if (r.saved.option)
        out += text::showSavedOptionLine(*r.saved.option) + "\n";
    return out;
}

std::string changeText(const ChangeReport& r)
{
    const CommandResult& result = r.result;
    std::string out;
    for (size_t i = 0; i < CategoryCount; ++i)
        if (const auto& c = result.ranges[i])
            out += text::rangeChangeLine(categoryName(i), c->before, c->after, c->records) + "\n";
    if (const auto& f = result.flash)
        out += text::flashChangeLine(presetName(f->before), presetName(f->after), f->records)
               + "\n";
    if (result.copy)
        out += text::copyLine(describeCopy(*result.copy), printable(result.copy->path),
                              result.copy->keptNow, result.copyPending)
               + "\n";
    else
        out += std::string(text::NoCopyLine) + "\n";
    // keep-copy ends with the copy line; only set and restore report a count of fields.
    switch (r.command) {
    case ChangeReport::Command::Set:
        out += text::fieldsChangedLine(result.fieldsStored, r.dryRun) + "\n";
        break;
    case ChangeReport::Command::Restore:
        out += text::fieldsPutBackLine(result.fieldsStored, r.dryRun) + "\n";
        break;
    case ChangeReport::Command::KeepCopy:
        break;
    }
    return out;
}

}  // namespace cvt::cli
