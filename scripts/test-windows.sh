#!/usr/bin/env bash
# Cross-builds the core, the Windows front-end and their tests for 64-bit
# Windows with MinGW-w64 in build-windows/ and runs them under Wine through
# CTest, in a Wine prefix of its own (build-windows/wineprefix), never the
# user's ~/.wine. The core's tests need no display; the window tests get a
# private Xvfb display for the run. Installs what is missing first (as root;
# otherwise it names the packages).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${CORV_WINDOWS_BUILD_DIR:-$root/build-windows}
jobs=${CORV_JOBS:-2}

"$root/scripts/setup.sh" cmake make g++-mingw-w64-x86-64-posix mingw-w64-tools wine wine64 nlohmann-json3-dev \
    googletest xvfb xauth xdotool fonts-wine

launcher=()
if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" >/dev/null
cmake --build "$build" -j "$jobs"

# The same settings as the tests' emulator (cmake/mingw-w64-x86_64.cmake):
# no debug chatter, no Mono or Gecko installer.
export WINEPREFIX=$build/wineprefix
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY

xvfb_pid=
cleanup() {
    wineserver -k >/dev/null 2>&1 || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$tmp"
}
tmp=$(mktemp -d)
trap cleanup EXIT

# A display of our own for the window tests.
. "$root/tests/support/xdisplay.sh"
start_display "$tmp" 1280x1024x24 || {
    echo "test-windows.sh: no display of our own" >&2
    exit 1
}

if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "Creating the Wine prefix $WINEPREFIX"
    wineboot --init >/dev/null 2>&1 || true
    wineserver -w
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
        echo "test-windows.sh: could not create the Wine prefix" >&2
        exit 1
    fi
fi

# One Wine server for the whole run, rather than one started (and waited
# for) by each test; it goes when the run ends. Its background services are
# started here, away from CTest's pipes: one started by a test would hold
# that test's output open for as long as the server lives.
wineserver -p </dev/null >/dev/null 2>&1
wine cmd.exe /c exit </dev/null >/dev/null 2>&1
"$root/scripts/wine-display-settings.sh" </dev/null

ctest --test-dir "$build" --output-on-failure -j "$jobs"
