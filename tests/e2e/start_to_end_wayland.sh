#!/bin/sh
# The real program as a Wayland client of Weston, from the splash to its
# end, driven by the keyboard as a user without a mouse would: Enter on
# "Continue", Save from the menu bar, Alt+F4, exit code 0.
# Usage: start_to_end_wayland.sh path/to/corvtune [pick|seatless|socket]
# With "pick" there is no settings file yet: the open dialog asks for the
# data file, its path is typed in, and the choice must be remembered.
# With "seatless" the compositor is Weston's headless one, which offers no
# seat: the program must show the open dialog and keep running (Qt's own
# Wayland input code would end it there), and is then stopped.
# With "socket" the program is started as a compositor starts its own
# clients: handed a connected socket in WAYLAND_SOCKET, with no
# WAYLAND_DISPLAY, and it must go the whole way on that connection.
#
# A Wayland client's windows cannot be listed from outside, so the program
# logs its side of the protocol (WAYLAND_DEBUG) and the test reads each
# window's title as it is set, and the keyboard entering it. Keys go to
# the X display Weston runs on, and from Weston to the window that has the
# keyboard. Needs Xvfb, Weston, xdotool and xdpyinfo; exits 77 (skipped)
# without them.
set -u

exe=$1
mode=${2:-stored}
for tool in Xvfb weston xdotool xdpyinfo; do
    command -v "$tool" >/dev/null 2>&1 || { echo "skipped: $tool not installed"; exit 77; }
done

work=$(mktemp -d)
xvfb_pid=
weston_pid=
app_pid=
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
    [ -n "$weston_pid" ] && kill "$weston_pid" 2>/dev/null && wait "$weston_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*"
    [ -f "$work/corvtune.log" ] &&
        grep -E 'set_title|wl_keyboard@[0-9]*\.(enter|leave)|^[^[]' "$work/corvtune.log" |
        sed 's/^/  corvtune: /'
    [ -f "$work/corvtune.log" ] && tail -n 12 "$work/corvtune.log" | sed 's/^/  last: /'
    [ -f "$work/weston.log" ] && tail -n 20 "$work/weston.log" | sed 's/^/  weston: /'
    exit 1
}

mkdir "$work/bin" "$work/game"
cp "$exe" "$work/bin/corvtune"
# The windows are a program of their own, found beside it.
cp "$(dirname "$exe")/corvtune-gui" "$work/bin/corvtune-gui"
# Our small synthetic data file, which Save can write.
cp "$(dirname "$0")/../../sample/objdat.dat" "$work/game/objdat.dat"
if [ "$mode" = stored ] || [ "$mode" = socket ]; then
    printf '[settings]\nstartdir=%s\n' "$work/game/objdat.dat" > "$work/bin/cvtk.INI"
    mkdir -p "$work/config/corvtune"
    cp "$work/bin/cvtk.INI" "$work/config/corvtune/cvtk.INI"
fi
# The program keeps its settings beside itself or in the user's settings
# folder, by rules of its own: the runs here read both.
XDG_CONFIG_HOME=$work/config
export XDG_CONFIG_HOME
settings() {
    cat "$work/bin/cvtk.INI" "$work/config/corvtune/cvtk.INI" 2>/dev/null
}

. "$(dirname "$0")/../support/xdisplay.sh"
if [ "$mode" = seatless ]; then
    start_wayland "$work" headless || fail "no compositor of our own"
else
    start_display "$work" || fail "no display of our own"
    start_wayland "$work" || fail "no compositor of our own"
    # Weston's window takes the keys while the pointer is over it.
    xdotool mousemove 512 400
fi

SPLASH="Corvane 3d Graphics Tweak Utility"
WELCOME="Corvane 3d Graphics Tweak Utility - 4JUN01"
MAIN="Corvane 3D Graphics Tweak Utility"
DIALOG="Please locate and open the CV3D OBJDAT.Dat File"

