#!/usr/bin/env bash
# Installs this folder's program for you or for everyone, or removes it.
#
#   ./install.sh [--user]            for you: ~/.local/lib/corvtune, with
#                                    ~/.local/bin/corvtune and the menu entry
#   ./install.sh --system            for everyone (as root): /opt/corvtune,
#                                    with /usr/local/bin/corvtune and the menu entry
#   ./install.sh --uninstall [--system]
#   --force                          replace files of another program in the way
#
# The desktop entry, icons, metadata, manual page and completions go where the
# desktop and the shell look for them. Each file and folder is listed beside
# the program before it is made, so removing takes away exactly those, even
# after an install that was stopped halfway; installing again after such a
# stop starts by removing what it left. A file this program did not install
# is never replaced unless --force is given (it is then removed with the
# rest). Your settings (~/.config/corvtune) and the game's files are never
# touched.
set -euo pipefail

scope=user
action=install
force=no
for arg in "$@"; do
    case $arg in
        --user) scope=user ;;
        --system) scope=system ;;
        --uninstall) action=uninstall ;;
        --force) force=yes ;;
        -h|--help) sed -n '2,19s/^# \{0,1\}//p' "$0"; exit 0 ;;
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
link=$prefix/bin/corvtune
# The highest folder of the program's place that is missing (top), those
# missing above the place itself (above, highest first), and the name they
# are made under before they appear (part).
find_top() {
    top=$place
    above=()
    while [ ! -d "$(dirname "$top")" ]; do
        top=$(dirname "$top")
        above=("$top" "${above[@]}")
    done
    part=$top.corvtune-part
}
find_top

