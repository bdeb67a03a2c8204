/*
 * Sends the command line's text to the process's standard streams and reads answers from its
 * input. Output passes through writeTo, which holds on to a failure so that run can report it once
 * the command is over.
 */
#include "cli/console.h"

#include "common/clitexts.h"
#include "platform/console.h"

namespace cvt::cli {

void Console::writeTo(platform::Stream stream, std::string_view text)
{
    // A failed write does not stop the command, and later failures leave the first reason in
    // place.
    auto failed = platform::writeStream(stream, text);
    if (failed && !writeFailure_)
        writeFailure_ = std::move(failed);
}

void StandardConsole::out(std::string_view text)
{
    writeTo(platform::Stream::Out, text);
}

void StandardConsole::err(std::string_view text)
{
    writeTo(platform::Stream::Err, text);
}

bool StandardConsole::inputIsTerminal()
{
    return platform::inputIsTerminal();
}

std::optional<std::string> StandardConsole::readLine()
{
    return platform::readInputLine();
}

void line(Console& console, bool toOut, const std::string& text)
{
    if (toOut)
        console.out(text + "\n");
    else
        console.err(text + "\n");
}

void note(Console& console, const std::string& text)
{
    console.err(std::string(text::ProgramName) + ": " + text + "\n");
}

}  // namespace cvt::cli
