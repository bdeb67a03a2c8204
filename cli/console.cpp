#include "cli/console.h"

#include "common/texts.h"
#include "platform/console.h"

namespace cvt::cli {

void StandardConsole::out(std::string_view text)
{
    auto failed = platform::writeStream(platform::Stream::Out, text);
    if (failed && !failure_)
        failure_ = std::move(failed);
}

void StandardConsole::err(std::string_view text)
{
    auto failed = platform::writeStream(platform::Stream::Err, text);
    if (failed && !failure_)
        failure_ = std::move(failed);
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
