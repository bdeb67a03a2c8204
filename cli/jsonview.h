#pragma once
// What the commands report, as one JSON object for scripts (--json).

#include "objdata/summary.h"

#include <string>

namespace cvt::cli {

// show --json: the same as the text, keyed by the command line's names.
std::string showJson(const std::string& dataFile, const std::string& settingsFile,
                     const DataFileSummary& summary);

}  // namespace cvt::cli
