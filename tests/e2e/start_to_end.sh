#!/bin/sh
# The real program on a display of its own: the splash, then the welcome
# window, "Continue", the main window, its close box, and exit code 0.
# Usage: start_to_end.sh path/to/corvtune
# Needs Xvfb, xdotool and xdpyinfo; exits 77 (skipped) without them.
set -u

exe=$1
for tool in Xvfb xdotool xdpyinfo; do
    command -v "$tool" >/dev/null 2>&1 || { echo "skipped: $tool not installed"; exit 77; }
done

work=$(mktemp -d)
xvfb_pid=
app_pid=
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*"
    [ -f "$work/corvtune.log" ] && sed 's/^/  corvtune: /' "$work/corvtune.log"
    exit 1
}

# A copy of the program with its settings file beside it, naming a data
# file that is there, so no dialog is shown.
mkdir "$work/bin" "$work/game"
cp "$exe" "$work/bin/corvtune"
printf 'data' > "$work/game/objdat.dat"
printf '[settings]\nstartdir=%s\n' "$work/game/objdat.dat" > "$work/bin/cvtk.INI"

# A display number nobody uses.
display=
n=90
while [ $n -lt 200 ]; do
    if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then
        display=":$n"
        break
    fi
    n=$((n + 1))
done
[ -n "$display" ] || fail "no free display number"
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
export DISPLAY="$display"
i=0
until xdpyinfo >/dev/null 2>&1; do
    i=$((i + 1))
    [ $i -gt 100 ] && fail "Xvfb did not start on $display"
    sleep 0.1
done

# xdotool matches names regardless of case, and two captions differ only in
# case: compare the exact names ourselves.
visible_window() {
    for id in $(xdotool search --onlyvisible --name "Graphics Tweak Utility" 2>/dev/null); do
        if [ "$(xdotool getwindowname "$id")" = "$1" ]; then
            echo "$id"
            return 0
        fi
    done
    return 1
}

# Sets $found to the window's id; runs in this shell, so a failure ends the
# test.
wait_for_window() {
    i=0
    until found=$(visible_window "$1"); do
        i=$((i + 1))
        [ $i -gt 150 ] && fail "no visible window \"$1\""
        kill -0 "$app_pid" 2>/dev/null || fail "the program ended early waiting for \"$1\""
        sleep 0.1
    done
}

SPLASH="Corvane 3d Graphics Tweak Utility"
WELCOME="Corvane 3d Graphics Tweak Utility - 4JUN01"
MAIN="Corvane 3D Graphics Tweak Utility"

(cd "$work" && QT_QPA_PLATFORM=xcb exec "$work/bin/corvtune" >"$work/corvtune.log" 2>&1) &
app_pid=$!

wait_for_window "$SPLASH"
echo "splash shown"
wait_for_window "$WELCOME"
welcome=$found
visible_window "$SPLASH" >/dev/null && fail "the splash is still shown beside the welcome window"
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
