#include "cli/elevatedrun.h"

namespace cvt::cli {

std::vector<std::string> saveArguments(const std::string& dataFile, const RangeValues& ranges,
                                       int32_t option, bool withoutCopy)
{
    std::vector<std::string> args{"set", "--file", dataFile};
    for (size_t i = 0; i < CategoryCount; ++i)
        args.push_back(std::string(Categories[i].settingsKey) + "=" + std::to_string(ranges[i]));
    // Another value than these two can only have come from the settings,
    // and set keeps the value the window started from when not told.
    if (option == 0 || option == 1) {
        args.push_back("--flash");
        args.push_back(option == 1 ? "on" : "off");
    }
    if (withoutCopy)
        args.push_back("--no-backup");
    return args;
}

std::vector<std::string> flashArguments(const std::string& dataFile, int32_t option,
                                        bool withoutCopy)
{
    std::vector<std::string> args{"set", "--file", dataFile, "--flash", option == 1 ? "on" : "off"};
    if (withoutCopy)
        args.push_back("--no-backup");
    return args;
}

std::vector<std::string> restoreArguments(const std::string& dataFile)
{
    return {"restore", "--file", dataFile, "--yes"};
}

}  // namespace cvt::cli
