#!/usr/bin/env bash
# corvtune.exe under Wine, as a user runs it: the splash, the welcome window
# (the remembered data file is found), "Continue", the main window, then
# Alt+F4, which must end the program with exit code 0.
#
#   start_to_end.sh path/to/corvtune.exe path/to/objdat.dat
#
# Needs an X display (scripts/test-windows.sh provides one) and xdotool;
# skips (77) without them. Runs in the Wine prefix of the environment.
set -euo pipefail
exe=$1
sample=$2

if [ -z "${DISPLAY:-}" ] || ! command -v xdotool >/dev/null; then
    echo "no X display or no xdotool: skipped"
    exit 77
fi
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$exe" "$work/corvtune.exe"
cp "$sample" "$work/objdat.dat"
# The data file remembered from an earlier run, in Windows' spelling.
winpath=$(winepath -w "$work/objdat.dat" 2>/dev/null)
printf '[settings]\r\nstartdir=%s\r\nacmax=12000\r\n' "$winpath" >"$work/cvtk.INI"

# Whether a window whose title matches $1, case and all, is on screen.
shown() {
    local id name
    for id in $(xdotool search --onlyvisible --name "$1" 2>/dev/null); do
        name=$(xdotool getwindowname "$id" 2>/dev/null) || continue
        [[ $name =~ $1 ]] && return 0
    done
    return 1
}

# Waits for a window of that title to be on screen; prints its id.
# xdotool matches titles without regard to case, and the splash's title
# differs from the main window's only in one letter's case: each candidate's
# title is matched again here, case and all.
wait_for() {
    local id name
    for _ in $(seq 1 300); do
        for id in $(xdotool search --onlyvisible --name "$1" 2>/dev/null); do
            name=$(xdotool getwindowname "$id" 2>/dev/null) || continue
            if [[ $name =~ $1 ]]; then
                echo "$id"
                return 0
            fi
        done
        sleep 0.1
    done
    echo "window '$1' did not appear" >&2
    return 1
}

cd "$work"
wine corvtune.exe &
pid=$!

# Presses a key in the window whose title matches $1 until the window is
# gone. Under a busy machine Wine may replace a window's X window just after
# it shows, and a key sent then goes nowhere: the window is looked up and
# the key sent again, a few times at most.
press() {
    local id
    for _ in 1 2 3 4 5; do
        id=$(wait_for "$1") || return 1
        sleep 0.5
        # Typed on the server's keyboard (XTEST) into the focused window, not
        # sent to the window alone: a key sent alone is never released for
        # Wine when the program ends on it, and a Wine server kept between
        # runs would carry the held key into the next program.
        xdotool windowfocus --sync "$id" key "$2" 2>/dev/null || true
        for _ in $(seq 1 30); do
            if ! shown "$1"; then
                return 0
            fi
            sleep 0.1
        done
    done
    echo "window '$1' did not take $2" >&2
    return 1
}

wait_for '^Corvane 3d Graphics Tweak Utility$' >/dev/null
echo "splash shown"
wait_for '4JUN01$' >/dev/null
echo "welcome window shown"
press '4JUN01$' Return
wait_for '^Corvane 3D Graphics Tweak Utility$' >/dev/null
echo "main window shown"
press '^Corvane 3D Graphics Tweak Utility$' alt+F4
for _ in $(seq 1 50); do
    if ! kill -0 "$pid" 2>/dev/null; then
        break
    fi
    sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then
    echo "the program did not end after Alt+F4" >&2
    kill "$pid" || true
    exit 1
fi
wait "$pid"
code=$?
echo "exit code $code"
exit "$code"
