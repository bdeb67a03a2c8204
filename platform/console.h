#pragma once
// The command line's side of the system: the arguments as UTF-8 (Windows
// hands them over in UTF-16) and the standard streams. On a Windows console
// text is written as UTF-16, so it shows right whatever the console's code
// page; redirected output is UTF-8 on both systems.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cvt::platform {

// The arguments after the program's name. POSIX takes argv as it is; on
// Windows argv is ignored and the process's wide command line is used.
std::vector<std::string> commandLineArguments(int argc, char** argv);

enum class Stream { Out, Err };

// True when the stream leads somewhere: a console, a file or a pipe. A
// Windows program started without a console has neither.
bool streamAvailable(Stream stream);

// Writes the text in full. When that fails (a full disk, a closed pipe),
// the system's reason; nothing when it was written or there is no stream.
std::optional<std::string> writeStream(Stream stream, std::string_view text);

// True when standard input is a terminal (a console on Windows).
bool inputIsTerminal();

// One line from standard input without its line end; nothing at its end.
std::optional<std::string> readInputLine();

}  // namespace cvt::platform
