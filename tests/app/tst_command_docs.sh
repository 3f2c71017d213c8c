#!/usr/bin/env bash
# Holds what is written about the command line to the program's own: the manual page and the
# bash completion offer exactly the options and chores that `pawtend --help` names, the zsh
# completion each of them; the manual page and the README name each chore as the program does,
# and the manual page tells what --daily prints as it prints it; the manual page lists exactly
# the exit codes of app/ExitCodes.h; and the bash completion completes them as a user types.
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

# The manual page as a reader sees its words: no comments, roff's escapes for quotes and dashes
# read.
page_words() {
    sed '/^\.\\"/d; s/\\(aq/'"'"'/g; s/\\-/-/g; s/\\%//g' "$source/resources/pawtend.1"
}
# Under --chores, each chore by number and short name in the tag, its name on the line below, as
# the help lists them.
page_chores=$(page_words | awk '/^\.BR [1-8] ", " [a-z]*$/ { tag = $2 "|" $NF; next }
                                tag { print tag "|" $0; tag = "" }' | tr -d '"')
[ "$page_chores" = "$chore_table" ] \
    || fail "the manual page's chores: expected $(tr '\n' ' ' <<< "$chore_table"), found $(tr '\n' ' ' <<< "$page_chores")"
readme_chores=$(sed -n 's/^| \([1-8]\) | `\([a-z]*\)` | \(.*[^ ]\) |$/\1|\2|\3/p' "$source/README.md")
[ "$readme_chores" = "$chore_table" ] \
    || fail "the README's chores: expected $(tr '\n' ' ' <<< "$chore_table"), found $(tr '\n' ' ' <<< "$readme_chores")"
# Wherever else the page names a chore, it names it whole: each name's first word ("Healing",
# "Coltzan's", ...) begins no other words of the page, so with the names taken out none is left.
without_names=$(page_words)
first_words=()
while IFS='|' read -r _ _ title; do
    without_names=$(sed "s/\b$title\b//g" <<< "$without_names")
    first_words+=(-e "${title%% *}")
done <<< "$chore_table"
misnamed=$(grep -w "${first_words[@]}" <<< "$without_names" || true)
[ -z "$misnamed" ] || fail "the manual page names a chore otherwise than the program: $misnamed"

# What the page says --daily prints is what tests/e2e/tst_daily_command holds the program to: a
# line per chosen chore on standard output, by its name, and the end on standard error.
daily=$(page_words | awk '/^\.SH DESCRIPTION/ { on = 1 } /^\.SH OPTIONS/ { on = 0 }
                          on && /^\.B pawtend -+daily$/ { daily = 1 } daily && on' | tr '\n' ' ')
for told in "one line per chosen chore on standard output" "in one line on standard error"; do
    grep -q "$told" <<< "$daily" || fail "the manual page's --daily paragraph does not say \"$told\""
done
! grep -qi "event log" <<< "$daily" || fail "the manual page's --daily paragraph prints the event log"
# Its sample lines each begin with a chore's name.
sample=$(page_words | awk '/^\.SH DESCRIPTION/ { on = 1 } /^\.SH OPTIONS/ { on = 0 }
                           on && /^\.EE/ { ex = 0 } on && ex { print } on && /^\.EX/ { ex = 1 }')
[ -n "$sample" ] || fail "the manual page's --daily paragraph shows no sample lines"
while read -r line; do
    named=no
    while IFS='|' read -r _ _ title; do
        [[ $line == "$title: "* ]] && named=yes
    done <<< "$chore_table"
    [ $named = yes ] || fail "the manual page's --daily sample line names no chore: $line"
done <<< "$sample"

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
