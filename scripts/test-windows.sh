#!/usr/bin/env bash
# Cross-builds the core and its tests for 64-bit Windows with MinGW-w64 in
# build-windows/ and runs them under Wine through CTest: headless, in a Wine
# prefix of its own (build-windows/wineprefix), never the user's ~/.wine.
# Installs what is missing first (as root; otherwise it names the packages).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${CORV_WINDOWS_BUILD_DIR:-$root/build-windows}
jobs=${CORV_JOBS:-2}

"$root/scripts/setup.sh" cmake make g++-mingw-w64-x86-64-posix mingw-w64-tools wine wine64 \
    googletest

launcher=()
if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" >/dev/null
cmake --build "$build" -j "$jobs"

# The same settings as the tests' emulator (cmake/mingw-w64-x86_64.cmake):
# no debug chatter, no Mono or Gecko installer, no display.
export WINEPREFIX=$build/wineprefix
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY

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
trap 'wineserver -k >/dev/null 2>&1 || true' EXIT
wine cmd.exe /c exit </dev/null >/dev/null 2>&1

ctest --test-dir "$build" --output-on-failure -j "$jobs"
