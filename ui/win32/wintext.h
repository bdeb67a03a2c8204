#pragma once
// UTF-8 inside the program, UTF-16 at every Windows call.

#include <string>
#include <string_view>

namespace cvt::win {

std::wstring widen(std::string_view utf8);
std::string narrow(std::wstring_view utf16);

// Rows joined with the line breaks an edit control shows.
template <typename Lines>
std::wstring joinedLines(const Lines& lines)
{
    std::wstring text;
    bool first = true;
    for (const char* line : lines) {
        if (!first)
            text += L"\r\n";
        first = false;
        text += widen(line);
    }
    return text;
}

// "\n" as the edit and tool-tip controls want it: "\r\n".
std::wstring withCrLf(std::string_view utf8);

}  // namespace cvt::win
