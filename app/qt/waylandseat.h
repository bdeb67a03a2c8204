#pragma once
// A Wayland compositor that offers no seat (no keyboard, no pointer: a
// headless one, say) would end the program: Qt's Wayland input code (as of
// 6.4) asks the missing seat for its text input as soon as a text field has
// the focus, as the open dialog's does.

namespace cvt::app {

// When Qt is going to use Wayland and the compositor offers no seat, turns
// off Qt's input method (QT_IM_MODULE=none), which is what asks; nobody can
// type there anyway. Runs before the application object exists, since Qt
// settles its input method then. Leaves an input method the user chose
// alone, and does nothing when Wayland's client library is not installed
// or the compositor handed over a socket (WAYLAND_SOCKET), which only Qt
// may use.
void guardAgainstSeatlessWayland();

}  // namespace cvt::app
