#!/usr/bin/env bash
# Makes the release in dist/, from the checked-out commit:
#   corvtune_VERSION_amd64.deb                 Debian 12 (scripts/package.sh)
#   corvtune-VERSION-linux-x86_64.tar.gz       other Linux systems (packaging/linux/)
#   corvtune-VERSION-windows-x64.msi           the Windows installer (packaging/windows/)
#   corvtune-VERSION-windows-x64.zip           the portable Windows copy
#   corvtune-VERSION-source.tar.gz             the source (git archive)
#   corvtune-VERSION-release-notes.md          this version's entry of CHANGELOG.md
#   SHA256SUMS                                 the checksums of all the above
#
# Builds only the programs and their files, in build/ and build-windows/
# (kept, so a second run is quick). Every time inside the files is the last
# commit's (SOURCE_DATE_EPOCH), so the same commit gives the same bytes in
# any folder on any day: scripts/check-reproducible.sh checks it. With
# CORV_SIGN_PKCS12 set the Windows files are signed (scripts/sign-windows.sh).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
started=$(date +%s)

scripts/setup.sh
scripts/setup.sh g++-mingw-w64-x86-64-posix mingw-w64-tools googletest wixl msitools faketime patchelf osslsigncode
if [ -n "$(git status --porcelain --untracked-files=no)" ]; then
    echo "release.sh: the working tree has changes the source archive lacks; commit them first" >&2
    exit 1
fi
# The archivers take some modes from the files they write (the .deb's own
# members): the same whatever the caller's umask.
umask 022
SOURCE_DATE_EPOCH=$(git log -1 --format=%ct)
export SOURCE_DATE_EPOCH TZ=UTC LC_ALL=C.UTF-8

rm -rf dist
mkdir dist

# Linux: the Debian package and the bundle, from one build.
scripts/package.sh >/dev/null
cp build/corvtune_*.deb dist/
packaging/linux/make-bundle.sh build dist >/dev/null

# Windows: only the two programs.
launcher=()
if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" >/dev/null
cmake --build build-windows -j "$(nproc)" --target corvtune corvtune_console >/dev/null
packaging/windows/make-release.sh build-windows dist >/dev/null

version=$(sed -n 's/^#define CORV_VERSION "\(.*\)"$/\1/p' build/generated/corvversion.h)
git archive --format=tar --prefix="corvtune-$version/" HEAD | gzip -n -9 >"dist/corvtune-$version-source.tar.gz"
# sign-windows.sh signs exactly when it is given a certificate.
signed=unsigned
[ -z "${CORV_SIGN_PKCS12:-}" ] || signed=signed
python3 packaging/changes.py notes CHANGELOG.md "$version" "$signed" "dist/corvtune-$version-release-notes.md"
(cd dist && sha256sum -- * >SHA256SUMS.part && mv SHA256SUMS.part SHA256SUMS)

ls -l dist
echo "release $version made in $(( $(date +%s) - started )) s"
