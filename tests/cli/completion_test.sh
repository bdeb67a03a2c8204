#!/usr/bin/env bash
# The bash completion the package installs, in a real interactive bash:
# what it offers after each kind of word, each offer one whole word, file
# names with spaces included.
#
#   completion_test.sh COMPLETION-FILE
set -u
completion=$(realpath "$1")
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
mkdir "$dir/files" && cd "$dir/files" && touch objdat.dat "my objdat.dat" && mkdir "Spiele Ordner"
# Preset names are asked of the program: a stand-in answers as it would.
mkdir "$dir/bin"
printf '#!/bin/sh\n[ "$*" = "preset list" ] && printf "%%s\\n" "Far (built in)" "Fastest (built in)" "Far and clear"\n' >"$dir/bin/corvtune"
chmod +x "$dir/bin/corvtune"
export PATH="$dir/bin:$PATH"

# The checks run in "bash -i", as a player's shell loads completions, and
# call the function that "complete -p" names, as readline would.
cat >"$dir/check.sh" <<SCRIPT
. "$completion"
fails=0
registered=\$(complete -p corvtune) || { echo "FAIL: no completion for corvtune"; exit 1; }
function=\${registered#*-F }
function=\${function%% *}
# expect "OFFER|OFFER..." WORD...: the offers, sorted, against the line's words
expect() {
    local want=\$1
    shift
    COMP_WORDS=("\$@")
    COMP_CWORD=\$((\${#COMP_WORDS[@]} - 1))
    COMP_LINE="\$*"
    COMP_POINT=\${#COMP_LINE}
    COMPREPLY=()
    "\$function" corvtune "\${COMP_WORDS[COMP_CWORD]}" "\${COMP_WORDS[COMP_CWORD-1]}" 2>/dev/null
    local got
    got=\$(printf '%s\n' "\${COMPREPLY[@]}" | LC_ALL=C sort | paste -sd '|')
    if [ "\$got" != "\$want" ]; then
        echo "FAIL: corvtune \${*:2}: offered \"\$got\", expected \"\$want\""
        fails=\$((fails + 1))
    fi
}
expect "Spiele Ordner|help|keep-copy|my objdat.dat|objdat.dat|preset|restore|set|show|use" corvtune ""
expect "--help|--version" corvtune "--"
expect "set|show" corvtune "s"
expect "--file|--help|--json" corvtune show ""
expect "air-defenses=|aircraft=" corvtune set "a"
expect "vehicals=|vehicles=" corvtune set "veh"
expect "ground-forces=" corvtune set --file objdat.dat "gr"
expect "off|on" corvtune set aircraft=2000 --flash ""
expect "--dry-run|--file|--flash|--help|--json|--no-backup|--preset|--quiet" corvtune set aircraft=2000 "--"
expect "objdat.dat" corvtune restore --file "obj"
expect "Spiele Ordner" corvtune show --file "Sp"
expect "my objdat.dat" corvtune set --file "my"
expect "Spiele Ordner|my objdat.dat|objdat.dat" corvtune use ""
expect "--yes" corvtune restore "--y"
expect "keep-copy" corvtune help "k"
expect "delete|export|import|list|save|show" corvtune preset ""
expect "Far|Far and clear|Fastest" corvtune set --preset "F"
expect "Far|Far and clear" corvtune preset show "Far"
expect "my objdat.dat" corvtune preset import "my"
[ \$fails -eq 0 ] && echo "completion: all offered as expected"
exit \$((fails > 0))
SCRIPT
# Job control needs a terminal; its complaint is all that goes to stderr.
bash --norc --noprofile -i "$dir/check.sh" 2>/dev/null
