# Shared by the tests that run KOPRAX in a real terminal: a private tmux
# server on socket $SOCK (set by the caller) and ways to read its screen.

# The tests that need a real terminal fail without tmux, and run their own
# server even when started from inside a tmux session.
require_tmux() {
    if ! command -v tmux > /dev/null 2>&1; then
        echo "FAIL tmux is not installed; this test needs it (Debian package tmux)"
        exit 1
    fi
    unset TMUX
}
tmx() { tmux -L "$SOCK" "$@"; }
screen() { tmx capture-pane -p; }
pane() { tmx display -p "$1"; }
shows() { screen | grep -qF -- "$1"; }

# wait_for DESCRIPTION COMMAND...: polls until the command succeeds, at most
# 10 seconds; shows the screen when it never does. Needs check.sh.
wait_for() {
    local what=$1; shift
    wait_until 10 "$@" && return 0
    echo "---- timed out waiting for: $what; the screen:"
    screen
    echo "----"
    return 1
}

# Screen row N (1-based), plain or with colours.
row() { tmx capture-pane -p -S $(($1 - 1)) -E $(($1 - 1)); }
rowe() { tmx capture-pane -p -e -S $(($1 - 1)) -E $(($1 - 1)); }
row_is() { [ "$(row "$1")" = "$2" ]; }

# Colours in force where TEXT begins on row N, as "fg/bg" SGR numbers
# ("-" for the terminal default), from the escape sequences before it;
# "/rev" is added while reverse video is on.
colours_at() {
    local line prefix fg=- bg=- rev= seq code
    line=$(rowe "$1")
    case $line in *"$2"*) ;; *) echo "missing"; return ;; esac
    prefix=${line%%"$2"*}
    while read -r seq; do
        seq=${seq#$'\e['}
        seq=${seq%m}
        IFS=';' read -ra codes <<< "${seq:-0}"
        for code in "${codes[@]}"; do
            case $code in
                0 | '') fg=-; bg=-; rev= ;;
                7) rev=/rev ;;
                27) rev= ;;
                3[0-7] | 9[0-7]) fg=$code ;;
                39) fg=- ;;
                4[0-7] | 10[0-7]) bg=$code ;;
                49) bg=- ;;
            esac
        done
    done < <(printf '%s' "$prefix" | grep -oE $'\e''\[[0-9;]*m')
    echo "$fg/$bg$rev"
}

# stop_server: the private server ended. What still runs in its panes is
# ended first with SIGTERM and waited for (10 seconds at most): a terminal
# hung up under a running program sends it SIGHUP and SIGCONT at once, and
# the leak checker of a sanitizer build, stopping the threads at exit, can
# then wait for ever (the SIGCONT drops its SIGSTOP) and spin.
stop_server() {
    local pane kids k n=200
    kids=$(for pane in $(tmx list-panes -a -F '#{pane_pid}' 2> /dev/null); do
        ps -o pid= --ppid "$pane"
    done)
    for k in $kids; do kill -TERM "$k" 2> /dev/null; done
    for k in $kids; do
        while kill -0 "$k" 2> /dev/null && ((n-- > 0)); do sleep 0.05; done
    done
    tmx kill-server > /dev/null 2>&1
}

# tmux_workspace NAME BUILD-DIR: needs tmux; e2e_start's BUILD, KOPRAX and
# WORK (check.sh), and a private server on $SOCK, both gone when the script
# ends (the script's on_exit is this one's).
tmux_workspace() {
    require_tmux
    SOCK=koprax-$1-$$-$RANDOM
    on_exit() { stop_server; }
    e2e_start "$1" "$2"
}
