#!/usr/bin/env bash
# The Linux bundle on a system without Qt: a minimal Debian root (debootstrap,
# the next Debian release, so a newer C library than the build's) holding
# only what the bundle leaves to the system. Inside it the unpacked bundle:
#   --version, set and show on a data file, settings in ~/.config/corvtune;
#   the windows under Xvfb from the splash to the main window and its close;
#   install.sh for the user and for the system, the installed program run,
#   and --uninstall leaving the folders as they were; in a home folder whose
#   name needs quoting, over another program's ~/.local/bin/corvtune, and
#   killed at each of its commands.
# The root is kept in build/bundle-root (remade when the list below changes).
# Needs root (chroot, mounts), as CI runs.
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"
[ "$(id -u)" -eq 0 ] || { echo "bundle test: needs root for chroot and mounts" >&2; exit 1; }
for tool in debootstrap patchelf Xvfb xdotool unshare python3 desktop-file-validate; do
    command -v "$tool" >/dev/null 2>&1 || { echo "bundle test: $tool is missing" >&2; exit 1; }
done

# What every desktop has and the bundle leaves to the system (and nothing of Qt).
suite=trixie
system_packages=libgl1,libegl1,libopengl0,libfontconfig1,libharfbuzz0b,libglib2.0-0t64,libdbus-1-3,libx11-xcb1,libxcb-randr0,libxcb-shm0,libxcb-sync1,libxcb-xfixes0,libxcb-render0,libwayland-client0,libwayland-cursor0,libwayland-egl1
sysroot=$root/build/bundle-root
if [ "$(cat "$sysroot.list" 2>/dev/null)" != "$suite $system_packages" ]; then
    rm -rf "$sysroot" "$sysroot.list"
    echo "bundle test: making a minimal Debian $suite root in $sysroot"
    debootstrap --variant=minbase --include="$system_packages" "$suite" "$sysroot" \
        http://deb.debian.org/debian >"$root/build/bundle-root.log" 2>&1 || {
        tail -n 20 "$root/build/bundle-root.log" >&2
        echo "FAIL: debootstrap" >&2
        exit 1
    }
    echo "$suite $system_packages" >"$sysroot.list"
fi
if compgen -G "$sysroot/usr/lib/x86_64-linux-gnu/libQt*" >/dev/null; then
    echo "FAIL: the test's root has Qt" >&2
    exit 1
fi

