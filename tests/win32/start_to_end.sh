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

# Waits for a window of that title to be on screen; prints its id.
wait_for() {
    for _ in $(seq 1 300); do
        if id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1) && [ -n "$id" ]; then
            echo "$id"
            return 0
        fi
        sleep 0.1
    done
    echo "window '$1' did not appear" >&2
    return 1
}

cd "$work"
wine corvtune.exe &
pid=$!

wait_for '^Corvane 3d Graphics Tweak Utility$' >/dev/null
echo "splash shown"
welcome=$(wait_for '4JUN01$')
echo "welcome window shown"
sleep 0.5
xdotool key --window "$welcome" Return
main=$(wait_for '^Corvane 3D Graphics Tweak Utility$')
echo "main window shown"
sleep 0.5
xdotool key --window "$main" alt+F4

for _ in $(seq 1 100); do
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
