# bash completion for pawtend                                     -*- shell-script -*-
# The options and chore names are those of `pawtend --help`; tests/app/tst_command_docs.sh
# holds them to it.

_pawtend()
{
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}
    # bash splits "--chores=ba" at the "=": the option is then the word before it.
    if [[ $cur == "=" ]]; then
        cur=""
    elif [[ $prev == "=" && $COMP_CWORD -ge 2 ]]; then
        prev=${COMP_WORDS[COMP_CWORD - 2]}
    fi

    case $prev in
    --chores)
        # A list separated by commas: the last name is completed, and the chores already in the
        # list are not offered again.
        local typed=${cur##*,}
        local listed=${cur%"$typed"}
        local chore offered=()
        for chore in bank mediocrity omelette excitement springs shrine fruitmachine till; do
            [[ ",$listed" == *",$chore,"* ]] || offered+=("$chore")
        done
        COMPREPLY=($(compgen -P "$listed" -W "${offered[*]}" -- "$typed"))
        compopt -o nospace
        return
        ;;
    --server)
        # An address of the user's own: nothing to offer.
        return
        ;;
    esac

    COMPREPLY=($(compgen -W "--daily --chores --again --scheduled --no-notify --server --history --json
        --history-window --help --help-all --version" -- "$cur"))
} &&
    complete -F _pawtend pawtend
