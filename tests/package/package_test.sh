#!/usr/bin/env bash
# The Debian package from end to end: made by scripts/package.sh, checked by
# lintian and appstreamcli, unpacked with dpkg-deb -x, and the unpacked
# program run under Xvfb as an unprivileged user with a scratch home:
#   installed  the program's folder is not writable: the remembered data file
#              is read from ~/.config/corvtune/cvtk.INI and Save is recorded
#              there;
#   portable   a copy in a folder of the user's own keeps cvtk.INI beside it
#              and creates nothing under ~/.config.
# Both check the data file's bytes after Save. Run as root (as CI does), it
# creates the user "corvtest" when missing; run as another user, it runs the
# program as that user.
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"
for tool in Xvfb xdotool xdpyinfo xprop xev lintian appstreamcli desktop-file-validate dpkg-deb python3; do
    command -v "$tool" >/dev/null 2>&1 || { echo "package test: $tool is missing" >&2; exit 1; }
done

scripts/package.sh >/dev/null
deb=$(ls build/corvtune_*_"$(dpkg --print-architecture)".deb)
echo "package: $deb"

# Errors fail; the warnings and notes that remain are listed. The program
# is built with Debian's hardening flags, so lintian finds every one of them.
lintian --fail-on error --display-info "$deb" >"$root/build/lintian.log" || {
    sed 's/^/  lintian: /' "$root/build/lintian.log"
    echo "FAIL: lintian reports errors" >&2
    exit 1
}
sed 's/^/  lintian: /' "$root/build/lintian.log"
if grep -q 'hardening-' "$root/build/lintian.log"; then
    echo "FAIL: the program lacks some of Debian's hardening flags" >&2
    exit 1
fi
dpkg-deb -f "$deb" Recommends | grep -qw qt6-wayland || {
    echo "FAIL: the package does not recommend the Wayland plugin" >&2
    exit 1
}

