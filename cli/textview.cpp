#include "cli/textview.h"

#include "cli/names.h"
#include "common/texts.h"

#include <algorithm>
#include <array>
#include <vector>

namespace cvt::cli {

namespace {

std::string padLeft(const std::string& s, size_t width)
{
    return s.size() >= width ? s : std::string(width - s.size(), ' ') + s;
}

std::string padRight(const std::string& s, size_t width)
{
    return s.size() >= width ? s : s + std::string(width - s.size(), ' ');
}

}  // namespace

std::string showText(const std::string& dataFile, const std::string& settingsFile,
                     const DataFileSummary& s)
{
    std::string out;
    const size_t labelWidth =
        std::max(std::string(text::ShowDataFile).size(), std::string(text::ShowSettingsFile).size())
        + 1;
    out += padRight(text::ShowDataFile, labelWidth) + printable(dataFile) + "\n";
    out += padRight(text::ShowSettingsFile, labelWidth) + printable(settingsFile) + "\n\n";

    std::vector<std::array<std::string, 6>> rows;
    rows.push_back({text::ShowCategoryHeading, text::ShowKeyHeading, text::ShowRecordsHeading,
                    text::ShowSmallestHeading, text::ShowMostCommonHeading,
                    text::ShowLargestHeading});
    for (size_t i = 0; i < CategoryCount; ++i) {
        const CategoryValues& v = s.categories[i];
        auto number = [&](int32_t n) { return v.records ? std::to_string(n) : text::ShowNoValue; };
        rows.push_back({categoryName(i), Categories[i].settingsKey, std::to_string(v.records),
                        number(v.smallest), number(v.mostCommon), number(v.largest)});
    }
    std::array<size_t, 6> width{};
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
    out += text::showFlashLine(s.flashRecords,
                               s.flashPreset ? text::FlashPresetNames[*s.flashPreset] : nullptr);
    out += "\n";
    return out;
}

}  // namespace cvt::cli
