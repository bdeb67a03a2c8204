#pragma once
// Texts as the Windows controls want them; the conversion itself is
// common/utf16.h's.

#include "common/utf16.h"

#include <string>
#include <string_view>

namespace cvt::win {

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
