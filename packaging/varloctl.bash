# bash completion for varloctl
_varloctl() {
    local cur prev words cword
    _init_completion || return
    local commands="init config profile macro dpi-table devices status apply reset watch set autostart set-option"
    local options="--help --data-dir --json --simulate --trace --sim-sensor --sim-battery --sim-devices --sim-not-ready --sim-fail-writes --sim-push"
    case "$prev" in
        --data-dir) _filedir -d; return ;;
        --sim-devices) COMPREPLY=($(compgen -W "wired receiver both" -- "$cur")); return ;;
    esac
    local command="" sub="" i
    for ((i = 1; i < cword; i++)); do
        case "${words[i]}" in
            --data-dir|--sim-*) ((i++)) ;;
            -*) ;;
            *) if [[ -z $command ]]; then command=${words[i]}; elif [[ -z $sub ]]; then sub=${words[i]}; fi ;;
        esac
    done
    if [[ -z $command ]]; then
        COMPREPLY=($(compgen -W "$commands $options" -- "$cur"))
        return
    fi
    case "$command" in
        profile)
            if [[ -z $sub ]]; then
                COMPREPLY=($(compgen -W "list show active export import programs" -- "$cur"))
            elif [[ $sub == programs ]]; then
                COMPREPLY=($(compgen -W "set clear" -- "$cur"))
            else
                _filedir psf
            fi ;;
        macro)
            if [[ -z $sub ]]; then
                COMPREPLY=($(compgen -W "list show export import import-library export-library save" -- "$cur"))
            else
                case "$sub" in
                    export|import) _filedir mkf ;;
                    import-library|export-library) _filedir mbf ;;
                esac
            fi ;;
        apply) COMPREPLY=($(compgen -W "--full" -- "$cur")) ;;
        watch) COMPREPLY=($(compgen -W "--seconds" -- "$cur")) ;;
        autostart) COMPREPLY=($(compgen -W "on off status" -- "$cur")) ;;
        set-option) COMPREPLY=($(compgen -W "low-battery= follow-programs=" -- "$cur")); compopt -o nospace ;;
        set)
            COMPREPLY=($(compgen -W "button. dpi.mask= dpi.current= dpi.level. dpi.color. rate= liftoff= debounce= lighting.mode= lighting.speed= lighting.brightness= lighting.direction= lighting.color. lighting.slot. power= moving-light= motion-wakeup=" -- "$cur"))
            compopt -o nospace ;;
    esac
}
complete -F _varloctl varloctl
