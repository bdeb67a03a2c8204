#!/usr/bin/env bash
# Builds the release (scripts/release.sh) twice from clean clones of the
# checked-out commit, in two folders of different names, one after the other
# and with different umasks, without the compiler cache (a cached object
# would hide a difference), and compares the two dist/ folders byte for byte.
# A file that differs is explained by diffoscope (its report is kept in
# OUT_DIR, default ./reproducible-diff).
#
#   scripts/check-reproducible.sh [OUT_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
report=${1:-$root/reproducible-diff}
started=$(date +%s)
"$root/scripts/setup.sh" diffoscope

# The commit is taken once: the tree may move on while the builds run.
commit=$(git -C "$root" rev-parse HEAD)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
build() {
    local dir=$1 mask=$2
    git clone -q "$root" "$dir"
    git -C "$dir" checkout -q "$commit"
    (umask "$mask" && cd "$dir" && CCACHE_DISABLE=1 scripts/release.sh >"$dir.log" 2>&1) || {
        tail -n 30 "$dir.log" >&2
        echo "check-reproducible.sh: the build in $dir failed" >&2
        exit 1
    }
}
build "$work/first" 022
build "$work/a-second-build-elsewhere" 002

status=0
for f in "$work/first/dist"/*; do
    name=$(basename "$f")
    other=$work/a-second-build-elsewhere/dist/$name
    if cmp -s "$f" "$other"; then
        echo "same: $name"
    else
        status=1
        echo "DIFFERENT: $name" >&2
        mkdir -p "$report"
        diffoscope --text "$report/$name.txt" "$f" "$other" >/dev/null 2>&1 || true
        head -n 40 "$report/$name.txt" >&2
    fi
done
if ! diff <(ls "$work/first/dist") <(ls "$work/a-second-build-elsewhere/dist") >/dev/null; then
    echo "DIFFERENT: the two builds made different files" >&2
    status=1
fi
echo "two builds compared in $(( $(date +%s) - started )) s"
[ "$status" -eq 0 ] && echo "reproducible: every release file is the same in both builds"
exit "$status"
