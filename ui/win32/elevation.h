#pragma once
// A command the system refused for want of rights, done again as
// administrator when the user asks for it: Windows keeps a game under
// Program Files from a normal run, and only asks before lending an
// administrator the rights. Never asked for before a command has failed.

#include "platform/elevation.h"

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace cvt::win {

// Runs `command` on `dataFile`. When it fails with "File access denied" and
// an administrator could write the file, the error box shows that failure
// first, then a question offers to do the same as administrator; on Yes
// another run of this program does it, given `arguments` (its command
// line), and is waited for: it shows its own failure, if any. True when the
// command was done, here or there. Any other failure, a refused or failed
// elevation and a run that stopped without saying why are raised as
// UserError for the error box.
bool runOrElevate(HWND owner, const std::string& dataFile, const std::function<void()>& command,
                  const std::vector<std::string>& arguments);

// Tests: the facts the decision is made from (nullptr: the system's).
void setElevationFactsForTests(std::function<platform::ElevationFacts(const std::string&)> facts);

}  // namespace cvt::win
