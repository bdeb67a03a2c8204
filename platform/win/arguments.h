#pragma once
// A command line for another Windows program, built from its arguments so
// that the program's CommandLineToArgvW reads each back unchanged.

#include <string>
#include <vector>

namespace cvt::platform::win {

// One argument in double quotes: backslashes before a quote, or before the
// closing quote, are doubled, and the quote itself escaped.
std::wstring quotedArgument(const std::wstring& arg);

// The UTF-8 arguments, each quoted, separated by spaces.
std::wstring commandLineOf(const std::vector<std::string>& args);

}  // namespace cvt::platform::win
