#pragma once
// Starting the windows where there is no display to show them on: one
// sentence and exit status 1, never the toolkit's abort.

#include <functional>
#include <optional>
#include <string>

namespace cvt::app {

// The sentence when the environment names no display the toolkit would
// use: none at all (a Wayland socket handed over by the compositor counts
// as one), or the X11 platform asked for without DISPLAY. Other platforms
// (offscreen and the like) need none. Null arguments are unset.
std::optional<std::string> missingDisplay(const char* qpaPlatform, const char* display,
                                          const char* waylandDisplay, const char* waylandSocket);

// Runs `start` (the application object's construction) so that a display
// that is named but cannot be reached ends the program with that sentence
// on stderr and exit status 1; any other reason the toolkit gives up is
// passed on in its own words, also with exit status 1. The toolkit's own
// messages meanwhile are held back, and passed on when the start succeeds.
void startOnDisplay(const std::function<void()>& start);

}  // namespace cvt::app
