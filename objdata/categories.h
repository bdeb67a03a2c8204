#pragma once
// The eight detail categories the program edits, and the impact-flash
// presets: one table each, shared by the commands and the main window.

#include <array>
#include <cstdint>
#include <optional>

namespace cvt {

struct Category {
    int32_t code;            // category code at +0 of a record
    const char* label;       // words on the main window
    const char* fieldName;   // the main window's range field for it
    const char* settingsKey; // key in the settings file
};

inline constexpr size_t CategoryCount = 8;

// In the order the ranges are loaded and saved.
inline constexpr std::array<Category, CategoryCount> Categories{{
    {3, "Aircraft", "LMDSpinEdit5", "acmax"},
    {6, "Vehicals", "LMDSpinEdit6", "vehmax"},
    {7, "Air Defenses", "LMDSpinEdit7", "admax"},
    {8, "Ground Forces", "LMDSpinEdit8", "gfmax"},
    {9, "Buildings", "LMDSpinEdit1", "bldmax"},
    {12, "Explosions", "LMDSpinEdit2", "expmax"},
    {13, "Smoke", "LMDSpinEdit3", "smkmax"},
    {18, "Fire", "LMDSpinEdit4", "firemax"},
}};

// One range per category, in the order of Categories.
using RangeValues = std::array<int32_t, CategoryCount>;

// The range fields' bounds, and the value a field shows before anything is
// known.
inline constexpr int32_t RangeMinimum = 1000;
inline constexpr int32_t RangeMaximum = 40000;
inline constexpr int32_t RangeStart = 1000;

namespace detail {
// Codes are small; a direct table keeps the walk over 65,535 records free of
// unpredictable branches.
inline constexpr int32_t MaxTableCode = 32;

constexpr std::array<int8_t, MaxTableCode> makeIndexTable()
{
    std::array<int8_t, MaxTableCode> table{};
    table.fill(-1);
    for (size_t i = 0; i < Categories.size(); ++i)
        table[static_cast<size_t>(Categories[i].code)] = static_cast<int8_t>(i);
    return table;
}

inline constexpr auto IndexTable = makeIndexTable();
}  // namespace detail

// Index into Categories of a category code, if the program edits it.
inline std::optional<size_t> categoryIndex(int32_t code)
{
    if (code < 0 || code >= detail::MaxTableCode)
        return std::nullopt;
    const int8_t index = detail::IndexTable[static_cast<size_t>(code)];
    if (index < 0)
        return std::nullopt;
    return static_cast<size_t>(index);
}

// The same as a plain number: the index, or -1 for a code the program
// leaves alone. Free of branches on the code.
inline int categoryIndexOrNone(int32_t code)
{
    const auto u = static_cast<uint32_t>(code);
    return u < static_cast<uint32_t>(detail::MaxTableCode) ? detail::IndexTable[u] : -1;
}

// The record holding the bullet-impact flash effect.
inline constexpr int32_t FlashCategoryCode = 12;
inline constexpr int32_t FlashSubCode = 8;

inline constexpr size_t FlashRangeCount = 5;

struct FlashPreset {
    std::array<int32_t, FlashRangeCount> ranges;  // detail ranges 1 to 5
    int32_t flashValue;                           // stored under the flash key
};

inline constexpr FlashPreset FlashNormal{{299, 678, 1780, 5547, 21167}, 0};
inline constexpr FlashPreset FlashReduced{{5, 8, 11, 15, 20}, 1};
inline constexpr FlashPreset FlashOther{{5, 10, 15, 20, 25}, 0};

// The preset an option value selects: 0 normal, 1 reduced, anything else other.
const FlashPreset& flashPresetFor(int32_t optionValue);

}  // namespace cvt
