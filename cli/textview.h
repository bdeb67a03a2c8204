#pragma once
// What the commands report, as text for a person at a terminal.

#include "objdata/summary.h"

#include <string>

namespace cvt::cli {

// show: the files in use, a table of the categories' ranges, the impact
// flashes' preset.
std::string showText(const std::string& dataFile, const std::string& settingsFile,
                     const DataFileSummary& summary);

}  // namespace cvt::cli
