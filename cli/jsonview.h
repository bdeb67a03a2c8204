#pragma once
// What the commands report, as one JSON object for scripts (--json).

#include "cli/report.h"

#include <string>

namespace cvt::cli {

// show --json: the same as the text, keyed by the command line's names.
std::string showJson(const ShowReport& report);

// set, restore, keep-copy --json.
std::string changeJson(const ChangeReport& report);

}  // namespace cvt::cli
