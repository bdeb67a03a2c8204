/*
 * Widens UTF-8 text and puts a carriage return before each bare line feed, leaving existing "\r\n"
 * pairs unchanged.
 */
#include "ui/win32/wintext.h"

#include <windows.h>

namespace cvt::win {

std::wstring withCrLf(std::string_view utf8)
{
    std::wstring text;
    for (wchar_t c : widen(utf8)) {
        if (c == L'\n' && (text.empty() || text.back() != L'\r'))
            text += L'\r';
        text += c;
    }
    return text;
}

}  // namespace cvt::win