work=$(mktemp -d)
xvfb_pid=
app_pid=
cleanup() {
    for pid in "$app_pid" "$xvfb_pid"; do
        [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
    rm -rf "$sysroot/home/player" "$sysroot/home/the player "* "$sysroot/tmp/bundle"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    [ -f "$work/corvtune.log" ] && sed 's/^/  corvtune: /' "$work/corvtune.log" >&2
    exit 1
}

packaging/linux/make-bundle.sh build "$work" | sed 's/^/  /'
bundle=$(ls "$work"/corvtune-*-linux-x86_64.tar.gz)
version=$(sed -n 's/^#define CORV_VERSION "\(.*\)"$/\1/p' build/generated/corvversion.h)
name=corvtune-$version-linux-x86_64
# Every library asked for is in the bundle or the root.
mkdir -p "$sysroot/tmp/bundle" "$sysroot/home/player/game"
tar -xzf "$bundle" -C "$sysroot/home/player"
cp sample/objdat.dat "$sysroot/home/player/game/objdat.dat"

# Runs a command in the root as the player, with /proc, /dev and the X
# server's socket; the mounts go with the namespace.
. tests/support/xdisplay.sh
start_display "$work" || fail "no display of our own"
in_root() {
    unshare --mount --propagation private -- sh -c '
        root=$1; shift
        mount -t proc proc "$root/proc"
        mount --rbind /dev "$root/dev"
        mkdir -p "$root/tmp/.X11-unix"
        mount --bind /tmp/.X11-unix "$root/tmp/.X11-unix"
        exec chroot "$root" env -i HOME=/home/player PATH=/usr/bin:/bin DISPLAY="$DISPLAY" \
            QT_QPA_PLATFORM=xcb DBUS_SESSION_BUS_ADDRESS=disabled: LANG=C.UTF-8 "$@"' \
        in_root "$sysroot" "$@"
}
home=$sysroot/home/player
b=/home/player/$name

missing=$(in_root sh -c "ldd $b/bin/corvtune $b/libexec/corvtune/corvtune-gui $b/lib/*.so* $b/lib/qt6/plugins/*/*.so | grep 'not found' | sort -u")
[ -z "$missing" ] || fail "libraries neither bundled nor on a desktop without Qt: $missing"
# The command line loads no toolkit; the windows are the program it hands over to.
readelf -d "$home/$name/bin/corvtune" | grep -q 'NEEDED.*libQt6' && fail "bin/corvtune links Qt"
[ -f "$home/$name/libexec/corvtune/qt.conf" ] || fail "no qt.conf beside the windows' program"
[ "$(in_root "$b/bin/corvtune" --version)" = "corvtune $version" ] || fail "--version: $(in_root "$b/bin/corvtune" --version 2>&1)"
# The data file remembered from an earlier run, as the open dialog leaves it.
mkdir -p "$home/.config/corvtune"
printf '[settings]\nstartdir=/home/player/game/objdat.dat\n' >"$home/.config/corvtune/cvtk.INI"
in_root "$b/bin/corvtune" set aircraft=12345 >"$work/set.log" 2>&1 || fail "set: $(cat "$work/set.log")"
shown=$(in_root "$b/bin/corvtune" show 2>&1) || fail "show: $shown"
echo "$shown" | grep -Eq '^aircraft +acmax +[0-9]+ +12345 +12345 +12345 +[0-9-]+ +12345$' || fail "show after set: $shown"
echo "$shown" | grep -qx 'Settings file: /home/player/.config/corvtune/cvtk.INI' ||
    fail "the bundle keeps its settings elsewhere: $shown"
echo "bundle on Debian $suite without Qt: --version, set, show"

# The windows: the remembered data file takes the welcome window's button to
# the main window; its close box ends the program.
in_root "$b/bin/corvtune" >"$work/corvtune.log" 2>&1 &
app_pid=$!
wait_for_window "Corvane 3d Graphics Tweak Utility - 4JUN01"
xdotool mousemove --window "$found" $((3 + 120 + 80)) $((3 + 20 + 208 + 12)) click 1
wait_for_window "Corvane 3D Graphics Tweak Utility"
main=$found
sleep 0.3
width=$(xdotool getwindowgeometry "$main" | sed -n 's/.*Geometry: \([0-9]*\)x.*/\1/p')
xdotool mousemove --window "$main" $((width - 3 - 2 - 8)) $((3 + 10)) click 1
for _ in $(seq 1 100); do
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$app_pid" 2>/dev/null && fail "the program did not end after its main window was closed"
wait "$app_pid" || fail "the windows' run ended with $?"
app_pid=
grep -q 'Could not\|cannot\|failed' "$work/corvtune.log" && fail "Qt complained"
echo "bundle windows: splash, welcome window, main window, closed"

# Installing and removing: what was there before is all that is left.
snapshot() {
    (cd "$sysroot" && find home/player opt usr/local -path "home/player/$name" -prune -o -print | sort)
}
snapshot >"$work/before"
in_root "$b/install.sh" --user >/dev/null || fail "install.sh --user: $(in_root "$b/install.sh" --user 2>&1)"
[ "$(in_root /home/player/.local/bin/corvtune --version)" = "corvtune $version" ] ||
    fail "the installed ~/.local/bin/corvtune does not run"
in_root /home/player/.local/bin/corvtune show | grep -qx 'Settings file: /home/player/.config/corvtune/cvtk.INI' ||
    fail "the installed program keeps its settings elsewhere"
entry=$home/.local/share/applications/org.corvtune.corvtune.desktop
grep -qx "Exec=/home/player/.local/lib/corvtune/bin/corvtune" "$entry" || fail "the menu entry: $(cat "$entry")"
validated=$(desktop-file-validate "$entry" 2>&1) && [ -z "$validated" ] || fail "desktop-file-validate: $validated"
for f in icons/hicolor/48x48/apps/corvtune.png icons/hicolor/scalable/apps/corvtune.svg \
         man/man6/corvtune.6.gz bash-completion/completions/corvtune fish/vendor_completions.d/corvtune.fish \
         zsh/site-functions/_corvtune metainfo/org.corvtune.corvtune.metainfo.xml; do
    [ -f "$home/.local/share/$f" ] || fail "install.sh --user did not install ~/.local/share/$f"
done
in_root /home/player/.local/lib/corvtune/install.sh --uninstall >/dev/null || fail "install.sh --uninstall"
diff "$work/before" <(snapshot) >"$work/left" || fail "install.sh --user then --uninstall left: $(cat "$work/left")"
in_root "$b/install.sh" --system >/dev/null || fail "install.sh --system"
[ "$(in_root /usr/local/bin/corvtune --version)" = "corvtune $version" ] || fail "the system install does not run"
in_root /opt/corvtune/install.sh --uninstall --system >/dev/null || fail "install.sh --uninstall --system"
diff "$work/before" <(snapshot) >"$work/left" || fail "install.sh --system then --uninstall left: $(cat "$work/left")"
echo "install.sh: --user and --system installed, ran and removed without a trace"

# A home folder whose name needs quoting in the menu entry (a space, | and &
# that once broke the entry's edit, quotes, $, % and a backslash): the entry
# is valid, its Exec read by the desktop entry rules runs the installed
# program, and removing leaves the home as it was.
odd='/home/the player |&"$HOME" 100% \'
mkdir -p "$sysroot$odd"
odd_snapshot() {
    find "$sysroot$odd" | sort
}
odd_snapshot >"$work/before"
in_root env HOME="$odd" "$b/install.sh" --user >"$work/install.log" 2>&1 ||
    fail "install.sh in $odd: $(cat "$work/install.log")"
entry="$sysroot$odd/.local/share/applications/org.corvtune.corvtune.desktop"
validated=$(desktop-file-validate "$entry" 2>&1) && [ -z "$validated" ] || fail "desktop-file-validate in $odd: $validated"
python3 - "$entry" "$odd/.local/lib/corvtune/bin/corvtune" <<'PY' || fail "the menu entry in $odd: $(cat "$entry")"
import sys

def string(value):
    # The escapes of a desktop entry's string values.
    out, i = "", 0
    while i < len(value):
        if value[i] == "\\" and i + 1 < len(value):
            out += {"s": " ", "n": "\n", "t": "\t", "r": "\r", "\\": "\\"}.get(value[i + 1], "\\" + value[i + 1])
            i += 2
        else:
            out += value[i]
            i += 1
    return out

def exec_args(value):
    # Exec's own rules: arguments split at spaces, double quotes around one
    # with reserved characters, \" \` \$ \\ inside them, %% for %.
    args, arg, quoted, i, started = [], "", False, 0, False
    while i < len(value):
        c = value[i]
        if quoted:
            if c == "\\" and value[i + 1] in '"`$\\':
                arg += value[i + 1]
                i += 1
            elif c == '"':
                quoted = False
            else:
                arg += c
        elif c == '"':
            quoted, started = True, True
        elif c == " ":
            if started:
                args.append(arg)
            arg, started = "", False
        else:
            arg += c
            started = True
        i += 1
    if quoted:
        sys.exit("an unterminated quote")
    if started:
        args.append(arg)
    return [a.replace("%%", "%") for a in args]

entry, program = sys.argv[1], sys.argv[2]
keys = dict(line.split("=", 1) for line in open(entry, encoding="utf-8").read().splitlines() if "=" in line)
if exec_args(string(keys["Exec"])) != [program] or string(keys["TryExec"]) != program:
    sys.exit(f"Exec {exec_args(string(keys['Exec']))!r}, TryExec {string(keys['TryExec'])!r}")
PY
[ "$(in_root "$odd/.local/lib/corvtune/bin/corvtune" --version)" = "corvtune $version" ] ||
    fail "the program installed in $odd does not run"
in_root env HOME="$odd" "$odd/.local/lib/corvtune/install.sh" --uninstall >/dev/null || fail "install.sh --uninstall in $odd"
diff "$work/before" <(odd_snapshot) >"$work/left" || fail "install.sh in $odd then --uninstall left: $(cat "$work/left")"
rm -rf "$sysroot/home/the player "*
echo "install.sh: a home folder with a space, |, &, quotes, \$, % and \\ in its name"

# Another program's ~/.local/bin/corvtune: kept, and nothing installed,
# without --force; replaced with it, and then removed with the rest. A name
# another program took after the install is left to it on removal.
mkdir -p "$home/.local/bin"
printf '#!/bin/sh\necho another program\n' >"$home/.local/bin/corvtune"
chmod 755 "$home/.local/bin/corvtune"
snapshot >"$work/before"
if in_root "$b/install.sh" --user >"$work/install.log" 2>&1; then
    fail "install.sh replaced another program's ~/.local/bin/corvtune"
fi
grep -qF -- "--force" "$work/install.log" || fail "install.sh's refusal names no way on: $(cat "$work/install.log")"
diff "$work/before" <(snapshot) >"$work/left" || fail "the refused install.sh changed: $(cat "$work/left")"
[ "$(in_root /home/player/.local/bin/corvtune)" = "another program" ] || fail "the other program's file changed"
in_root "$b/install.sh" --user --force >/dev/null || fail "install.sh --force"
[ "$(in_root /home/player/.local/bin/corvtune --version)" = "corvtune $version" ] || fail "install.sh --force did not replace it"
# Installing over its own install needs no --force.
in_root "$b/install.sh" --user >"$work/install.log" 2>&1 || fail "install.sh over itself: $(cat "$work/install.log")"
ln -sfn /usr/bin/true "$home/.local/bin/corvtune"
in_root /home/player/.local/lib/corvtune/install.sh --uninstall >/dev/null || fail "install.sh --uninstall after --force"
[ "$(readlink "$home/.local/bin/corvtune")" = /usr/bin/true ] || fail "--uninstall removed a link another program made"
rm -rf "$home/.local"
echo "install.sh: another program's ~/.local/bin/corvtune kept without --force, replaced with it"

# An install killed at every command it runs in turn: then either removing
# it or installing again (which must work) and removing leaves the home as
# it was. Each command of the install goes through a stand-in that kills
# the install's whole process group at the count given. The rounds run in
# the root in one go.
killer=$sysroot/tmp/bundle/killer
mkdir -p "$killer"
cat >"$killer/stand-in" <<'SH'
#!/bin/sh
n=$(($(cat /tmp/bundle/count) + 1))
echo "$n" >/tmp/bundle/count
[ "$n" -eq "$KILL_AT" ] && kill -9 0
exec "/usr/bin/${0##*/}" "$@"
SH
chmod 755 "$killer/stand-in"
for tool in cp mv rm rmdir mkdir chmod ln install dirname readlink; do
    ln -sf stand-in "$killer/$tool"
done
cat >"$sysroot/tmp/bundle/killed.sh" <<'SH'
#!/bin/bash
# killed.sh BUNDLE VERSION: prints the rounds that went wrong, says how many ran.
b=$1 version=$2
snapshot() {
    find /home/player /opt /usr/local | sort
}
snapshot >/tmp/bundle/before
n=0
while :; do
    n=$((n + 1))
    echo 0 >/tmp/bundle/count
    (env PATH=/tmp/bundle/killer:/usr/bin:/bin KILL_AT=$n setsid -w "$b/install.sh" --user) \
        >/dev/null 2>&1 || true
    [ "$(cat /tmp/bundle/count)" -ge "$n" ] || break
    if [ $((n % 2)) -eq 1 ]; then
        "$b/install.sh" --uninstall >/dev/null 2>&1 || true
        snapshot | diff /tmp/bundle/before - >/tmp/bundle/left ||
            echo "killed at its command $n, then --uninstall, left: $(cat /tmp/bundle/left)"
    else
        "$b/install.sh" --user >/tmp/bundle/install.log 2>&1 ||
            echo "killed at its command $n, could not be installed again: $(cat /tmp/bundle/install.log)"
        [ "$(/home/player/.local/bin/corvtune --version)" = "corvtune $version" ] ||
            echo "killed at its command $n, then installed again: the program does not run"
        "$b/install.sh" --uninstall >/dev/null || echo "killed at its command $n: --uninstall failed"
        snapshot | diff /tmp/bundle/before - >/tmp/bundle/left ||
            echo "killed at its command $n, installed again and removed, left: $(cat /tmp/bundle/left)"
    fi
done
echo "rounds: $((n - 1))"
SH
chmod 755 "$sysroot/tmp/bundle/killed.sh"
# The bundle without its libraries, as the command line needs none: each
# round copies it twice.
slim=/tmp/bundle/$name
cp -R "$home/$name" "$sysroot$slim"
rm -rf "$sysroot$slim/lib" "$sysroot$slim/libexec"
# (The shell's word of each kill goes to stderr, apart from the findings.)
in_root /tmp/bundle/killed.sh "$slim" "$version" >"$work/killed.log" 2>"$work/killed.err" || true
rounds=$(sed -n 's/^rounds: //p' "$work/killed.log")
grep -v '^rounds: ' "$work/killed.log" >"$work/killed.fail" && fail "install.sh $(cat "$work/killed.fail")"
[ "${rounds:-0}" -gt 20 ] ||
    fail "install.sh ran only ${rounds:-0} commands through the stand-ins: $(cat "$work/killed.log" "$work/killed.err")"
echo "install.sh: killed at each of its $rounds commands, then removed or installed again"
echo "bundle test passed"
