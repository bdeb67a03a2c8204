#pragma once
// Whether the windows can be shown at all, asked before the first one is
// made, so that a run with nowhere to show them ends with one sentence and
// exit status 1 rather than a window that no one sees or a failed start.

namespace cvt::app {

// False in a session whose window station is not the one a user sees (a
// service, a remote shell), and where no window can be made (Wine with no
// display).
bool desktopUsable();

}  // namespace cvt::app