work=$(mktemp -d)
xvfb_pid=
app_pid=
xev_pid=
# A process that has already ended is no failure of the test: under set -e
# a refused kill here would turn a passed run into a failed one.
cleanup() {
    for pid in "$xev_pid" "$app_pid" "$xvfb_pid"; do
        [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    [ -f "$work/corvtune.log" ] && sed 's/^/  corvtune: /' "$work/corvtune.log" >&2
    exit 1
}

dpkg-deb -x "$deb" "$work/pkg"
appstreamcli validate --no-net "$work/pkg/usr/share/metainfo/org.corvtune.corvtune.metainfo.xml" ||
    fail "appstreamcli rejects the metadata"
[ -x "$work/pkg/usr/bin/corvtune" ] || fail "no usr/bin/corvtune"
# The command line loads no toolkit; it hands the windows over to corvtune-gui.
[ -x "$work/pkg/usr/libexec/corvtune/corvtune-gui" ] || fail "no usr/libexec/corvtune/corvtune-gui"
readelf -d "$work/pkg/usr/bin/corvtune" | grep -q 'NEEDED.*libQt6' && fail "usr/bin/corvtune links Qt"
entry=$work/pkg/usr/share/applications/org.corvtune.corvtune.desktop
grep -qx 'Name=Corvane 3D Graphics Tweak Utility' "$entry" || fail "desktop entry's name"
# Clean means not even a hint (two main categories, say, are only one).
validated=$(desktop-file-validate "$entry" 2>&1) && [ -z "$validated" ] ||
    fail "desktop-file-validate: $validated"
# Docks group windows by their class: it must name the entry.
grep -qx 'StartupWMClass=org.corvtune.corvtune' "$entry" || fail "desktop entry's window class"
grep -qx 'StartupNotify=true' "$entry" || fail "desktop entry's startup notification"
for size in 16 32 48 64 128 256; do
    png=$work/pkg/usr/share/icons/hicolor/${size}x${size}/apps/corvtune.png
    file "$png" | grep -q "PNG image data, $size x $size" || fail "icon $png: $(file "$png")"
done
grep -q '<svg' "$work/pkg/usr/share/icons/hicolor/scalable/apps/corvtune.svg" || fail "no scalable icon"
for doc in README.md LICENSE copyright changelog.gz; do
    [ -f "$work/pkg/usr/share/doc/corvtune/$doc" ] || fail "no usr/share/doc/corvtune/$doc"
done
[ -f "$work/pkg/usr/share/bash-completion/completions/corvtune" ] || fail "no bash completion"
[ -f "$work/pkg/usr/share/zsh/vendor-completions/_corvtune" ] || fail "no zsh completion"
[ -f "$work/pkg/usr/share/fish/vendor_completions.d/corvtune.fish" ] || fail "no fish completion"
# One version: the package's is the program's.
version=$(dpkg-deb -f "$deb" Version)
[ "$("$work/pkg/usr/bin/corvtune" --version)" = "corvtune $version" ] ||
    fail "corvtune --version says $("$work/pkg/usr/bin/corvtune" --version), the package $version"
echo "package contents and metadata checked"

# The user the program runs as. Everything it must reach is made readable.
runner=()
user=$(id -un)
if [ "$(id -u)" -eq 0 ]; then
    user=corvtest
    id "$user" >/dev/null 2>&1 || useradd --no-create-home --shell /usr/sbin/nologin "$user"
    runner=(runuser -u "$user" --)
fi
chmod 755 "$work"

# The data file: a header and a few records of every kind the commands
# treat differently; every other byte is filler no write produces.
mkdir "$work/game"
python3 - "$work/game/objdat.dat" <<'PY'
import struct, sys
records = [(3, 0), (6, 0), (99, 0), (12, 8), (12, 1), (18, 2)]
data = bytearray((0xA0 + i % 31) for i in range(100 * (1 + len(records))))
struct.pack_into('<H', data, 20, len(records))
for i, (code, sub) in enumerate(records):
    struct.pack_into('<ii', data, 100 * (i + 1), code, sub)
open(sys.argv[1], 'wb').write(data)
PY
cp "$work/game/objdat.dat" "$work/original.dat"

# What Save must leave: the remembered ranges at +40 of each edited record,
# and the normal flash preset in the flash record. The ranges not stored
# read as 0 and the range fields raise them to 1000.
expect_saved() {
    python3 - "$work/original.dat" "$1" <<'PY'
import struct, sys
data = bytearray(open(sys.argv[1], 'rb').read())
ranges = {3: 12000, 6: 2500, 12: 30000, 18: 1000}
for i in range(struct.unpack_from('<H', data, 20)[0]):
    base = 100 * (i + 1)
    code, sub = struct.unpack_from('<ii', data, base)
    if code in ranges:
        struct.pack_into('<i', data, base + 40, ranges[code])
    if (code, sub) == (12, 8):
        struct.pack_into('<5i', data, base + 40, 299, 678, 1780, 5547, 21167)
saved = open(sys.argv[2], 'rb').read()
if saved != bytes(data):
    diff = [i for i in range(max(len(saved), len(data)))
            if i >= len(saved) or i >= len(data) or saved[i] != data[i]]
    sys.exit('data file differs from the expected bytes at offsets %s' % diff[:16])
PY
}

. "$root/tests/support/xdisplay.sh"
start_display "$work" || fail "no display of our own"
display=$DISPLAY

WELCOME="Corvane 3d Graphics Tweak Utility - 4JUN01"
MAIN="Corvane 3D Graphics Tweak Utility"

# Runs the program at $1 with the settings file $2 already holding the
# remembered data file and ranges; continues to the main window, saves, and
# closes it.
run_and_save() {
    local exe=$1 ini=$2 home=$work/home
    printf '[settings]\r\nstartdir=%s\r\nacmax=12000\r\nvehmax=2500\r\nexpmax=30000\r\n' \
        "$work/game/objdat.dat" > "$ini"
    chown -R "$user" "$work/game" "$home" "$(dirname "$ini")"
    # Started as a launcher starts it from the desktop entry: with a startup
    # notification, whose end the root window's listeners are told.
    xev -root -event property >"$work/root-events.log" 2>&1 &
    xev_pid=$!
    sleep 0.2
    # The X server lets the user in through its authority-free local socket.
    (cd "$home" && exec "${runner[@]}" env -i HOME="$home" DISPLAY="$display" \
        PATH=/usr/bin:/bin DBUS_SESSION_BUS_ADDRESS=disabled: QT_QPA_PLATFORM=xcb \
        DESKTOP_STARTUP_ID=corvtest-$$_TIME0 "$exe" >"$work/corvtune.log" 2>&1) &
    app_pid=$!
    wait_for_window "$WELCOME"
    kill "$xev_pid"
    grep -q '_NET_STARTUP_INFO_BEGIN' "$work/root-events.log" ||
        fail "the startup notification was never completed"
    class=$(xprop -id "$found" WM_CLASS)
    [ "$class" = 'WM_CLASS(STRING) = "corvtune", "org.corvtune.corvtune"' ] ||
        fail "the windows' class is not the desktop entry's name: $class"
    visible_window "Please locate and open the CV3D OBJDAT.Dat File" >/dev/null &&
        fail "the open dialog asked although the settings named the data file"
    xdotool mousemove --window "$found" $((3 + 120 + 80)) $((3 + 20 + 208 + 12)) click 1
    wait_for_window "$MAIN"
    main=$found
    # Alt opens the menu bar at "Exit"; the next item is "Save".
    sleep 0.3
    xdotool key --window "$main" alt Right Return
    i=0
    until tr -d '\r' < "$ini" | grep -qx 'firemax=1000'; do
        i=$((i + 1))
        [ $i -gt 50 ] && fail "Save was not recorded in $ini: $(cat "$ini")"
        sleep 0.1
    done
    width=$(xdotool getwindowgeometry "$main" | sed -n 's/.*Geometry: \([0-9]*\)x.*/\1/p')
    xdotool mousemove --window "$main" $((width - 3 - 2 - 8)) $((3 + 10)) click 1
    i=0
    while kill -0 "$app_pid" 2>/dev/null; do
        i=$((i + 1))
        [ $i -gt 100 ] && fail "the program did not end after its main window was closed"
        sleep 0.1
    done
    wait "$app_pid" || fail "exit code $?"
    app_pid=
    expect_saved "$work/game/objdat.dat" || fail "the data file's bytes are wrong"
    for key in acmax=12000 vehmax=2500 expmax=30000 bldmax=1000 flash=0; do
        tr -d '\r' < "$ini" | grep -qx "$key" || fail "$ini lacks $key: $(cat "$ini")"
    done
}

# Installed: the unpacked program's folder belongs to root.
mkdir -p "$work/home/.config/corvtune"
chmod 700 "$work/home/.config/corvtune"
run_and_save "$work/pkg/usr/bin/corvtune" "$work/home/.config/corvtune/cvtk.INI"
[ -e "$work/pkg/usr/bin/cvtk.INI" ] && fail "the installed program wrote beside itself"
echo "installed: settings read from and Save recorded in ~/.config/corvtune/cvtk.INI"

# Portable: a copy of both programs in a folder of the user's own.
rm -rf "$work/home"
mkdir -p "$work/home/portable"
cp "$work/pkg/usr/bin/corvtune" "$work/pkg/usr/libexec/corvtune/corvtune-gui" "$work/home/portable/"
cp "$work/original.dat" "$work/game/objdat.dat"
run_and_save "$work/home/portable/corvtune" "$work/home/portable/cvtk.INI"
[ -e "$work/home/.config" ] && fail "the portable copy created $(find "$work/home/.config")"
echo "portable: cvtk.INI kept beside the copy"

# Permission checks root would pass anyway, as the unprivileged user.
if [ "${#runner[@]}" -gt 0 ] && [ -x build/tests/core_tests ]; then
    cp build/tests/core_tests "$work/core_tests"
    (cd "$work" && "${runner[@]}" env HOME="$work/home" ./core_tests \
        --gtest_filter='GamePlaces.UnreadableFoldersAreSkipped:UserSettingsFolder.*' \
        --gtest_brief=1) || fail "the core tests fail for an unprivileged user"
fi
echo "package test passed"