# hand_over PROGRAM: runs it on a connection to the compositor made here,
# as WAYLAND_SOCKET, the way a compositor starts a client of its own.
hand_over() {
    exec python3 -c '
import os, socket, sys
s = socket.socket(socket.AF_UNIX)
s.connect(sys.argv[1])
os.set_inheritable(s.fileno(), True)
env = dict(os.environ, WAYLAND_SOCKET=str(s.fileno()))
env.pop("WAYLAND_DISPLAY", None)
os.execve(sys.argv[2], sys.argv[2:], env)' "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" "$1"
}
launch=exec
[ "$mode" = socket ] && launch=hand_over
# Qt must not fall back to the X server behind the compositor.
(cd "$work" && unset DISPLAY && DBUS_SESSION_BUS_ADDRESS=disabled: QT_QPA_PLATFORM=wayland \
    WAYLAND_DEBUG=1 $launch "$work/bin/corvtune" >"$work/corvtune.log" 2>&1) &
app_pid=$!

# mark: notes how far the log has come, before a key that changes windows.
mark() {
    marked=$(wc -l < "$work/corvtune.log")
}
marked=0

# wait_for_keyboard TITLE: waits until a window of that title was made and
# the keyboard then entered one of the program's windows, after the last
# mark.
wait_for_keyboard() {
    _tries=0
    while :; do
        _line=$(grep -n -F "set_title(\"$1\")" "$work/corvtune.log" 2>/dev/null | tail -n 1 | cut -d: -f1)
        [ -n "$_line" ] && [ "$_line" -lt "$marked" ] && _line=$marked
        if [ -n "$_line" ] && tail -n +"$_line" "$work/corvtune.log" | grep -q 'wl_keyboard@[0-9]*\.enter('; then
            break
        fi
        _tries=$((_tries + 1))
        [ $_tries -gt 300 ] && fail "the keyboard never reached \"$1\""
        kill -0 "$app_pid" 2>/dev/null || fail "the program ended early waiting for \"$1\""
        sleep 0.1
    done
    sleep 0.3
}

# wait_for_ini PATTERN: waits until a line of the settings file matches the
# whole of that (basic) regular expression.
wait_for_ini() {
    _tries=0
    until settings | tr -d '\r' | grep -qx "$1"; do
        _tries=$((_tries + 1))
        [ $_tries -gt 50 ] && fail "cvtk.INI lacks $1: $(settings)"
        sleep 0.1
    done
}

i=0
until grep -q -F "set_title(\"$SPLASH\")" "$work/corvtune.log" 2>/dev/null; do
    i=$((i + 1))
    [ $i -gt 300 ] && fail "no splash"
    kill -0 "$app_pid" 2>/dev/null || fail "the program ended before its splash"
    sleep 0.1
done
echo "splash shown"
if [ "$mode" = seatless ]; then
    i=0
    until grep -q -F "set_title(\"$DIALOG\")" "$work/corvtune.log"; do
        i=$((i + 1))
        [ $i -gt 300 ] && fail "no open dialog"
        kill -0 "$app_pid" 2>/dev/null || fail "the program ended before its open dialog"
        sleep 0.1
    done
    # Its file name field has the focus and blinks its cursor meanwhile.
    sleep 1.5
    kill -0 "$app_pid" 2>/dev/null || { wait "$app_pid"; fail "the program ended (exit code $?) with its open dialog"; }
    echo "open dialog shown without a seat, and the program goes on"
    exit 0
fi
if [ "$mode" = pick ]; then
    wait_for_keyboard "$DIALOG"
    echo "open dialog has the keyboard"
    xdotool type "$work/game/objdat.dat"
    mark
    xdotool key Return
    wait_for_ini "startdir=$work/game/objdat.dat"
    echo "the pick was remembered"
fi
wait_for_keyboard "$WELCOME"
echo "welcome window has the keyboard"
mark
xdotool key Return
wait_for_keyboard "$MAIN"
echo "main window has the keyboard after Continue"
# Alt opens the menu bar at "Exit"; the next item is "Save".
xdotool key --delay 150 alt Right Return
# Every range is recorded; what it is comes from the data file.
wait_for_ini "firemax=[0-9]*"
echo "Save recorded"
xdotool key alt+F4

i=0
while kill -0 "$app_pid" 2>/dev/null; do
    i=$((i + 1))
    [ $i -gt 100 ] && fail "the program did not end after Alt+F4"
    sleep 0.1
done
wait "$app_pid"
rc=$?
app_pid=
[ $rc -eq 0 ] || fail "exit code $rc"
echo "ended with exit code 0"
