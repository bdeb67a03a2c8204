/*
 * Gives the program its arguments, output streams and input lines as narrow strings. Output and
 * input each have two paths: a console is written and read in UTF-16 and converted, while a file
 * or pipe carries the bytes without conversion. The handle is fetched anew on each call, so
 * nothing is kept between calls.
 */
#include "platform/console.h"

#include "common/utf16.h"
#include "platform/win/files.h"

#include <shellapi.h>

#include <algorithm>

namespace cvt::platform {

// The parameters go unused: the arguments are parsed from the system's own wide command line,
// which keeps characters the narrow ones could lose. The list is empty when parsing fails.
std::vector<std::string> commandLineArguments(int, char**)
{
    std::vector<std::string> args;
    int count = 0;
    LPWSTR* wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (!wide)
        return args;
    // Entry 0 is the program's name.
    for (int i = 1; i < count; ++i)
        args.push_back(cvt::narrow(wide[i]));
    ::LocalFree(wide);
    return args;
}

namespace {

HANDLE handleOf(Stream stream)
{
    return ::GetStdHandle(stream == Stream::Out ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
}

bool isConsole(HANDLE h)
{
    DWORD mode = 0;
    // The mode itself is not needed: the call fails for files and pipes, which tells them from a
    // console.
    return ::GetConsoleMode(h, &mode) != 0;
}

}  // namespace

bool streamAvailable(Stream stream)
{
    const HANDLE h = handleOf(stream);
    return h != nullptr && h != INVALID_HANDLE_VALUE;
}

namespace {

// The system's words for the last error, without the line end it adds.
std::string lastErrorText()
{
    // Read first, since the calls below may replace it.
    const DWORD err = ::GetLastError();
    wchar_t* buffer = nullptr;
    const DWORD n = ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM
                                         | FORMAT_MESSAGE_IGNORE_INSERTS,
                                     nullptr, err, 0, reinterpret_cast<LPWSTR>(&buffer), 0, nullptr);
    std::wstring words = n && buffer ? std::wstring(buffer, n) : std::wstring();
    if (buffer)
        ::LocalFree(buffer);
    while (!words.empty() && (words.back() == L'\n' || words.back() == L'\r'
                              || words.back() == L' ' || words.back() == L'.'))
        words.pop_back();
    return words.empty() ? "system error " + std::to_string(err) : cvt::narrow(words);
}

}  // namespace

// Returns nothing on success and also when the stream does not exist; otherwise the error's words.
std::optional<std::string> writeStream(Stream stream, std::string_view text)
{
    const HANDLE h = handleOf(stream);
    if (h == nullptr || h == INVALID_HANDLE_VALUE)
        return std::nullopt;
    if (isConsole(h)) {
        // Line ends as the console expects them.
        std::wstring wide;
        for (wchar_t c : cvt::widen(text)) {
            if (c == L'\n')
                wide += L'\r';
            wide += c;
        }
        const wchar_t* p = wide.data();
        size_t left = wide.size();
        while (left > 0) {
            DWORD written = 0;
            // At most 16384 UTF-16 units go out per call, so 40000 take at least three. A call
            // that writes none counts as a failure, or the loop would never end.
            const DWORD chunk = static_cast<DWORD>(std::min<size_t>(left, 16 * 1024));
            if (!::WriteConsoleW(h, p, chunk, &written, nullptr) || written == 0)
                return lastErrorText();
            p += written;
            left -= written;
        }
        return std::nullopt;
    }
    if (!win::writeAll(h, text.data(), text.size()))
        return lastErrorText();
    return std::nullopt;
}

bool inputIsTerminal()
{
    return isConsole(::GetStdHandle(STD_INPUT_HANDLE));
}

std::optional<std::string> readInputLine()
{
    const HANDLE h = ::GetStdHandle(STD_INPUT_HANDLE);
    if (h == nullptr || h == INVALID_HANDLE_VALUE)
        return std::nullopt;
    if (isConsole(h)) {
        std::wstring line;
        wchar_t c = 0;
        DWORD got = 0;
        // One unit at a time, so nothing past the line end is taken from the next call.
        while (::ReadConsoleW(h, &c, 1, &got, nullptr) && got == 1) {
            if (c == L'\n')
                return cvt::narrow(line);
            if (c != L'\r')
                line += c;
        }
        // Input that ends without a line end still yields its last line. An empty line returns an
        // empty string above, so no value here means the end of input or a failed read.
        return line.empty() ? std::nullopt : std::optional<std::string>(cvt::narrow(line));
    }
    std::string line;
    char c = 0;
    DWORD got = 0;
    while (::ReadFile(h, &c, 1, &got, nullptr) && got == 1) {
        if (c == '\n')
            return line;
        if (c != '\r')
            line += c;
    }
    return line.empty() ? std::nullopt : std::optional<std::string>(line);
}

}  // namespace cvt::platform
