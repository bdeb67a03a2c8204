/*
 * Passes on the program's arguments and does its console input and output directly on the standard
 * descriptors, with no buffer in between.
 */
#include "platform/console.h"
#include "platform/posix/posixfile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace cvt::platform {

std::vector<std::string> commandLineArguments(int argc, char** argv)
{
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i)
        args.emplace_back(argv[i]);
    return args;
}

namespace {
int descriptor(Stream stream)
{
    return stream == Stream::Out ? STDOUT_FILENO : STDERR_FILENO;
}
}  // namespace

bool streamAvailable(Stream stream)
{
    // F_GETFD fails on a descriptor that is not open, and writes nothing to find out.
    return ::fcntl(descriptor(stream), F_GETFD) != -1;
}

// Returns the system's error text on failure and nullopt otherwise; a closed stream (EBADF) is not
// reported as a failure.
std::optional<std::string> writeStream(Stream stream, std::string_view text)
{
    if (writeAll(descriptor(stream), text.data(), text.size()) || errno == EBADF)
        return std::nullopt;
    return std::string(std::strerror(errno));
}

bool inputIsTerminal()
{
    return ::isatty(STDIN_FILENO) == 1;
}

std::optional<std::string> readInputLine()
{
    // A byte at a time: nothing past the line is taken from the input.
    std::string line;
    char c = 0;
    for (;;) {
        const ssize_t n = ::read(STDIN_FILENO, &c, 1);
        if (n < 0 && errno == EINTR)
            continue;
        // End of input or an error still yields a last line without a newline; nullopt means
        // nothing was read.
        if (n <= 0)
            return line.empty() ? std::nullopt : std::optional<std::string>(line);
        // The newline is dropped, so an empty line gives an empty string, not nullopt.
        if (c == '\n')
            return line;
        line += c;
    }
}

}  // namespace cvt::platform
