#pragma once
// The command line's arguments, read into what a command needs. Nothing
// here touches a file: every argument is known to be good before a command
// runs.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace cvt::cli {

// A usage error: what is wrong, then the usage line of the command.
struct UsageFailure {
    std::string message;
    const char* usage;
};

// CATEGORY=FEET, its feet brought into the fields' bounds.
struct Assignment {
    size_t category;
    int32_t feet;
    std::optional<std::string> warning;  // set when the feet were brought in
};

struct Parsed {
    enum class Command { Windows, Help, Version, Show, Set, Restore } command = Command::Windows;
    std::optional<std::string> file;
    std::string windowsPath;
    bool json = false;
    bool yes = false;
    std::vector<Assignment> assignments;
    std::optional<int32_t> flash;
};

// Throws UsageFailure.
Parsed parse(const std::vector<std::string>& args);

}  // namespace cvt::cli
