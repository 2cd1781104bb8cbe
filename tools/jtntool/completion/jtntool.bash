# bash completion for jtntool: its commands, the options of each, the category codes of
# list, and file names where a command takes one. Installed as
# share/bash-completion/completions/jtntool. The options are those of `jtntool help
# COMMAND` (the test tools.completion holds them to it).

_jtntool_files()
{
    # Folders, to go down into, and the files a command reads (a pattern) or any file.
    compopt -o filenames 2>/dev/null
    local IFS=$'\n'
    if [[ -n $1 ]]; then
        COMPREPLY=($(compgen -d -- "$cur") $(compgen -f -X "!$1" -- "$cur"))
    else
        COMPREPLY=($(compgen -f -- "$cur"))
    fi
}

_jtntool()
{
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}
    local commands="title search body list show check build export help"
    local command="" operands=0 ended=0 i word
    COMPREPLY=()
    for ((i = 1; i < COMP_CWORD; i++)); do
        word=${COMP_WORDS[i]}
        if ((!ended)) && [[ $word == -- ]]; then
            ended=1
        elif ((!ended)) && [[ $word == --html || $word == --epub || $word == --stardict || $word == --cover || $word == --author || $word == --publisher || $word == --language ]]; then
            ((i++))
        elif ((!ended)) && [[ $word == -?* ]]; then
            :
        elif [[ -z $command ]]; then
            command=$word
        else
            ((operands++))
        fi
    done

    if ((!ended)); then
        case $prev in
        --html | --stardict)
            compopt -o filenames 2>/dev/null
            COMPREPLY=($(compgen -d -- "$cur"))
            return
            ;;
        --epub)
            _jtntool_files '*.epub'
            return
            ;;
        --cover)
            compopt -o filenames 2>/dev/null
            COMPREPLY=($(compgen -f -- "$cur"))
            return
            ;;
        --author | --publisher | --language)
            return
            ;;
        esac
        if [[ $cur == -* ]]; then
            local options="--help -h --version -V"
            case $command in
            title | search | body | list | show | check | "") options+=" --json" ;;
            export) options+=" --html --epub --stardict --force --allow-errors --allow-outside-pictures --cover --author --publisher --language" ;;
            esac
            COMPREPLY=($(compgen -W "$options" -- "$cur"))
            return
        fi
    fi

    if [[ -z $command ]]; then
        COMPREPLY=($(compgen -W "$commands" -- "$cur"))
        return
    fi
    case $command in
    help)
        ((operands == 0)) && COMPREPLY=($(compgen -W "$commands" -- "$cur"))
        ;;
    list)
        if ((operands == 0)); then
            _jtntool_files '*.jtn'
        elif ((operands == 1)); then
            COMPREPLY=($(compgen -W "1 2 3 4 5 6 7 8 Y G H P C K D" -- "$cur"))
        fi
        ;;
    title | search | body | show | check | export)
        ((operands == 0)) && _jtntool_files '*.jtn'
        ;;
    build)
        ((operands <= 1)) && _jtntool_files
        ;;
    esac
}

complete -F _jtntool jtntool
