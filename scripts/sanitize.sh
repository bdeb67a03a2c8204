#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer in
# build-asan and runs the whole suite there, window tests included. Any
# sanitizer report fails the run, even one from a test that passed anyway
# (a forked child, say), because the full test log is searched as well.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${CORV_ASAN_BUILD_DIR:-$root/build-asan}
jobs=${CORV_JOBS:-2}

cmake -S "$root" -B "$build" -DCORV_SANITIZE=ON -DCORV_BENCH=OFF -DCORV_FUZZ=OFF
cmake --build "$build" -j "$jobs"

# halt_on_error: the first report ends the process, so the test fails.
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:check_initialization_order=1:strict_init_order=1:detect_stack_use_after_return=1:${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:${UBSAN_OPTIONS:-}"
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0:${LSAN_OPTIONS:-}"
# Under a Wayland compositor Qt's EGL buffer integration loads Mesa's
# software driver, which leaks an allocation of its own and is unloaded
# before the leak check: the report names no library to suppress. Our
# windows draw without OpenGL, so this run goes without that integration.
export QT_WAYLAND_CLIENT_BUFFER_INTEGRATION=none

status=0
ctest --test-dir "$build" --output-on-failure -j "$jobs" || status=$?

log=$build/Testing/Temporary/LastTest.log
if grep -nE 'ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:|SUMMARY: (Address|UndefinedBehavior|Leak)Sanitizer' "$log"; then
    echo "sanitize.sh: sanitizer reports found in $log" >&2
    status=1
fi
if [ "$status" -ne 0 ]; then
    echo "sanitize.sh: FAILED" >&2
    exit "$status"
fi
echo "sanitize.sh: every test passed with no sanitizer report"
