#!/usr/bin/env bash
# Holds what is written about the command line to the program's own: the manual page and the
# bash completion offer exactly the options and chores that `pawtend --help` names, the zsh
# completion each of them; the manual page lists exactly the exit codes of app/ExitCodes.h; and
# the bash completion completes them as a user types.
#
# usage: tst_command_docs.sh <pawtend> <source dir>
set -euo pipefail
program=$1 source=$2
source "$(dirname "$0")/../support/ScriptChecks.sh"

# Two lists of words as one sorted line each, so that a difference shows both.
same_words() { # what, expected words, found words
    local expected found
    expected=$(tr ' ' '\n' <<< "$2" | sed '/^$/d' | sort | tr '\n' ' ')
    found=$(tr ' ' '\n' <<< "$3" | sed '/^$/d' | sort | tr '\n' ' ')
    [ "$expected" = "$found" ] || fail "$1: expected $expected, found $found"
}

help=$(QT_QPA_PLATFORM=offscreen "$program" --help)
# The option column: each line that starts an option, up to the gap before its description.
options=$(sed -n 's/^  \(-[^ ].*[^ ]\)  .*/\1/p; s/^  \(-[^ ]*\)$/\1/p' <<< "$help" \
    | grep -o -- '--\?[a-zA-Z][a-zA-Z-]*' | tr '\n' ' ')
long_options=$(tr ' ' '\n' <<< "$options" | grep -- '^--' | tr '\n' ' ')
# The chores, listed after the options: number|short name|the name the window gives them.
chore_table=$(sed -n '/^Chores of --chores/,/^$/ s/^  \([1-8]\)  \([a-z]*\)  *\(.*[^ ]\)$/\1|\2|\3/p' \
    <<< "$help")
chores=$(cut -d'|' -f2 <<< "$chore_table" | tr '\n' ' ')
[ -n "$long_options" ] || fail "no options found in pawtend --help"
[ -n "$chores" ] || fail "no chores found in pawtend --help"

# The manual page's OPTIONS: the tag of each paragraph (the line after .TP) names an option, or
# under --chores a chore by number and name.
tags=$(awk '/^\.SH OPTIONS/ { on = 1; next } /^\.SH/ { on = 0 }
            on && tag { print; tag = 0 } on && /^\.TP/ { tag = 1 }' "$source/resources/pawtend.1" \
    | sed 's/\\-/-/g')
page_options=$(grep -o -- ' --\?[a-zA-Z][a-zA-Z-]*' <<< "$tags" | tr -d ' ' | tr '\n' ' ')
same_words "the manual page's options" "$options" "$page_options"
# Numbered as --chores counts them: in the order of the help.
numbered=$(tr ' ' '\n' <<< "$chores" | sed '/^$/d' | awk '{ printf "%d %s ", NR, $0 }')
page_chores=$(sed -n 's/^\.BR \([1-8]\) ", " \([a-z]*\)$/\1 \2/p' <<< "$tags" | tr '\n' ' ')
[ "$page_chores" = "$numbered" ] || fail "the manual page's chores: expected $numbered, found $page_chores"

# The manual page's EXIT STATUS: the tag of each paragraph names one code or several, and they
# are the program's own codes, no more and no fewer.
page_codes=$(awk '/^\.SH EXIT STATUS/ { on = 1; next } /^\.SH/ { on = 0 }
                  on && tag { print; tag = 0 } on && /^\.TP/ { tag = 1 }' "$source/resources/pawtend.1" \
    | grep -o '[0-9]\+' | tr '\n' ' ')
program_codes=$(sed -n 's/^ *[A-Za-z0-9]* = \([0-9]*\),.*/\1/p' "$source/app/ExitCodes.h" | tr '\n' ' ')
[ -n "$program_codes" ] || fail "no exit codes found in app/ExitCodes.h"
same_words "the manual page's exit codes" "$program_codes" "$page_codes"

# The bash completion, as bash calls it: the words on the line and the one being completed.
complete_bash() {
    bash -c '
        compopt() { :; }  # only bash'\''s own completion may set its options
        complete() { :; }
        source "$1"; shift
        COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); COMPREPLY=()
        _pawtend
        echo "${COMPREPLY[*]}"' completion "$source/resources/completion/pawtend.bash" "$@"
}
same_words "bash completes the options" "$long_options" "$(complete_bash pawtend '')"
same_words "bash completes the options after --daily" "$long_options" \
    "$(complete_bash pawtend --daily '')"
same_words "bash completes the chores" "$chores" "$(complete_bash pawtend --daily --chores '')"
same_words "bash completes the chores after --chores=" "$chores" \
    "$(complete_bash pawtend --daily --chores = '')"
# In a list, the chores already named are not offered again.
rest=$(tr ' ' '\n' <<< "$chores" | sed '/^$/d; /^bank$/d; /^till$/d; s/^/till,bank,/' | tr '\n' ' ')
same_words "bash completes the list's next chore" "$rest" \
    "$(complete_bash pawtend --daily --chores till,bank,)"
same_words "bash completes a chore begun" "bank,mediocrity" \
    "$(complete_bash pawtend --daily --chores bank,med)"
same_words "bash offers nothing for an address" "" "$(complete_bash pawtend --server '')"

zsh_completion=$(cat "$source/resources/completion/_pawtend")
for option in $options; do
    grep -q -- "$option[]=[,}']" <<< "$zsh_completion" || fail "zsh does not complete $option"
done
for chore in $chores; do
    grep -q "compadd - .*\b$chore\b" <<< "$zsh_completion" || fail "zsh does not complete the chore $chore"
done

finish "command docs"
