#!/bin/sh
# The real program on a display of its own: the splash, then the welcome
# window, "Continue", the main window, its close box, and exit code 0.
# Usage: start_to_end.sh path/to/corvtune [pick]
# With "pick" there is no settings file yet: the open dialog asks for the
# data file, the answer is typed in, and the choice must be remembered.
# Needs Xvfb, xdotool and xdpyinfo; exits 77 (skipped) without them.
set -u

exe=$1
mode=${2:-stored}
for tool in Xvfb xdotool xdpyinfo; do
    command -v "$tool" >/dev/null 2>&1 || { echo "skipped: $tool not installed"; exit 77; }
done

work=$(mktemp -d)
xvfb_pid=
app_pid=
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*"
    [ -f "$work/corvtune.log" ] && sed 's/^/  corvtune: /' "$work/corvtune.log"
    exit 1
}

# A copy of the program, so its settings file beside it is ours. In the
# stored mode that file names a data file that is there, so no dialog is
# shown; the data file starts read-only, as a game installed from a CD
# leaves it.
mkdir "$work/bin" "$work/game"
cp "$exe" "$work/bin/corvtune"
# The windows are a program of their own, found beside it.
cp "$(dirname "$exe")/corvtune-gui" "$work/bin/corvtune-gui"
# A header with no records: a data file, so picking it brings no warning.
head -c 100 /dev/zero > "$work/game/objdat.dat"
chmod 444 "$work/game/objdat.dat"
if [ "$mode" = stored ]; then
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
start_display "$work" || fail "no display of our own"

SPLASH="Corvane 3d Graphics Tweak Utility"
WELCOME="Corvane 3d Graphics Tweak Utility - 4JUN01"
MAIN="Corvane 3D Graphics Tweak Utility"

# The display is ours alone, with no desktop session and so no session bus:
# say so, or the bus library tries to launch one for the program (leaving a
# process and, in the sanitizer build, a buffer behind).
(cd "$work" && DBUS_SESSION_BUS_ADDRESS=disabled: QT_QPA_PLATFORM=xcb exec "$work/bin/corvtune" >"$work/corvtune.log" 2>&1) &
app_pid=$!

wait_for_window "$SPLASH"
echo "splash shown"
if [ "$mode" = pick ]; then
    wait_for_window "Please locate and open the CV3D OBJDAT.Dat File"
    echo "open dialog shown"
    # Typed through the X server's test extension, into the dialog once it
    # has the keyboard focus.
    dialog=$found
    i=0
    until [ "$(xdotool getwindowfocus 2>/dev/null)" = "$dialog" ]; do
        i=$((i + 1))
        [ $i -gt 100 ] && fail "the open dialog never got the keyboard focus"
        sleep 0.1
    done
    sleep 0.3
    xdotool type "$work/game/objdat.dat"
    xdotool key Return
    i=0
    while visible_window "Please locate and open the CV3D OBJDAT.Dat File" >/dev/null; do
        i=$((i + 1))
        [ $i -gt 100 ] && fail "the open dialog did not close"
        sleep 0.1
    done
    # Stored once the dialog has returned. The settings file ends its lines
    # with CR LF.
    i=0
    until settings | tr -d '\r' | grep -qxF "startdir=$work/game/objdat.dat"; do
        i=$((i + 1))
        [ $i -gt 50 ] && fail "the picked file was not remembered: $(settings)"
        sleep 0.1
    done
fi
wait_for_window "$WELCOME"
welcome=$found
visible_window "$SPLASH" >/dev/null && fail "the splash is still shown beside the welcome window"
# Client area 409x241 inside the 3-pixel frame, below the 20-pixel band.
geometry=$(xdotool getwindowgeometry "$welcome" | sed -n 's/.*Geometry: //p')
[ "$geometry" = 415x267 ] || fail "welcome window is $geometry, not 415x267"
echo "welcome window shown after the splash"

# "Continue" sits at 120,208 (161x25) in the client area, which starts
# below the 3-pixel frame and the 20-pixel caption band.
xdotool mousemove --window "$welcome" $((3 + 120 + 80)) $((3 + 20 + 208 + 12)) click 1
wait_for_window "$MAIN"
main=$found
visible_window "$WELCOME" >/dev/null && fail "the welcome window is still shown"
echo "main window shown after Continue"

# The close box: the right end of the caption band.
width=$(xdotool getwindowgeometry "$main" | sed -n 's/.*Geometry: \([0-9]*\)x.*/\1/p')
xdotool mousemove --window "$main" $((width - 3 - 2 - 8)) $((3 + 10)) click 1

i=0
while kill -0 "$app_pid" 2>/dev/null; do
    i=$((i + 1))
    [ $i -gt 100 ] && fail "the program did not end after its main window was closed"
    sleep 0.1
done
wait "$app_pid"
rc=$?
app_pid=
[ $rc -eq 0 ] || fail "exit code $rc"
echo "ended with exit code 0"

if [ "$mode" = pick ]; then
    [ -w "$work/game/objdat.dat" ] && [ "$(stat -c %A "$work/game/objdat.dat")" = "-rw-r--r--" ] ||
        fail "the picked file was not made writable for its owner alone"
    echo "the pick was remembered and made writable"
fi
