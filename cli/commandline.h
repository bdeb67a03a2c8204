#pragma once
// The command line: --help, --version, show, set and restore over the same
// commands as the windows, and PATH to start the windows on a data file.
// No toolkit: the program's entry runs this first and builds windows only
// when it asks for them.

#include "cli/console.h"
#include "settings/cvtkini.h"

#include <string>
#include <vector>

namespace cvt::cli {

// Exit statuses.
inline constexpr int Success = 0;
inline constexpr int CommandFailed = 1;  // the core's text on stderr
inline constexpr int UsageError = 2;     // what is wrong, then the usage line

struct Outcome {
    // True when the windows are to start; otherwise the program ends with
    // `status`.
    bool startWindows = false;
    int status = Success;
    // With startWindows: the data file named on the command line, checked
    // to be a readable data file; empty for the usual search.
    std::string dataFile;
};

// Runs the command the arguments (those after the program's name) ask for.
// Nothing is written to any file before every argument is known to be good.
Outcome run(const std::vector<std::string>& args, Console& console, const IniStore& settings);

}  // namespace cvt::cli
