#!/usr/bin/env bash
# The Windows release files under Wine, made from the programs in
# build-windows/ (scripts/test-windows.sh builds them):
#   installer  msiexec /i ... /qn over an older installer (0.9, the same
#              upgrade code): one uninstall entry, the new files, the Start
#              menu shortcut, and the older one refused afterwards; the installed corvtune.com prints the version
#              and changes a data file with its settings in
#              %APPDATA%\Corvtune; msiexec /x removes everything it installed
#              and nothing of the player's; run without /qn, the installer
#              shows its windows and its last page starts the program;
#   portable   the zip unpacked: corvtune.com keeps cvtk.INI beside itself,
#              and corvtune.exe starts to the main window (start_to_end.sh);
#   signing    a throwaway self-signed certificate made here signs the .exe,
#              the .com and the .msi, and osslsigncode verifies all three.
# Runs in a copy of the build's Wine prefix, on a display of its own.
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
build=${CORV_WINDOWS_BUILD_DIR:-$root/build-windows}
for tool in wine wineserver wixl osslsigncode openssl python3 Xvfb xdotool; do
    command -v "$tool" >/dev/null 2>&1 || { echo "windows release test: $tool is missing" >&2; exit 1; }
done
[ -f "$build/app/corvtune.exe" ] && [ -f "$build/wineprefix/system.reg" ] || {
    echo "windows release test: run scripts/test-windows.sh first (no $build/app/corvtune.exe or prefix)" >&2
    exit 1
}
version=$(sed -n 's/^#define CORV_VERSION "\(.*\)"$/\1/p' "$build/generated/corvversion.h")

