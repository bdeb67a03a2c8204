# fish completion for corvtune: its commands, their options, the category
# names of set, on|off for --flash, and data files for PATH and --file.

set -l commands use show set restore
complete -c corvtune -f
complete -c corvtune -n "not __fish_seen_subcommand_from $commands" -a use -d 'Remember a data file'
complete -c corvtune -n "not __fish_seen_subcommand_from $commands" -a show -d 'What the data file holds'
complete -c corvtune -n "not __fish_seen_subcommand_from $commands" -a set -d 'Save values into the data file'
complete -c corvtune -n "not __fish_seen_subcommand_from $commands" -a restore -d "Put back the game's own values"
complete -c corvtune -n "not __fish_seen_subcommand_from $commands" -F
complete -c corvtune -n "not __fish_seen_subcommand_from $commands" -s h -l help -d 'The commands and options'
complete -c corvtune -n "not __fish_seen_subcommand_from $commands" -s V -l version -d "The program's version"

complete -c corvtune -n "__fish_seen_subcommand_from use" -F
complete -c corvtune -n "__fish_seen_subcommand_from $commands" -s h -l help -d "This command's help"
complete -c corvtune -n "__fish_seen_subcommand_from show set restore" -l file -r -F -d 'The data file to use'
complete -c corvtune -n "__fish_seen_subcommand_from show" -l json -d 'One JSON object instead of text'
complete -c corvtune -n "__fish_seen_subcommand_from set" -l flash -x -a 'on off' -d 'Reduce bullet impact flashes'
complete -c corvtune -n "__fish_seen_subcommand_from set" -x -a 'aircraft= vehicals= vehicles= air-defenses= ground-forces= buildings= explosions= smoke= fire='
complete -c corvtune -n "__fish_seen_subcommand_from restore" -s y -l yes -d 'Do not ask first'
