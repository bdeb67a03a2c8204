#!/bin/sh
# Runs a command in a desktop session of its own and gives back its exit
# code: "x11" is a fresh Xvfb, "wayland" is Weston on a fresh Xvfb (see
# start_wayland in xdisplay.sh), with Qt told to use that window system.
# Exits 77 (skipped) when a tool is missing.
# Usage: session.sh x11|wayland command [argument...]
set -u
session=$1
shift
tools="Xvfb xdpyinfo"
[ "$session" = wayland ] && tools="$tools weston"
for tool in $tools; do
    command -v "$tool" >/dev/null 2>&1 || { echo "skipped: $tool not installed"; exit 77; }
done
if [ "$session" = wayland ] && ! ls /usr/lib/*/qt6/plugins/platforms/libqwayland-generic.so >/dev/null 2>&1; then
    echo "skipped: Qt's Wayland plugin (qt6-wayland) not installed"
    exit 77
fi

work=$(mktemp -d)
xvfb_pid=
weston_pid=
cleanup() {
    [ -n "$weston_pid" ] && kill "$weston_pid" 2>/dev/null && wait "$weston_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

. "$(dirname "$0")/xdisplay.sh"
start_display "$work" || exit 1
# No desktop session, so no session bus: say so, or the bus library tries
# to launch one for the program.
DBUS_SESSION_BUS_ADDRESS=disabled:
export DBUS_SESSION_BUS_ADDRESS
if [ "$session" = wayland ]; then
    start_wayland "$work" || exit 1
    QT_QPA_PLATFORM=wayland
    # Qt must not fall back to the X server behind the compositor.
    unset DISPLAY
else
    QT_QPA_PLATFORM=xcb
fi
export QT_QPA_PLATFORM
"$@"
rc=$?
[ $rc -ne 0 ] && [ -f "$work/weston.log" ] && sed 's/^/  weston: /' "$work/weston.log" | tail -n 20
exit $rc
