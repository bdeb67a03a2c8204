#!/usr/bin/env bash
# Installs this folder's program for you or for everyone, or removes it.
#
#   ./install.sh [--user]            for you: ~/.local/lib/corvtune, with
#                                    ~/.local/bin/corvtune and the menu entry
#   ./install.sh --system            for everyone (as root): /opt/corvtune,
#                                    with /usr/local/bin/corvtune and the menu entry
#   ./install.sh --uninstall [--system]
#
# The desktop entry, icons, metadata, manual page and completions go where the
# desktop and the shell look for them. What was installed, and every folder
# made for it, is listed beside the program, so removing takes away exactly
# that. Your settings (~/.config/corvtune) and the game's files are never
# touched.
set -euo pipefail

scope=user
action=install
for arg in "$@"; do
    case $arg in
        --user) scope=user ;;
        --system) scope=system ;;
        --uninstall) action=uninstall ;;
        -h|--help) sed -n '2,14s/^# \{0,1\}//p' "$0"; exit 0 ;;
        *) echo "install.sh: unknown option $arg (see --help)" >&2; exit 1 ;;
    esac
done

if [ "$scope" = system ]; then
    [ "$(id -u)" -eq 0 ] || { echo "install.sh: --system needs root: sudo $0 --system" >&2; exit 1; }
    prefix=/usr/local
    place=/opt/corvtune
else
    prefix=$HOME/.local
    place=$prefix/lib/corvtune
fi
data=$prefix/share
manifest=$place/installed-files

if [ "$action" = uninstall ]; then
    [ -f "$manifest" ] || { echo "install.sh: corvtune is not installed in $place" >&2; exit 1; }
    mapfile -t lines <"$manifest"
    for line in "${lines[@]}"; do
        [ "${line:0:2}" = "f " ] && rm -f "${line:2}"
    done
    rm -rf "$place"
    # The folders made for it, deepest first, each only if nothing else is in it.
    for ((i = ${#lines[@]} - 1; i >= 0; i--)); do
        [ "${lines[i]:0:2}" = "d " ] && { rmdir "${lines[i]:2}" 2>/dev/null || true; }
    done
    echo "corvtune removed from $place (your settings in ~/.config/corvtune stay)."
    exit 0
fi

src=$(cd "$(dirname "$0")" && pwd)
[ -x "$src/bin/corvtune" ] || { echo "install.sh: run it from the unpacked folder" >&2; exit 1; }
[ "$src" != "$place" ] || { echo "install.sh: this is the installed copy; run the unpacked folder's install.sh" >&2; exit 1; }
if [ -e "$place" ]; then
    # An older version: its files go first, so none is left behind.
    [ -f "$manifest" ] && "$0" --uninstall "--$scope" >/dev/null
    [ -e "$place" ] && { echo "install.sh: $place is in the way" >&2; exit 1; }
fi

made=()
# Makes a folder and its missing parents, remembering each one made.
make_dir() {
    local d=$1 missing=()
    while [ ! -d "$d" ]; do
        missing=("$d" "${missing[@]}")
        d=$(dirname "$d")
    done
    for d in "${missing[@]}"; do
        mkdir "$d"
        made+=("d $d")
    done
}
files=()
# put SOURCE DEST: a copy of a file of the bundle.
put() {
    make_dir "$(dirname "$2")"
    install -m 644 "$1" "$2"
    files+=("f $2")
}

make_dir "$(dirname "$place")"
cp -R "$src" "$place.part"
mv "$place.part" "$place"
chmod -R u+rwX,go+rX,go-w "$place"

make_dir "$prefix/bin"
ln -sfn "$place/bin/corvtune" "$prefix/bin/corvtune"
files+=("f $prefix/bin/corvtune")
# The menu runs the program by its full path: ~/.local/bin is not on every
# desktop session's PATH.
make_dir "$data/applications"
sed -e "s|^Exec=corvtune|Exec=$place/bin/corvtune|" -e "/^Exec=/a TryExec=$place/bin/corvtune" \
    "$src/share/applications/org.corvtune.corvtune.desktop" >"$data/applications/org.corvtune.corvtune.desktop"
files+=("f $data/applications/org.corvtune.corvtune.desktop")
for icon in "$src"/share/icons/hicolor/*/apps/corvtune.*; do
    put "$icon" "$data/${icon#"$src/share/"}"
done
put "$src/share/metainfo/org.corvtune.corvtune.metainfo.xml" "$data/metainfo/org.corvtune.corvtune.metainfo.xml"
put "$src/share/man/man6/corvtune.6.gz" "$data/man/man6/corvtune.6.gz"
put "$src/share/bash-completion/completions/corvtune" "$data/bash-completion/completions/corvtune"
put "$src/share/fish/vendor_completions.d/corvtune.fish" "$data/fish/vendor_completions.d/corvtune.fish"
# zsh's own folder for added functions (on its path for /usr/local).
put "$src/share/zsh/vendor-completions/_corvtune" "$data/zsh/site-functions/_corvtune"

printf '%s\n' "${made[@]}" "${files[@]}" >"$manifest"
echo "corvtune installed in $place; start it from the menu or as $prefix/bin/corvtune."
remove="$place/install.sh --uninstall"
[ "$scope" = system ] && remove="$remove --system"
echo "To remove it: $remove"
