#!/usr/bin/env bash
# Screenshots of the Linux program on a virtual X display, for the README:
# docs/screenshots/main-window.png, main-window-hint.png and
# restore-question.png.
#
#   scripts/screenshots.sh [path/to/corvtune]
#
# Builds nothing: run scripts/build.sh (or test.sh) first. Needs Xvfb,
# xdotool and ImageMagick. The program runs as a portable copy in a folder
# of its own, with the sample data file and a settings file beside it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
exe=${1:-$root/build/app/corvtune}
out=$root/docs/screenshots

work=$(mktemp -d)
xvfb_pid=
app_pid=
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "screenshots.sh: $*" >&2; exit 1; }

. "$root/tests/support/xdisplay.sh"
start_display "$work" || exit 1

mkdir -p "$work/game"
cp "$exe" "$work/corvtune"
cp "$root/sample/objdat.dat" "$work/game/objdat.dat"
printf '[settings]\r\nstartdir=%s\r\nacmax=12000\r\nvehmax=6000\r\nfiremax=18600\r\n' \
    "$work/game/objdat.dat" >"$work/cvtk.INI"
shot() { import -window "$1" "$out/$2"; echo "$out/$2"; }

cd "$work"
QT_QPA_PLATFORM=xcb ./corvtune &
app_pid=$!
wait_for_window 'Corvane 3d Graphics Tweak Utility - 4JUN01'
xdotool key --window "$found" Return
wait_for_window 'Corvane 3D Graphics Tweak Utility'
main=$found
sleep 0.5
xdotool mousemove 0 0
sleep 0.3
shot "$main" main-window.png
# The hint of the Vehicals row: the mouse over its frame. Without a window
# manager nothing gives the window the keyboard, and Qt shows hints only in
# the active window.
eval "$(xdotool getwindowgeometry --shell "$main")"
xdotool mousemove $((X + 300)) $((Y + 305)) click 1
xdotool mousemove $((X + 120)) $((Y + 120))
sleep 0.3
xdotool mousemove $((X + 122)) $((Y + 126))
sleep 1.2
shot root main-window-hint.png >/dev/null
convert "$out/main-window-hint.png" -crop "$((WIDTH + 90))x$((HEIGHT + 4))+$((X - 2))+$((Y - 2))" +repage \
    "$out/main-window-hint.png"
echo "$out/main-window-hint.png"
# "Restore" in the menu bar, the fifth item.
xdotool mousemove $((X + 178)) $((Y + 32)) click 1
sleep 1
wait_for_window "Corvane Graphics Tweak Utility"
sleep 0.5
shot "$found" restore-question.png
xdotool key --window "$found" Escape 2>/dev/null || true
