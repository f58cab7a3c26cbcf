#!/bin/bash
# The menu on the terminals people use, each in a tmux window with its TERM:
# padding never shows as text, the highlight is visible with or without
# colours, and a move shows; terminals that cannot show the menu get one
# message instead, and auto-print there sends no escape; then a terminal
# of 80 x 24, which shows the
# screen without its blank row: the menu, a move, an editor's list and a
# print prompt in the prompt area, About, and resizing to 80 x 25 and back.
set -u
. "$(dirname "$0")/lib/check.sh"
. "$(dirname "$0")/lib/tmux.sh"

tmux_workspace terms "$1"
cat > "$WORK/tmux.conf" <<'EOF2'
set -g status off
set -g default-terminal tmux-256color
EOF2

# start TERM ROWS: KOPRAX in a fresh window of 80 x ROWS with that TERM.
start() {
    stop_server
    rm -rf "$WORK/run"
    mkdir "$WORK/run"
    tmx -f "$WORK/tmux.conf" new-session -d -x 80 -y "$2" -c "$WORK/run" \
        "env -i HOME='$WORK/run' PATH=/usr/bin:/bin LANG=C.UTF-8 TERM='$1' '$KOPRAX'; sleep 30"
}
no_padding_text() { ! screen | grep -q '\$<'; }
# No foreground or background colour anywhere on the screen.
no_colours() { ! tmx capture-pane -p -e | grep -qE $'\e''\[([0-9]*;)*(3[0-8]|4[0-8]|9[0-7]|10[0-7])(;[0-9]*)*m'; }
hilite_at() {   # row text: the highlight as this terminal shows it
    local c; c=$(colours_at "$1" "$2")
    case $MODE in
        colour) [ "$c" = 34/47 ] ;;
        mono) case $c in */rev) true ;; *) false ;; esac ;;
    esac
}
plain_at() {
    local c; c=$(colours_at "$1" "$2")
    case $MODE in
        colour) case $c in 9[0-7]/44 | 3[0-7]/44) true ;; *) false ;; esac ;;
        mono) case $c in */rev | missing) false ;; *) true ;; esac ;;
    esac
}

