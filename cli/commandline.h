#pragma once
// The command line: --help, --version, show, set and restore over the same
// commands as the windows, and PATH to start the windows on a data file.
// No toolkit: the program's entry runs this first and builds windows only
// when it asks for them.

#include "objdata/categories.h"
#include "settings/cvtkini.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cvt::cli {

// Exit statuses.
inline constexpr int Success = 0;
inline constexpr int CommandFailed = 1;  // the core's text on stderr
inline constexpr int UsageError = 2;     // what is wrong, then the usage line

// Where the command line writes and whom it asks.
class Console {
public:
    virtual ~Console() = default;
    virtual void out(std::string_view text) = 0;  // results only
    virtual void err(std::string_view text) = 0;  // warnings, failures, questions
    virtual bool inputIsTerminal() = 0;
    virtual std::optional<std::string> readLine() = 0;
};

// The process's standard streams.
class StandardConsole : public Console {
public:
    void out(std::string_view text) override;
    void err(std::string_view text) override;
    bool inputIsTerminal() override;
    std::optional<std::string> readLine() override;
};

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

// The arguments that make another run of the program do what the main
// window's Save, option click or Restore did on `dataFile` (a full path):
// how the windows have a command refused for want of rights done again as
// administrator. An option value other than 0 or 1 (only ever read from
// the settings) is left to the run, which starts from the same one.
std::vector<std::string> saveArguments(const std::string& dataFile, const RangeValues& ranges,
                                       int32_t option);
std::vector<std::string> flashArguments(const std::string& dataFile, int32_t option);
std::vector<std::string> restoreArguments(const std::string& dataFile);

// The command line's name of a category: its label in lower case with
// hyphens for spaces ("air-defenses").
std::string categoryName(size_t index);

}  // namespace cvt::cli
