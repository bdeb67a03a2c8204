/*
 * Builds a command line by quoting every argument, empty ones included, and joining the results
 * with single spaces.
 */
#include "platform/win/arguments.h"

#include "common/utf16.h"

namespace cvt::platform::win {

std::wstring quotedArgument(const std::wstring& arg)
{
    std::wstring out = L"\"";
    size_t backslashes = 0;
    for (wchar_t c : arg) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // A run of 2 backslashes becomes 5 before a quote, but stays 2 before any other character.
        out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        out += c;
    }
    out.append(backslashes * 2, L'\\');
    return out + L"\"";
}

std::wstring commandLineOf(const std::vector<std::string>& args)
{
    std::wstring line;
    for (const std::string& arg : args) {
        if (!line.empty())
            line += L' ';
        line += quotedArgument(cvt::widen(arg));
    }
    return line;
}

}  // namespace cvt::platform::win