work=$(mktemp -d)
xvfb_pid=
export WINEPREFIX=$work/prefix WINEDEBUG=-all
# No Mono or Gecko installers, and no menu entries in the host's desktop for
# the installer's shortcut.
export WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe="
unset WAYLAND_DISPLAY
cleanup() {
    wineserver -k >/dev/null 2>&1 || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
cp -a "$build/wineprefix" "$WINEPREFIX"
. "$root/tests/support/xdisplay.sh"
start_display "$work" 1024x768x24 || fail "no display of our own"
wineserver -p </dev/null >/dev/null 2>&1
wine cmd.exe /c exit </dev/null >/dev/null 2>&1
"$root/scripts/wine-display-settings.sh" </dev/null

drive=$WINEPREFIX/drive_c
appdir="$drive/Program Files/Corvtune"
# Windows puts a per-machine install's shortcut in the common Start menu;
# Wine puts it in the user's: either is the Start menu.
shortcuts() {
    find "$drive" -path '*/Start Menu/Programs/Corvane 3D Graphics Tweak Utility.lnk'
}
winuser=$(wine cmd.exe /c 'echo %USERNAME%' 2>/dev/null | tr -d '\r')
settings="$drive/users/$winuser/AppData/Roaming/Corvtune/cvtk.INI"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'
# Prints "key" lines and their values for every uninstall entry of ours.
our_entries() {
    wine reg query "$uninstall_key" /s 2>/dev/null | tr -d '\r' |
        awk '/^HKEY/ { key = $0 } /DisplayName .*Corvane 3D Graphics Tweak Utility$/ { print key }'
}
run() {
    wine "$@" </dev/null 2>/dev/null | tr -d '\r'
}

# The release files of this build, and an older installer whose programs
# differ from this build's: after the upgrade only this build's may be left.
dist=$work/dist
"$root/packaging/windows/make-release.sh" "$build" "$dist" >/dev/null
old=$work/old-build
mkdir -p "$old/app" "$old/generated"
cp "$build/app/corvtune.com" "$old/app/corvtune.exe"
cp "$build/app/corvtune.exe" "$old/app/corvtune.com"
"$root/packaging/windows/make-release.sh" "$old" "$work/old-dist" 0.9 >/dev/null
msi=$dist/corvtune-$version-windows-x64.msi
[ -f "$msi" ] && [ -f "$work/old-dist/corvtune-0.9-windows-x64.msi" ] || fail "no installers made"

run msiexec /i "$(winepath -w "$work/old-dist/corvtune-0.9-windows-x64.msi")" /qn ||
    fail "the 0.9 installer failed"
[ "$(our_entries | wc -l)" -eq 1 ] || fail "0.9 made no uninstall entry"
run msiexec /i "$(winepath -w "$msi")" /qn || fail "msiexec /i failed"
# Quiet means no window at all, and no program started by the last page.
[ -z "$(xdotool search --onlyvisible --name . 2>/dev/null)" ] ||
    fail "the quiet install left windows on screen: $(xdotool search --onlyvisible --name . getwindowname %@)"

# The files: exactly the ones packed, with the new bytes.
python3 -m zipfile -e "$dist/corvtune-$version-windows-x64.zip" "$work/zip"
packed=$work/zip/corvtune-$version-windows-x64
for f in corvtune.exe corvtune.com README.txt LICENSE.txt; do
    cmp -s "$appdir/$f" "$packed/$f" || fail "Program Files\\Corvtune\\$f is not this version's"
done
[ "$(ls "$appdir" | wc -l)" -eq 4 ] || fail "Program Files\\Corvtune holds $(ls "$appdir")"
# README.txt is the player's plain-text README, not the Markdown one.
python3 "$root/packaging/readme_txt.py" "$root/README.md" "$version" "$work/README.txt"
sed 's/$/\r/' "$work/README.txt" | cmp -s - "$appdir/README.txt" ||
    fail "the installed README.txt is not the plain-text README made from README.md"
shortcut=$(shortcuts)
[ -n "$shortcut" ] && [ "$(echo "$shortcut" | wc -l)" -eq 1 ] ||
    fail "not one Start menu shortcut: $(find "$drive" -name '*.lnk')"
grep -a -q 'Corvtune.corvtune.exe' "$shortcut" || fail "the shortcut does not start corvtune.exe"

entries=$(our_entries)
[ "$(echo "$entries" | wc -l)" -eq 1 ] || fail "uninstall entries after the upgrade: $entries"
entry=$(wine reg query "$entries" 2>/dev/null | tr -d '\r')
for value in "DisplayVersion +REG_SZ +$version" "Publisher +REG_SZ +The Corvtune developers" \
             "(Size +REG_SZ|EstimatedSize +REG_DWORD) +(0x)?[0-9a-f]*[1-9a-f][0-9a-f]*"; do
    echo "$entry" | grep -Eq "^ +$value\$" || fail "the uninstall entry lacks $value: $entry"
done
# The entry's icon is the product's, which the installer keeps for it.
icon=$(wine reg query 'HKLM\Software\Classes\Installer\Products' /s 2>/dev/null | tr -d '\r' |
    awk '/ProductIcon/ { icon = $3 } /ProductName .*Corvane 3D Graphics Tweak Utility$/ { print icon }')
[ -n "$icon" ] && cmp -s "$(winepath -u "$icon")" "$root/app/win32/corvtune.ico" ||
    fail "the uninstall entry's icon is not the program's: '$icon'"
# The older installer now refuses: it would take the player's program back.
run msiexec /i "$(winepath -w "$work/old-dist/corvtune-0.9-windows-x64.msi")" /qn &&
    fail "the 0.9 installer replaced $version"
[ "$(our_entries)" = "$entries" ] && cmp -s "$appdir/corvtune.exe" "$packed/corvtune.exe" ||
    fail "the refused 0.9 installer changed the installed $version"
echo "installer: files, shortcut and one uninstall entry after upgrading 0.9, which then refuses"

# The installed command line: the version, and a change to a data file with
# the settings in the user's folder, none beside the program.
com='C:\Program Files\Corvtune\corvtune.com'
[ "$(run "$com" --version)" = "corvtune $version" ] || fail "corvtune.com --version: $(run "$com" --version)"
mkdir "$drive/game"
cp "$root/sample/objdat.dat" "$drive/game/objdat.dat"
run "$com" set --file 'C:\game\objdat.dat' aircraft=12345 >/dev/null || fail "corvtune.com set failed"
shown=$(run "$com" show --file 'C:\game\objdat.dat')
echo "$shown" | grep -Eq '^aircraft +acmax +[0-9]+ +12345 +12345 +12345 +[0-9-]+ +12345$' ||
    fail "the data file does not hold 12345 for aircraft: $shown"
echo "$shown" | grep -qx 'Settings file: C:\\users\\'"$winuser"'\\AppData\\Roaming\\Corvtune\\cvtk.INI' ||
    fail "the installed program's settings are not in %APPDATA%\\Corvtune: $shown"
tr -d '\r' <"$settings" | grep -qx 'acmax=12345' || fail "no acmax=12345 in %APPDATA%\\Corvtune\\cvtk.INI"
[ "$(ls "$appdir" | wc -l)" -eq 4 ] || fail "the program wrote beside itself: $(ls "$appdir")"
echo "installed corvtune.com: version, set, settings in %APPDATA%\\Corvtune"

run msiexec /x "$(winepath -w "$msi")" /qn || fail "msiexec /x failed"
[ ! -e "$appdir" ] || fail "left after uninstalling: $(find "$appdir")"
[ -z "$(shortcuts)" ] || fail "the shortcut is left after uninstalling"
[ -z "$(our_entries)" ] || fail "the uninstall entry is left: $(our_entries)"
[ -f "$settings" ] || fail "uninstalling removed the player's settings"
[ -f "$drive/game/objdat.dat.original" ] || fail "uninstalling removed the copy of the game's values"
echo "uninstalled: no file, shortcut or entry left; the player's settings and backup kept"

# As a double click runs it: the installer's own windows. Its last page
# waits for the player once everything is in place; Enter is its Finish,
# and its box to start the program is ticked, so the program starts.
setup="Corvane 3D Graphics Tweak Utility Setup"
# Waits until the installer's window is on screen and the installation
# is in the state "$1" (a command) names; fails after 60 seconds.
wait_for_last_page() {
    local tries=0
    until visible_window "$setup" >/dev/null && "$1"; do
        tries=$((tries + 1))
        [ $tries -gt 600 ] && fail "no installer window once $1 held"
        kill -0 "$app_pid" 2>/dev/null || fail "msiexec ended without a last page waiting ($1)"
        sleep 0.1
    done
}
installed() { [ -f "$appdir/corvtune.exe" ] && [ -n "$(our_entries)" ]; }
removed() { [ ! -e "$appdir" ] && [ -z "$(our_entries)" ]; }
wine msiexec /i "$(winepath -w "$msi")" </dev/null >/dev/null 2>&1 &
app_pid=$!
wait_for_last_page installed
xdotool key Return
wait "$app_pid" || fail "msiexec /i with its windows ended with $?"
tries=0
until visible_window "Corvane 3d Graphics Tweak Utility" >/dev/null; do
    tries=$((tries + 1))
    [ $tries -gt 300 ] && fail "Finish on the last page did not start the program"
    sleep 0.1
done
run taskkill /f /im corvtune.exe >/dev/null || true
# Removing it the same way ends on a page too, and starts nothing.
wine msiexec /x "$(winepath -w "$msi")" </dev/null >/dev/null 2>&1 &
app_pid=$!
wait_for_last_page removed
xdotool key Return
wait "$app_pid" || fail "msiexec /x with its windows ended with $?"
sleep 1
[ -z "$(xdotool search --onlyvisible --name . 2>/dev/null)" ] ||
    fail "windows left after removing: $(xdotool search --onlyvisible --name . getwindowname %@)"
echo "installer windows: a last page after installing (its Finish starts the program) and after removing"

# Portable: a copy anywhere keeps its settings beside itself.
rm -rf "$drive/users/$winuser/AppData/Roaming/Corvtune"
cp -r "$packed" "$drive/portable"
cp "$root/sample/objdat.dat" "$drive/game/objdat.dat"
rm -f "$drive/game/objdat.dat.original"
run 'C:\portable\corvtune.com' set --file 'C:\game\objdat.dat' smoke=20000 >/dev/null ||
    fail "the portable corvtune.com set failed"
tr -d '\r' <"$drive/portable/cvtk.INI" 2>/dev/null | grep -qx 'smkmax=20000' ||
    fail "the portable copy kept no cvtk.INI beside itself"
[ ! -e "$drive/users/$winuser/AppData/Roaming/Corvtune" ] || fail "the portable copy wrote to %APPDATA%"
"$root/tests/win32/start_to_end.sh" "$drive/portable/corvtune.exe" "$root/sample/objdat.dat" >/dev/null ||
    fail "the portable corvtune.exe did not run from its start to its main window"
grep -q 'cvtk.INI' "$packed/PORTABLE.txt" || fail "PORTABLE.txt does not say where the settings are"
echo "portable: cvtk.INI beside the program; corvtune.exe runs to its main window"

# Signing with a certificate made for the test.
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Corvtune test signer" \
    -keyout "$work/key.pem" -out "$work/cert.pem" 2>/dev/null
openssl pkcs12 -export -inkey "$work/key.pem" -in "$work/cert.pem" -passout pass:test-pass \
    -out "$work/signer.p12"
CORV_SIGN_PKCS12=$work/signer.p12 CORV_SIGN_PASSWORD=test-pass \
    "$root/packaging/windows/make-release.sh" "$build" "$work/signed" >/dev/null
python3 -m zipfile -e "$work/signed/corvtune-$version-windows-x64.zip" "$work/signed"
for f in "$work/signed/corvtune-$version-windows-x64/corvtune.exe" \
         "$work/signed/corvtune-$version-windows-x64/corvtune.com" \
         "$work/signed/corvtune-$version-windows-x64.msi"; do
    osslsigncode verify -CAfile "$work/cert.pem" -in "$f" >"$work/verify.log" 2>&1 ||
        fail "osslsigncode rejects $(basename "$f"): $(tail -n 5 "$work/verify.log")"
    grep -q 'Corvtune test signer' "$work/verify.log" || fail "$(basename "$f") is not signed by the test's certificate"
done
cmp -s "$work/signed/corvtune-$version-windows-x64/corvtune.exe" "$packed/corvtune.exe" &&
    fail "the signed corvtune.exe is the unsigned one"
echo "signing: osslsigncode verifies the .exe, .com and .msi"
echo "windows release test passed"
