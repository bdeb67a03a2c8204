#!/usr/bin/env bash
# Configures and builds in build/: everything (the program, its tests and
# benchmarks), or only the targets named as arguments.
#
# Debian's hardening flags (fortified functions, stack protector, relocations
# read-only and bound at start) go into every build here, so the package
# made from this build (scripts/package.sh) ships what the tests ran.
set -euo pipefail
cd "$(dirname "$0")/.."

cxxflags=
ldflags=
if command -v dpkg-buildflags >/dev/null 2>&1; then
    export DEB_BUILD_MAINT_OPTIONS=hardening=+all
    # CMake reads no CPPFLAGS: the preprocessor's part goes with the compiler's.
    cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
    ldflags=$(dpkg-buildflags --get LDFLAGS)
fi
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" >/dev/null
targets=()
for t in "$@"; do
    targets+=(--target "$t")
done
cmake --build build -j "$(nproc)" "${targets[@]}"
