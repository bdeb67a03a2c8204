#!/usr/bin/env bash
# Screenshots of the Linux program on a virtual X display, for the README:
# docs/screenshots/main-window.png, main-window-hint.png, about-box.png,
# about-box-opening.png and restore-question.png.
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
cp "$(dirname "$exe")/corvtune-gui" "$work/corvtune-gui"
cp "$root/sample/objdat.dat" "$work/game/objdat.dat"
printf '[settings]\r\nstartdir=%s\r\nacmax=12000\r\nvehmax=6000\r\nfiremax=18600\r\n' \
    "$work/game/objdat.dat" >"$work/cvtk.INI"
shot() { import -window "$1" "$out/$2"; echo "$out/$2"; }

# keys WINDOW KEY...: the keys as a keyboard sends them, once WINDOW has the
# keyboard (the program gives its windows the focus itself). Not `xdotool
# key --window`: it picks for each event whether to fake it in the server
# (the window has the focus) or send it to the window alone, so a key that
# opens or closes a window goes down in the server and comes up only as a
# sent event. The server then holds the key down and repeats it into
# whatever has the focus next: hints close, menu clicks come to nothing, and
# the next press of that key is lost.
keys() {
    _window=$1
    shift
    _tries=0
    until [ "$(xdotool getwindowfocus 2>/dev/null)" = "$_window" ]; do
        _tries=$((_tries + 1))
        [ $_tries -gt 50 ] && fail "window $_window did not take the keyboard"
        sleep 0.1
    done
    xdotool key "$@"
}

# differs A B GEOMETRY: whether two pictures differ within GEOMETRY.
differs() {
    [ "$(compare -metric AE -crop "$3" "$1" "$2" null: 2>&1 || true)" != 0 ]
}

cd "$work"
QT_QPA_PLATFORM=xcb ./corvtune &
app_pid=$!
wait_for_window 'Corvane 3d Graphics Tweak Utility - 4JUN01'
keys "$found" Return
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
main_x=$X main_y=$Y main_w=$WIDTH main_h=$HEIGHT
xdotool mousemove $((X + 300)) $((Y + 305)) click 1
xdotool mousemove $((X + 120)) $((Y + 120))
sleep 0.3
xdotool mousemove $((X + 122)) $((Y + 126))
sleep 1.2
shot root main-window-hint.png >/dev/null
convert "$out/main-window-hint.png" -crop "$((WIDTH + 90))x$((HEIGHT + 4))+$((X - 2))+$((Y - 2))" +repage \
    "$out/main-window-hint.png"
echo "$out/main-window-hint.png"
# The About box, third in the menu bar, and the box on its way open: it
# grows from its centre in a few steps of a fraction of a second, so the
# picture taken at once may come too late; then the box closes and opens
# again. A picture shows the box opening when the box's centre is already
# as it ends up and its lower left corner not yet.
about_box() {
    keys "$main" F10 Right Right Return
    sleep "$1"
    import -window root "$work/opening.png"
    wait_for_window "About the Corvtune Utility"
    about=$found
    sleep 1
    import -window root "$work/about.png"
}
close_about() {
    keys "$about" Return
    _tries=0
    while visible_window "About the Corvtune Utility" >/dev/null; do
        _tries=$((_tries + 1))
        [ $_tries -gt 50 ] && fail "the About box did not close"
        sleep 0.1
    done
}
xdotool mousemove 0 0
opened=
# Half way open shows the most; a picture taken at once, the least.
for wait in 0.1 0.1 0.1 0.05 0.05 0 0 0; do
    about_box "$wait"
    eval "$(xdotool getwindowgeometry --shell "$about")"
    centre="16x8+$((X + WIDTH / 2 - 8))+$((Y + HEIGHT / 2 - 4))"
    corner="8x8+$X+$((Y + HEIGHT - 8))"
    if ! differs "$work/opening.png" "$work/about.png" "$centre" &&
            differs "$work/opening.png" "$work/about.png" "$corner"; then
        opened=1
        break
    fi
    close_about
done
[ -n "$opened" ] || fail "no picture caught the About box opening"
# Both pictures show the main window around the box.
left=$((X < main_x ? X : main_x))
top=$((Y < main_y ? Y : main_y))
right=$((X + WIDTH > main_x + main_w ? X + WIDTH : main_x + main_w))
bottom=$((Y + HEIGHT > main_y + main_h ? Y + HEIGHT : main_y + main_h))
area="$((right - left + 20))x$((bottom - top + 20))+$((left - 10))+$((top - 10))"
convert "$work/about.png" -crop "$area" +repage "$out/about-box.png"
echo "$out/about-box.png"
convert "$work/opening.png" -crop "$area" +repage "$out/about-box-opening.png"
echo "$out/about-box-opening.png"
close_about

# "Restore" in the menu bar, the fifth item.
eval "$(xdotool getwindowgeometry --shell "$main")"
xdotool mousemove $((X + 178)) $((Y + 32)) click 1
sleep 1
wait_for_window "Corvane Graphics Tweak Utility"
sleep 0.5
shot "$found" restore-question.png
keys "$found" Escape
