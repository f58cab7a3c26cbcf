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