if [ "$action" = uninstall ]; then
    rm -rf -- "$part"
    [ -f "$manifest" ] || { echo "install.sh: corvtune is not installed in $place" >&2; exit 1; }
    mapfile -t lines <"$manifest"
    for line in "${lines[@]}"; do
        [ "${line:0:2}" = "f " ] || continue
        f=${line:2}
        # The command's link only while it still leads here: another
        # program may have taken the name since.
        if [ "$f" = "$link" ] && [ -L "$f" ] && [ "$(readlink "$f")" != "$place/bin/corvtune" ]; then
            continue
        fi
        rm -f -- "$f"
    done
    rm -rf -- "$place"
    # The folders made for it, deepest first, each only if nothing else is in it.
    for ((i = ${#lines[@]} - 1; i >= 0; i--)); do
        [ "${lines[i]:0:2}" = "d " ] && { rmdir -- "${lines[i]:2}" 2>/dev/null || true; }
    done
    echo "corvtune removed from $place (your settings in ~/.config/corvtune stay)."
    exit 0
fi

src=$(cd "$(dirname "$0")" && pwd)
[ -x "$src/bin/corvtune" ] || { echo "install.sh: run it from the unpacked folder" >&2; exit 1; }
[ "$src" != "$place" ] || { echo "install.sh: this is the installed copy; run the unpacked folder's install.sh" >&2; exit 1; }

# Everything this installs outside its folder, bundle file and destination;
# the command's link and the menu entry are made, not copied.
sources=()
targets=()
add() {
    sources+=("$1")
    targets+=("$2")
}
add "" "$link"
add "" "$data/applications/org.corvtune.corvtune.desktop"
for icon in "$src"/share/icons/hicolor/*/apps/corvtune.*; do
    add "$icon" "$data/${icon#"$src/share/"}"
done
add "$src/share/metainfo/org.corvtune.corvtune.metainfo.xml" "$data/metainfo/org.corvtune.corvtune.metainfo.xml"
add "$src/share/man/man6/corvtune.6.gz" "$data/man/man6/corvtune.6.gz"
add "$src/share/bash-completion/completions/corvtune" "$data/bash-completion/completions/corvtune"
add "$src/share/fish/vendor_completions.d/corvtune.fish" "$data/fish/vendor_completions.d/corvtune.fish"
# zsh's own folder for added functions (on its path for /usr/local).
add "$src/share/zsh/vendor-completions/_corvtune" "$data/zsh/site-functions/_corvtune"

# What an earlier install (finished or stopped) listed is ours to replace;
# anything else in the way is another program's, kept unless --force.
ours=()
[ -f "$manifest" ] && mapfile -t ours <"$manifest"
is_ours() {
    local line
    for line in "${ours[@]}"; do
        [ "$line" = "f $1" ] && return 0
    done
    return 1
}
in_the_way=()
if [ -e "$place" ] && [ ! -f "$manifest" ]; then
    in_the_way+=("$place")
fi
for t in "${targets[@]}"; do
    if { [ -e "$t" ] || [ -L "$t" ]; } && ! is_ours "$t"; then
        in_the_way+=("$t")
    fi
done
if [ ${#in_the_way[@]} -gt 0 ] && [ "$force" != yes ]; then
    echo "install.sh: these are not corvtune's, and are left as they are:" >&2
    printf '  %s\n' "${in_the_way[@]}" >&2
    echo "install.sh: nothing was installed; add --force to replace them" >&2
    exit 1
fi

if [ -e "$place" ]; then
    # An earlier install, finished or stopped: its files go first, so none
    # is left behind.
    [ -f "$manifest" ] && "$0" --uninstall "--$scope" >/dev/null
    [ -e "$place" ] && rm -rf -- "$place"
fi

# The program's folder and the folders above it that are missing appear
# at once, with the list in them naming those folders: made under another
# name (that a stopped install's next run removes), then renamed.
find_top
rm -rf -- "$part"
mkdir -p -- "$part${place#"$top"}"
for d in "${above[@]}"; do
    printf 'd %s\n' "$d"
done >"$part${place#"$top"}/installed-files"
mv -T -- "$part" "$top"

# Every later file and folder goes on the list before it is made.
note() {
    printf '%s\n' "$1" >>"$manifest"
}
make_dir() {
    local d=$1 missing=()
    while [ ! -d "$d" ]; do
        missing=("$d" "${missing[@]}")
        d=$(dirname "$d")
    done
    for d in "${missing[@]}"; do
        note "d $d"
        mkdir -- "$d"
    done
}

# Quoted for a desktop entry's Exec key: an argument with a reserved
# character goes in double quotes, with " ` $ \ escaped inside; % is doubled
# (field codes); then the escapes of any string value (\\, \n, \t, \r).
desktop_string() {
    local s=$1
    s=${s//\\/\\\\}
    s=${s//$'\n'/\\n}
    s=${s//$'\t'/\\t}
    s=${s//$'\r'/\\r}
    printf '%s' "$s"
}
desktop_exec_arg() {
    local a=$1
    case $a in
        *[[:space:]\"\'\\\>\<~\|\&\;\$\*\?\#\(\)\`]*)
            a=${a//\\/\\\\}
            a=${a//\"/\\\"}
            a=${a//\`/\\\`}
            a=${a//\$/\\\$}
            a="\"$a\""
            ;;
    esac
    a=${a//%/%%}
    desktop_string "$a"
}

# The program's folder: copied, then its modes made what a reader needs.
cp -R -- "$src/." "$place/"
chmod -R u+rwX,go+rX,go-w -- "$place"

for i in "${!targets[@]}"; do
    t=${targets[i]}
    make_dir "$(dirname "$t")"
    note "f $t"
    rm -f -- "$t"
    case $t in
        "$link")
            ln -s -- "$place/bin/corvtune" "$t"
            ;;
        *.desktop)
            # The menu runs the program by its full path: ~/.local/bin is
            # not on every desktop session's PATH.
            exe=$place/bin/corvtune
            while IFS= read -r line || [ -n "$line" ]; do
                case $line in
                    Exec=corvtune*)
                        printf 'Exec=%s%s\n' "$(desktop_exec_arg "$exe")" "${line#Exec=corvtune}"
                        printf 'TryExec=%s\n' "$(desktop_string "$exe")"
                        ;;
                    *) printf '%s\n' "$line" ;;
                esac
            done <"$src/share/applications/org.corvtune.corvtune.desktop" >"$t"
            chmod 644 -- "$t"
            ;;
        *)
            install -m 644 -- "${sources[i]}" "$t"
            ;;
    esac
done

echo "corvtune installed in $place; start it from the menu or as $link."
remove="$place/install.sh --uninstall"
[ "$scope" = system ] && remove="$remove --system"
echo "To remove it: $remove"
