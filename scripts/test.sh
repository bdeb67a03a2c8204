#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the normal build,
# the core cross-built for Windows and run under Wine, the Windows installer
# and zip under Wine, the Debian package's test and the Linux bundle's, then
# (when present) the sanitizer build and the bounded fuzz runs.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
(cd build && ctest --output-on-failure -j 2)
scripts/test-windows.sh
tests/package/windows_release_test.sh
tests/package/package_test.sh
tests/package/bundle_test.sh
if [ -x scripts/sanitize.sh ]; then
  scripts/sanitize.sh
fi
if [ -x scripts/fuzz.sh ]; then
  scripts/fuzz.sh
fi
echo "All tests passed."
