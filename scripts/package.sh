#!/usr/bin/env bash
# Installs what is missing, builds the program and the files the package
# holds (nothing else: no tests, no benchmarks) in build/ with Debian's
# hardening flags, and makes the Debian package
# build/corvtune_<version>_<arch>.deb, its library dependencies found by
# dpkg-shlibdeps. Install it with: apt install ./build/corvtune_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh package_contents
# Only the package itself, not the source archive; an old package of
# another version would confuse whoever looks for the new one.
rm -f build/corvtune_*.deb
(cd build && cpack -G DEB >/dev/null)
ls build/corvtune_*.deb
