#pragma once
// The values the main window starts from: what the player last saved where
// the settings file remembers it, else what the data file itself holds, so
// that a first Save writes back the game's own ranges rather than the
// fields' minimum.

#include "objdata/categories.h"
#include "settings/cvtkini.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace cvt {

// The values the settings remember for a data file: each only when it is
// there and the values belong to this file (objdata/remembered.h).
struct SavedValues {
    std::array<std::optional<int32_t>, CategoryCount> ranges;
    std::optional<int32_t> option;
};
SavedValues savedValues(const std::string& dataFilePath, const IniStore& settings);

struct StartValues {
    RangeValues ranges;  // in the order of Categories
    int32_t option = 0;  // the options group's value
};

// Per category: the value remembered in the settings file, when the values
// there belong to this data file (objdata/remembered.h; as read, the field
// brings it into range), else the value most of the category's
// records hold in detail range 1 (ties: the larger), within the fields'
// bounds, else RangeStart. The option: the remembered flash value, else 1
// when the file's impact-flash records all hold the reduced preset, else 0.
// The data file is read only when something is not remembered. Never
// throws: a file that cannot be read gives what the settings alone give,
// and its fault is met by the first command.
StartValues startValues(const std::string& dataFilePath, const IniStore& settings);

}  // namespace cvt
