#!/usr/bin/env bash
# Runs the Windows Save benchmark (bench/win32/save_bench_win.exe) under Wine
# in the Windows build's own prefix and prints its lines. Builds the
# benchmark first if the Windows build directory is configured
# (scripts/test-windows.sh configures it). Arguments go to the benchmark:
#   scripts/bench-windows.sh [rounds] [--plain]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${CORV_WINDOWS_BUILD_DIR:-$root/build-windows}

if [ ! -f "$build/CMakeCache.txt" ]; then
    echo "bench-windows.sh: no Windows build in $build; run scripts/test-windows.sh first" >&2
    exit 1
fi
cmake --build "$build" -j "${CORV_JOBS:-2}" --target save_bench_win >/dev/null

export WINEPREFIX=$build/wineprefix
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    wineboot --init >/dev/null 2>&1 || true
    wineserver -w
fi
wine "$build/bench/win32/save_bench_win.exe" "$@"
