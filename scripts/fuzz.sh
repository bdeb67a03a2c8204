#!/usr/bin/env bash
# Builds the three libFuzzer targets (the settings reader and writer, the
# data file commands, and the readers of Steam's and Lutris's lists the
# open dialog's places come from) with clang in build-fuzz, then runs each for a bounded
# time on a copy of its seed corpus. Fails on any crash, sanitizer report or
# failed check; the input that did it is kept in build-fuzz/ as crash-*.
#
#   scripts/fuzz.sh           about a minute per target
#   scripts/fuzz.sh --long    30 minutes per target
#   CORV_FUZZ_SECONDS=N scripts/fuzz.sh    N seconds per target
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${CORV_FUZZ_BUILD_DIR:-$root/build-fuzz}
jobs=${CORV_JOBS:-2}
seconds=60
if [ "${1:-}" = "--long" ]; then
    seconds=1800
fi
seconds=${CORV_FUZZ_SECONDS:-$seconds}

if ! command -v clang++ >/dev/null; then
    echo "fuzz.sh: clang++ is missing (Debian: clang libclang-rt-14-dev)" >&2
    exit 1
fi

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCORV_FUZZ=ON -DCORV_BUILD_GUI=OFF \
    -DBUILD_TESTING=OFF -DCORV_BENCH=OFF -DCORV_SANITIZE=OFF
cmake --build "$build" -j "$jobs" --target fuzz_settings fuzz_datafile fuzz_gameplaces

export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:${UBSAN_OPTIONS:-}"

status=0
summary=()
for target in settings datafile gameplaces; do
    work=$(mktemp -d)
    cp -r "$root/fuzz/corpus/$target/." "$work/"
    log=$build/fuzz-$target.log
    start=$SECONDS
    # -timeout: an input that takes seconds means the command blocked.
    if "$build/fuzz/fuzz_$target" "$work" -max_total_time="$seconds" -max_len=8192 -timeout=10 \
        -print_final_stats=1 -artifact_prefix="$build/crash-$target-" >"$log" 2>&1; then
        result=passed
    else
        result=FAILED
        status=1
        tail -n 60 "$log" >&2
    fi
    took=$((SECONDS - start))
    execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    corpus=$(find "$work" -type f | wc -l)
    rm -rf "$work"
    line=$(printf '%-10s %s: %s executions in %s s, %s inputs in the corpus at the end' \
        "$target" "$result" "${execs:-?}" "$took" "$corpus")
    summary+=("$line")
done

printf 'fuzz %s\n' "${summary[@]}"
if [ "$status" -ne 0 ]; then
    echo "fuzz.sh: FAILED (logs: $build/fuzz-*.log)" >&2
    exit "$status"
fi
echo "fuzz.sh: no crash, no failed check"
