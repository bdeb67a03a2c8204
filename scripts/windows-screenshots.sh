#!/usr/bin/env bash
# Screenshots of corvtune.exe under Wine on a virtual X display, for the
# README: docs/screenshots/win-splash.png, win-welcome.png,
# win-main-window.png, win-about-box.png, win-restore-question.png.
#
#   scripts/windows-screenshots.sh [path/to/corvtune.exe]
#
# Also win-main-window-144dpi.png and -192dpi.png: the main window with the
# system set to 150 % and 200 %, put back as it was afterwards.
#
# Builds nothing: run scripts/test-windows.sh first (it builds the .exe and
# prepares build-windows/wineprefix). Needs Xvfb, xdotool and ImageMagick.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
exe=${1:-$root/build-windows/app/corvtune.exe}
out=$root/docs/screenshots

export WINEPREFIX=${WINEPREFIX:-$root/build-windows/wineprefix}
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

work=$(mktemp -d)
xvfb_pid=
# Wine keeps the system's DPI here and reads it when a program starts.
dpi_key='HKCU\Control Panel\Desktop'
dpi_before=
dpi_changed=
cleanup() {
    if [ -n "$dpi_changed" ]; then
        if [ -n "$dpi_before" ]; then
            wine reg add "$dpi_key" /v LogPixels /t REG_DWORD /d $((dpi_before)) /f >/dev/null 2>&1
        else
            wine reg delete "$dpi_key" /v LogPixels /f >/dev/null 2>&1
        fi
    fi
    wineserver -k >/dev/null 2>&1 || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# A display of our own; Wine draws the window frames itself on it.
. "$root/tests/support/xdisplay.sh"
start_display "$work" || exit 1
"$root/scripts/wine-display-settings.sh"

cp "$exe" "$work/corvtune.exe"
cp "$root/sample/objdat.dat" "$work/objdat.dat"
winpath=$(winepath -w "$work/objdat.dat")
printf '[settings]\r\nstartdir=%s\r\nacmax=12000\r\nvehmax=6000\r\nfiremax=18600\r\n' \
    "$winpath" >"$work/cvtk.INI"

visible() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1; }
wait_for() {
    for _ in $(seq 1 300); do
        id=$(visible "$1") && [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.1
    done
    echo "window '$1' did not appear" >&2
    return 1
}
shot() { import -window "$1" "$out/$2"; echo "$out/$2"; }

cd "$work"
wine corvtune.exe &
pid=$!
splash=$(wait_for '^Corvane 3d Graphics Tweak Utility$')
sleep 0.3
shot "$splash" win-splash.png
welcome=$(wait_for '4JUN01$')
sleep 0.5
shot "$welcome" win-welcome.png
xdotool key --window "$welcome" Return
main=$(wait_for '^Corvane 3D Graphics Tweak Utility$')
sleep 0.5
xdotool mousemove 0 0
shot "$main" win-main-window.png
# "About" in the menu bar: the third item.
eval "$(xdotool getwindowgeometry --shell "$main")"
# A click that arrives while the window is still settling can be lost.
about=
for _ in 1 2 3 4 5; do
    # No window manager gives a clicked window the keyboard: do it here.
    xdotool windowfocus "$main" 2>/dev/null || true
    xdotool mousemove $((X + 92)) $((Y + 32)) click 1
    for _ in $(seq 1 20); do
        about=$(visible '^About the Corvtune Utility$') && [ -n "$about" ] && break
        sleep 0.1
    done
    [ -n "$about" ] && break
done
[ -n "$about" ] || { import -window root /tmp/about-failed.png; echo "the About box did not open" >&2; exit 1; }
# Once its opening effect is over; looked up again, as the effect may
# have given it a new X window.
sleep 1
xdotool mousemove 0 0
about=$(wait_for '^About the Corvtune Utility$')
shot "$about" win-about-box.png
xdotool windowfocus "$about" 2>/dev/null || true
xdotool key Escape
sleep 0.3
# "Restore" in the menu bar, the fifth item: its question, then "No".
question=
for _ in 1 2 3 4 5; do
    xdotool windowfocus "$main" 2>/dev/null || true
    xdotool mousemove $((X + 170)) $((Y + 32)) click 1
    for _ in $(seq 1 20); do
        # The program's hidden owner window has the same title and no size.
        for id in $(xdotool search --onlyvisible --name '^Corvane Graphics Tweak Utility$' 2>/dev/null); do
            eval "$(xdotool getwindowgeometry --shell "$id" | sed 's/^/Q/')"
            [ "$QWIDTH" -gt 100 ] && question=$id
        done
        [ -n "$question" ] && break
        sleep 0.1
    done
    [ -n "$question" ] && break
done
[ -n "$question" ] || { echo "the Restore question did not open" >&2; exit 1; }
sleep 0.5
xdotool mousemove 0 0
shot "$question" win-restore-question.png
xdotool windowfocus "$question" 2>/dev/null || true
xdotool key n
sleep 0.3
xdotool windowfocus "$main" 2>/dev/null || true
xdotool key alt+F4
for _ in $(seq 1 50); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
kill "$pid" 2>/dev/null || true

# The main window at 150 % and 200 %.
dpi_before=$(wine reg query "$dpi_key" /v LogPixels 2>/dev/null | awk '/LogPixels/ { print $3 }' | tr -d '\r' || true)
for dpi in 144 192; do
    dpi_changed=1
    wine reg add "$dpi_key" /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
    wine corvtune.exe &
    pid=$!
    welcome=$(wait_for '4JUN01$')
    sleep 0.5
    xdotool key --window "$welcome" Return
    main=$(wait_for '^Corvane 3D Graphics Tweak Utility$')
    sleep 0.5
    xdotool mousemove 0 0
    shot "$main" "win-main-window-${dpi}dpi.png"
    xdotool windowfocus "$main" 2>/dev/null || true
    xdotool key alt+F4
    for _ in $(seq 1 50); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    kill "$pid" 2>/dev/null || true
done