# TERM and how it shows the highlight: in colour, or (no colours in its
# entry) in reverse video.
for t in xterm-256color:colour screen-256color:colour linux:colour vt220:mono vt100:mono; do
    T=${t%%:*} MODE=${t#*:}
    start "$T" 25
    wait_for "$T: menu" shows "Q)  Quit" || { fails=$((fails + 1)); continue; }
    check "$T: title on row 1" row_is 1 "                    **************   KOPRAX   **************"
    check "$T: quit line on row 23" row_is 23 "              Q)  Quit"
    check "$T: no padding written as text" no_padding_text
    check "$T: file-name line highlighted" hilite_at 4 "N)  File name"
    check "$T: font line plain" plain_at 5 "F)  Font name"
    if [ $MODE = mono ]; then
        check "$T: no colours sent" no_colours
    fi
    tmx send-keys Down
    wait_for "$T: Down" hilite_at 5 "F)  Font name"
    check "$T: Down leaves the file-name line" plain_at 4 "N)  File name"
    check "$T: still no padding text" no_padding_text
    check "$T: title still on row 1" row_is 1 "                    **************   KOPRAX   **************"
done

# ---- terminals that cannot show the menu ----
# A terminal that cannot place the cursor, an unknown TERM and none at all:
# one message naming TERM, exit status 1, no sequence shown as text, and
# KOPRAX.PAR untouched. Auto-print still prints there, sending the
# terminal no escape sequence.
no_escape() { ! grep -q $'\e' "$1"; }
for T in dumb koprax-no-such-terminal ""; do
    stop_server
    rm -rf "$WORK/run"
    mkdir "$WORK/run"
    printf 'Xin chao\n' > "$WORK/run/a.txt"
    tmx -f "$WORK/tmux.conf" new-session -d -x 80 -y 25 -c "$WORK/run" \
        "env -i HOME='$WORK/run' PATH=/usr/bin:/bin LANG=C.UTF-8 TERM='$T' '$KOPRAX'; echo status=\$?; sleep 30"
    wait_for "TERM '$T': status" shows "status=" || { fails=$((fails + 1)); continue; }
    check "TERM '$T': exit status 1" shows "status=1"
    joined() { tmx capture-pane -p -J | grep -qF -- "$1"; }
    check "TERM '$T': the menu needs a screen terminal" joined "The menu needs a screen terminal"
    check "TERM '$T': every line fits 80 columns" sh -c \
        "tmux -L '$SOCK' capture-pane -p -J | awk 'length > 80 { bad = 1 } END { exit bad }'"
    if [ -n "$T" ]; then
        check "TERM '$T': named" joined "TERM=$T "
    else
        check "TERM unset: said" shows "TERM is not set"
    fi
    check "TERM '$T': no menu" sh -c "! tmux -L '$SOCK' capture-pane -p | grep -q 'Quit'"
    check "TERM '$T': no escape shown as text" sh -c "! tmux -L '$SOCK' capture-pane -p | grep -qF '['"
    check "TERM '$T': KOPRAX.PAR untouched" test ! -e "$WORK/run/KOPRAX.PAR"
    # Auto-print in the same window, its output as the terminal got it (the
    # pipe is in place before the program starts).
    rm -f "$WORK/auto.bytes"
    tmx respawn-pane -k -c "$WORK/run" \
        "sleep 1; env -i HOME='$WORK/run' PATH=/usr/bin:/bin LANG=C.UTF-8 TERM='$T' KOPRAX_PRN=out.prn '$KOPRAX' a.txt; echo status=\$?; sleep 30"
    tmx pipe-pane -o "cat >> '$WORK/auto.bytes'"
    wait_for "TERM '$T': start prompt" shows "Press any key to start printing" || { fails=$((fails + 1)); continue; }
    tmx send-keys Space
    wait_for "TERM '$T': printed" shows "status=0"
    check "TERM '$T': printer bytes" test -s "$WORK/run/out.prn"
    check "TERM '$T': auto-print sent no escape" no_escape "$WORK/auto.bytes"
done

# ---- 80 x 24: the menu without its empty row 3 ----
MODE=colour
start xterm-256color 24
wait_for "80x24: menu" shows "Q)  Quit" || exit 1
check "80x24: not the too-small message" sh -c "! tmux -L '$SOCK' capture-pane -p | grep -q 'needs a terminal'"
check "80x24: title on row 1" row_is 1 "                    **************   KOPRAX   **************"
check "80x24: description on row 2" sh -c "tmux -L '$SOCK' capture-pane -p -S 1 -E 1 | grep -q 'Dot-matrix printing'"
check "80x24: file-name line on row 3" row_is 3 "              N)  File name            = none"
check "80x24: highlighted" hilite_at 3 "N)  File name"
check "80x24: quit line on row 22" row_is 22 "              Q)  Quit"
tmx send-keys Down
wait_for "80x24: Down" hilite_at 4 "F)  Font name"
check "80x24: Down leaves the file-name line" plain_at 3 "N)  File name"
# The prompt area (rows 24 and 25) on the last two rows, the cursor with it.
tmx send-keys 0
wait_for "80x24: paper list" sh -c "tmux -L '$SOCK' capture-pane -p -S 22 -E 23 | grep -q Letter"
check "80x24: paper line highlighted" hilite_at 16 "0)  Paper size"
tmx send-keys Escape
wait_for "80x24: list gone" row_is 23 ""
tmx send-keys p
wait_for "80x24: print prompt on row 23" sh -c "tmux -L '$SOCK' capture-pane -p -S 22 -E 22 | grep -q 'Press any key to start printing'"
check "80x24: cursor with the prompt" test "$(pane '#{cursor_y}')" -ge 22
tmx send-keys Escape
wait_for "80x24: prompt gone" row_is 23 ""
# About has no row 1 of its own: its text starts on row 1 here.
tmx send-keys a
wait_for "80x24: About" shows "Press any key to return to main menu" || exit 1
check "80x24: About description on row 1" sh -c "tmux -L '$SOCK' capture-pane -p -S 0 -E 0 | grep -q 'VISCII'"
check "80x24: About usage on row 10" row_is 10 "         Usages:   1)   koprax <Enter>"
check "80x24: About prompt on row 23" row_is 23 "             ******* Press any key to return to main menu *******"
tmx send-keys Escape
wait_for "80x24: menu after About" row_is 3 "              N)  File name            = none"
check "80x24: About line highlighted" hilite_at 19 "A)  About KOPRAX"
check "80x24: title back on row 1" row_is 1 "                    **************   KOPRAX   **************"
# Resizing: 25 rows show row 3 again, 24 leave it out again.
tmx resize-window -x 80 -y 25
wait_for "80x25: file-name line on row 4" row_is 4 "              N)  File name            = none"
check "80x25: row 3 empty" row_is 3 ""
check "80x25: About line highlighted" hilite_at 20 "A)  About KOPRAX"
tmx resize-window -x 80 -y 24
wait_for "back to 80x24" row_is 3 "              N)  File name            = none"
check "back to 80x24: quit on row 22" row_is 22 "              Q)  Quit"
# Below 80 x 24 the message stays.
tmx resize-window -x 80 -y 23
wait_for "80x23: message" shows "KOPRAX needs a terminal of at least 80 x 24"
tmx resize-window -x 80 -y 24
wait_for "80x24 again" row_is 22 "              Q)  Quit"
tmx send-keys q
wait_for "quit" sh -c "test -s '$WORK/run/KOPRAX.PAR'"

[ $fails -eq 0 ] || { echo "$fails check(s) failed"; exit 1; }
echo "all checks passed"
