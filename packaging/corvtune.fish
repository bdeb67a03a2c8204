# fish completion for corvtune: its commands, their options, the category
# names of set, on|off for --flash, preset names, and data files for PATH and
# --file.

set -l commands use show set restore keep-copy preset help
complete -c corvtune -f
complete -c corvtune -n "not __fish_seen_subcommand_from $commands" -a use -d 'Remember a data file'
complete -c corvtune -n "not __fish_seen_subcommand_from $commands" -a show -d 'What the data file holds'
complete -c corvtune -n "not __fish_seen_subcommand_from $commands" -a set -d 'Save values into the data file'
complete -c corvtune -n "not __fish_seen_subcommand_from $commands" -a restore -d "Put back the game's own values"
complete -c corvtune -n "not __fish_seen_subcommand_from $commands" -a keep-copy -d 'Keep the data file as it is as the copy'
complete -c corvtune -n "not __fish_seen_subcommand_from $commands" -a preset -d 'List, show, save, delete, export or import presets'
complete -c corvtune -n "not __fish_seen_subcommand_from $commands" -a help -d "The commands, or one command's options"
complete -c corvtune -n "not __fish_seen_subcommand_from $commands" -F
complete -c corvtune -n "not __fish_seen_subcommand_from $commands" -s h -l help -d 'The commands and options'
complete -c corvtune -n "not __fish_seen_subcommand_from $commands" -s V -l version -d "The program's version"

complete -c corvtune -n "__fish_seen_subcommand_from use" -F
complete -c corvtune -n "__fish_seen_subcommand_from help" -a "$commands"
complete -c corvtune -n "__fish_seen_subcommand_from $commands" -s h -l help -d "This command's help"
complete -c corvtune -n "__fish_seen_subcommand_from show set restore keep-copy" -l file -r -F -d 'The data file to use'
complete -c corvtune -n "__fish_seen_subcommand_from show set restore keep-copy" -l json -d 'One JSON object instead of text'
complete -c corvtune -n "__fish_seen_subcommand_from set restore" -s n -l dry-run -d 'Tell what would change, change nothing'
complete -c corvtune -n "__fish_seen_subcommand_from set restore keep-copy" -s q -l quiet -d 'Nothing on success'
complete -c corvtune -n "__fish_seen_subcommand_from set" -l no-backup -d 'Change the file even when no copy can be kept'
complete -c corvtune -n "__fish_seen_subcommand_from set" -l flash -x -a 'on off' -d 'Reduce bullet impact flashes'
complete -c corvtune -n "__fish_seen_subcommand_from set" -x -a 'aircraft= vehicals= vehicles= air-defenses= ground-forces= buildings= explosions= smoke= fire='
complete -c corvtune -n "__fish_seen_subcommand_from restore keep-copy" -s y -l yes -d 'Do not ask first'
complete -c corvtune -n "__fish_seen_subcommand_from set" -l preset -x -a '(corvtune preset list 2>/dev/null | string replace " (built in)" "")' -d 'The preset to apply'
complete -c corvtune -n "__fish_seen_subcommand_from preset; and not __fish_seen_subcommand_from list show save delete export import" -a 'list show save delete export import'
complete -c corvtune -n "__fish_seen_subcommand_from show delete export; and __fish_seen_subcommand_from preset" -a '(corvtune preset list 2>/dev/null | string replace " (built in)" "")'
complete -c corvtune -n "__fish_seen_subcommand_from import export; and __fish_seen_subcommand_from preset" -F
complete -c corvtune -n "__fish_seen_subcommand_from preset" -l file -r -F -d 'save: the data file to use'
complete -c corvtune -n "__fish_seen_subcommand_from preset" -l name -x -d 'import: the name to store it under'
complete -c corvtune -n "__fish_seen_subcommand_from preset" -l json -d 'list, show: JSON instead of text'
