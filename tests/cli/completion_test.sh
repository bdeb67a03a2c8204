#!/usr/bin/env bash
# The bash completion the package installs: what it offers after each kind
# of word.
set -u
. "$1"

fails=0
expect() {
    local want=$1
    shift
    COMP_WORDS=("$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _corvtune 2>/dev/null
    local got="${COMPREPLY[*]}"
    if [ "$got" != "$want" ]; then
        echo "FAIL: corvtune ${*:2}: offered \"$got\", expected \"$want\""
        fails=$((fails + 1))
    fi
}

cd "$(mktemp -d)" && touch objdat.dat
expect "show set restore objdat.dat" corvtune ""
expect "--help --version" corvtune "--"
expect "show set" corvtune "s"
expect "--file --json --help" corvtune show ""
expect "aircraft= air-defenses=" corvtune set "a"
expect "ground-forces=" corvtune set --file objdat.dat "gr"
expect "on off" corvtune set aircraft=2000 --flash ""
expect "--file --flash --help" corvtune set aircraft=2000 "--"
expect "objdat.dat" corvtune restore --file "obj"
expect "--yes" corvtune restore "--y"
rm -rf "$PWD"
[ $fails -eq 0 ] && echo "completion: all offered as expected"
exit $((fails > 0))
