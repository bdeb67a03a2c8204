#!/usr/bin/env bash
# The Windows release files from a Windows build folder:
#   OUT/corvtune-VERSION-windows-x64.msi   the installer (wixl)
#   OUT/corvtune-VERSION-windows-x64.zip   the portable copy
#
#   packaging/windows/make-release.sh BUILD_DIR OUT_DIR [VERSION]
#
# VERSION defaults to the build's own; the tests give another to make an
# older installer. The program files are signed first and the installer
# last when scripts/sign-windows.sh is given a certificate. Every file time
# is SOURCE_DATE_EPOCH (the last commit's when unset), so the same program
# files give the same bytes.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$(cd "$1" && pwd)
mkdir -p "$2"
out=$(cd "$2" && pwd)
version=${3:-$(sed -n 's/^#define CORV_VERSION "\(.*\)"$/\1/p' "$build/generated/corvversion.h")}
[ -n "$version" ] || { echo "make-release.sh: no version in $build" >&2; exit 1; }
: "${SOURCE_DATE_EPOCH:=$(git -C "$root" log -1 --format=%ct)}"
export SOURCE_DATE_EPOCH

name=corvtune-$version-windows-x64
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
stage=$work/$name
mkdir "$stage"
cp "$build/app/corvtune.exe" "$build/app/corvtune.com" "$stage/"
# The player's parts of README.md as plain text, without the pictures and
# the developers' pages the release does not ship. Notepad opens a .txt
# with a double click, and before Windows 10 shows only Windows line ends.
python3 "$root/packaging/readme_txt.py" "$root/README.md" "$version" "$work/README.txt"
sed 's/$/\r/' "$work/README.txt" >"$stage/README.txt"
sed 's/$/\r/' "$root/LICENSE" >"$stage/LICENSE.txt"
"$root/scripts/sign-windows.sh" "$stage/corvtune.exe" "$stage/corvtune.com"
chmod 644 "$stage"/*
touch -d "@$SOURCE_DATE_EPOCH" "$stage"/*

# The product code changes with the version (a major upgrade), the package
# code with the version and every file packed: both derived, so a rebuild
# from the same files is the same installer.
codes=$(python3 - "$version" "$stage" <<'PY'
import hashlib, os, sys, uuid
version, stage = sys.argv[1], sys.argv[2]
space = uuid.UUID("6e0c3d3b-6a52-4c9f-9d1e-2f5a1c7b8e40")
files = hashlib.sha256(version.encode())
for name in sorted(os.listdir(stage)):
    files.update(name.encode() + b"\0" + open(os.path.join(stage, name), "rb").read())
print(str(uuid.uuid5(space, "product " + version)).upper(),
      str(uuid.uuid5(space, "package " + files.hexdigest())).upper())
PY
)
read -r product_code package_code <<<"$codes"
size=$(( ($(cat "$stage"/* | wc -c) + 1023) / 1024 ))
# wixl takes the files' paths relative to the descriptor's folder.
cp "$here/corvtune.wxs" "$root/app/win32/corvtune.ico" "$work/"
# wixl stamps the installer's summary with the time it runs: it runs at the
# release's time, frozen.
frozen=$(date -u -d "@$SOURCE_DATE_EPOCH" '+%Y-%m-%d %H:%M:%S')
(cd "$work" && TZ=UTC faketime -f "$frozen" wixl -a x64 -o "$name.msi" \
    -D Version="$version" -D ProductCode="$product_code" -D PackageCode="$package_code" \
    -D SourceDir="$name" -D IconFile=corvtune.ico -D InstalledSize="$size" corvtune.wxs &&
    TZ=UTC faketime -f "$frozen" python3 "$here/installer-windows.py" "$name.msi")
# wixl draws the package code (the summary's revision number) at random; it
# is put back to the derived one, a string of the same length in place.
python3 - "$work/$name.msi" "$package_code" "$(msiinfo suminfo "$work/$name.msi" |
    sed -n 's/^Revision number (UUID): //p')" <<'PY'
import sys
path, wanted, drawn = sys.argv[1], "{%s}" % sys.argv[2], sys.argv[3]
data = open(path, "rb").read()
if len(drawn) != len(wanted) or data.count(drawn.encode()) != 1:
    sys.exit("make-release.sh: the installer's package code %r is not where it was expected" % drawn)
open(path, "wb").write(data.replace(drawn.encode(), wanted.encode()))
PY
"$root/scripts/sign-windows.sh" "$work/$name.msi"
mv "$work/$name.msi" "$out/"

cp "$here/PORTABLE.txt" "$stage/"
sed -i 's/$/\r/' "$stage/PORTABLE.txt"
chmod 644 "$stage/PORTABLE.txt"
python3 "$root/packaging/makezip.py" "$stage" "$out/$name.zip"
ls "$out/$name.msi" "$out/$name.zip"
