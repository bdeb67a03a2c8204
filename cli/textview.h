#pragma once
// What the commands report, as text for a person at a terminal.

#include "cli/report.h"

#include <string>

namespace cvt::cli {

// show: the files in use and the copy, a table of the categories' ranges
// with the copy's and the saved ones, the impact flashes' presets.
std::string showText(const ShowReport& report);

// set, restore, keep-copy: a line per change, where the copy is, how many
// fields changed.
std::string changeText(const ChangeReport& report);

}  // namespace cvt::cli
