#include "cli/elevatedrun.h"

namespace cvt::cli {

std::vector<std::string> saveArguments(const std::string& dataFile, const RangeValues& ranges,
                                       int32_t option, bool withoutCopy)
{
    // Quiet: the window reports what it did itself. All eight ranges and the
    // option, so set does the whole of the window's Save; an option value
    // other than 0 and 1 can only have come from the settings, and passes
    // as the number.
    std::vector<std::string> args{"set", "--quiet", "--file", dataFile};
    for (size_t i = 0; i < CategoryCount; ++i)
        args.push_back(std::string(Categories[i].settingsKey) + "=" + std::to_string(ranges[i]));
    args.push_back("--flash");
    args.push_back(option == 1 ? "on" : option == 0 ? "off" : std::to_string(option));
    if (withoutCopy)
        args.push_back("--no-backup");
    return args;
}

std::vector<std::string> flashArguments(const std::string& dataFile, int32_t option,
                                        bool withoutCopy)
{
    std::vector<std::string> args{"set", "--quiet", "--file", dataFile, "--flash",
                                  option == 1 ? "on" : option == 0 ? "off" : std::to_string(option)};
    if (withoutCopy)
        args.push_back("--no-backup");
    return args;
}

std::vector<std::string> restoreArguments(const std::string& dataFile)
{
    return {"restore", "--quiet", "--file", dataFile, "--yes"};
}

}  // namespace cvt::cli
