#!/bin/bash
# Signals and crashes in a real terminal: the real binary in an 80x25 tmux
# window, started from a shell. SIGINT, SIGTERM, SIGHUP and SIGQUIT in the menu, in
# an editor, during print jobs and during a conversion; a crash (SIGSEGV, SIGABRT, SIGBUS,
# SIGFPE, sent from outside); Ctrl-Z and fg; the window made too small
# during a prompt and back; a long paste while printing. Each time the shell gets its terminal back as
# it was (line mode and echo, cursor, colours, main screen), the settings
# are saved (not after a crash) and a print job ends through its stop
# prompt, the printer receiving an unbroken prefix of the job ended by CR.
set -u
. "$(dirname "$0")/lib/check.sh"
. "$(dirname "$0")/lib/tmux.sh"

require_tmux
e2e_start faults-sig "$1"
SOCK=koprax-faults-$$-$RANDOM
on_exit() {
    exec 5>&- 2> /dev/null
    stop_server
}

cat > "$WORK/tmux.conf" << 'EOF'
set -g status off
set -g default-terminal tmux-256color
EOF
RUN=$WORK/run
mkdir "$RUN"
cd "$RUN" || exit 1
head -c 24576 /dev/urandom > ZO-Couri.prf
for i in $(seq 400); do
    echo "line $i: the quick brown fox jumps over the lazy dog, again and again"
done > big.txt
mkfifo prn
printf ' ' | KOPRAX_PRN=full.prn "$KOPRAX" big.txt > /dev/null 2>&1
rm -f KOPRAX.PAR

tmx -f "$WORK/tmux.conf" new-session -d -x 80 -y 25 -c "$RUN" \
    "env -i HOME='$RUN' HISTFILE=/dev/null PATH=/usr/bin:/bin TERM=tmux-256color PS1='shell\$ ' bash --norc --noprofile -i"
tmx send-keys 'stty -a > stty.before; echo READY' Enter
wait_for "shell" shows "READY" || exit 1

# The state of the terminal as the shell sees it: line mode, echo, the
# characters that erase and interrupt.
modes() { tr ' ;' '\n\n' < "$1" | grep -E '^-?(icanon|echo|isig|icrnl|opost|ixon)$' | sort | tr '\n' ' '; }
BEFORE=$(modes stty.before)
no_blue() { ! tmx capture-pane -p -e -N | grep -qF $'\e[44m'; }

RUNS=0
# start ARGS...: runs koprax from the shell; its process id lands in pid,
# and after it the exit status and the terminal modes.
start() {
    RUNS=$((RUNS + 1))
    rm -f pid rc stty.after
    tmx send-keys "clear; sh -c 'echo \$\$ > pid; exec env KOPRAX_PRN=$RUN/prn $KOPRAX $*'; echo \$? > rc; stty -a > stty.after; echo DONE-$RUNS" Enter
    wait_for "pid" test -s pid
}
# ended NAME EXPECTED_RC: the run is over; checks the terminal given back.
ended() {
    local name=$1 want=$2
    if ! wait_for "$name: shell back" test -s stty.after; then
        check "$name: the run ended" false
        return
    fi
    check "$name: exit status $want" test "$(cat rc)" = "$want"
    check "$name: line mode and echo restored" test "$(modes stty.after)" = "$BEFORE"
    check "$name: main screen back" test "$(pane '#{alternate_on}')" = 0
    check "$name: cursor visible" test "$(pane '#{cursor_flag}')" = 1
    check "$name: colours reset" no_blue
}
# The printer FIFO: held open without reading (a stalled printer), then
# read to its end once the printer "comes back". The reader is started
# ahead, holding the FIFO but stopped, and comes back the moment it is
# resumed: one started only after a signal may take longer on a loaded
# machine than a job at its end waits on a stalled printer before the
# signal abandons it (the job would then rightly end without its CR).
stall() { exec 5<> prn; }
is_stopped() { grep -q '^State:[[:space:]]*T' "/proc/$1/status"; }
reader() {  # reader FILE: the stopped reader, writing into FILE
    (kill -STOP "$BASHPID"; exec cat) < prn > "$1" 5>&- &
    CATPID=$!
    # Our end closes only once the reader holds the FIFO: a moment with no
    # reader at all would be a printer that went away.
    wait_until 10 is_stopped "$CATPID" || echo "---- the printer's reader did not start"
    exec 5>&-
}
resume() { kill -CONT "$CATPID"; }
drain() { reader "$1"; resume; }
drained() {  # waits for the reader; a job that never opened the FIFO ends it
    local i
    for ((i = 0; i < 100; i++)); do
        kill -0 "$CATPID" 2> /dev/null || break
        sleep 0.05
    done
    kill "$CATPID" 2> /dev/null
    wait "$CATPID" 2> /dev/null
}
par_tab() { cut -d' ' -f13 KOPRAX.PAR 2> /dev/null; }
menu_up() { wait_for "menu" shows "Q)  Quit"; }

# ---- the menu: a change made, another half typed, then the signal ----
for sig in INT TERM HUP QUIT; do
    rm -f KOPRAX.PAR
    start
    menu_up || exit 1
    tmx send-keys T 7 Enter
    wait_for "tab width 7" shows "Tab width            = 7 spaces"
    tmx send-keys T 9
    wait_for "tab prompt" shows "Number of spaces in a tab: 9"
    kill -$sig "$(cat pid)"
    ended "menu SIG$sig" 0
    check "menu SIG$sig: settings saved, the half-typed value not" test "$(par_tab)" = 7
done

# ---- a print job from the menu, the printer stalled, then SIGTERM ----
rm -f KOPRAX.PAR got.prn
stall
start
menu_up || exit 1
tmx send-keys N
wait_for "name prompt" shows "Enter file name:"
tmx send-keys big.txt Enter P Space
wait_for "printing" shows "Printing...."
wait_for "the printer stalled" printer_stalled "$(cat pid)"
reader got.prn
kill -TERM "$(cat pid)"
resume
ended "menu print SIGTERM" 0
drained
check "menu print SIGTERM: settings saved" grep -q ' big.txt ' KOPRAX.PAR
size=$(wc -c < got.prn)
check "menu print SIGTERM: part of the job printed ($size bytes)" \
    test "$size" -gt 0 -a "$size" -lt "$(wc -c < full.prn)"
check "menu print SIGTERM: ends with CR" test "$(tail -c 1 got.prn | od -An -tx1 | tr -d ' ')" = 0d
check "menu print SIGTERM: an unbroken prefix" cmp -s -n $((size - 1)) got.prn full.prn

# ---- auto-print, the printer stalled, Ctrl-C from the keyboard ----
rm -f KOPRAX.PAR got.prn
stall
start big.txt
wait_for "start prompt" shows "Press any key to start printing"
tmx send-keys Space
wait_for "printing" shows "Printing...."
wait_for "the printer stalled" printer_stalled "$(cat pid)"
reader got.prn
tmx send-keys C-c
resume
ended "auto-print Ctrl-C" 1
drained
check "auto-print Ctrl-C: settings saved" grep -q ' big.txt ' KOPRAX.PAR
size=$(wc -c < got.prn)
check "auto-print Ctrl-C: ends with CR" test "$(tail -c 1 got.prn | od -An -tx1 | tr -d ' ')" = 0d
check "auto-print Ctrl-C: an unbroken prefix" cmp -s -n $((size - 1)) got.prn full.prn

# ---- SIGTERM at the pause between sheets (keys on a pipe): the job is
# abandoned there, as by Esc; the first sheet is out whole ----
printf 'page one\n\fpage two\n\fpage three\n' > pages.txt
printf 'page one\n' > one.txt
printf '0 1 10 0 1 9999 1 216 216 0 32 0 5 1 1 one.txt . ' > KOPRAX.PAR
printf ' ' | KOPRAX_PRN=$RUN/one.prn "$KOPRAX" one.txt > /dev/null 2>&1
printf '0 1 10 0 1 9999 1 216 216 0 32 0 5 1 1 pages.txt . ' > KOPRAX.PAR
mkfifo pausekeys
KOPRAX_PRN=$RUN/pause.prn "$KOPRAX" pages.txt < pausekeys > pause.out 2>&1 &
ppid=$!
exec 7> pausekeys
printf ' ' >&7
wait_for "the pause" grep -q 'Press any key when ready' pause.out
kill -TERM $ppid
wait_for "pause SIGTERM: the run ends" sh -c "! kill -0 $ppid 2> /dev/null"
wait $ppid
prc=$?
check "pause SIGTERM: abandoned, exit 1 ($prc)" test $prc -eq 1
check "pause SIGTERM: abandoned at the pause" sh -c "! grep -q 'Printing is STOPPED' pause.out"
check "pause SIGTERM: the first sheet, whole" cmp -s "$RUN/one.prn" "$RUN/pause.prn"
check "pause SIGTERM: settings saved" grep -q ' pages.txt ' KOPRAX.PAR
exec 7>&-

# ---- a conversion of an endless text file (a pipe that never ends),
# then SIGTERM: the run ends and no half-written output is left ----
rm -f KOPRAX.PAR
mkfifo endless.txt
(while :; do echo "more and more text"; sleep 0.01; done > endless.txt) 2> /dev/null &
WRITER=$!
start
menu_up || exit 1
tmx send-keys N
wait_for "name prompt" shows "Enter file name:"
tmx send-keys endless.txt Enter C
wait_for "output prompt" shows "Enter ZOVA-format file name:"
tmx send-keys out.zo Enter
wait_for "the conversion under way" sh -c "ls | grep -q '^out\.zo\.'"
kill -TERM "$(cat pid)"
ended "convert SIGTERM" 0
kill $WRITER 2> /dev/null
wait $WRITER 2> /dev/null
check "convert SIGTERM: no output left" test -z "$(ls | grep '^out\.zo')"
check "convert SIGTERM: settings saved" grep -q ' endless.txt ' KOPRAX.PAR

# ---- a paste longer than the key buffer while printing from the menu:
# every key is read in turn and none ends the run ----
printf '0 1 10 0 1 9999 1 216 216 0 32 0 5 0 1 big.txt . ' > KOPRAX.PAR
rm -f got.prn
stall
start
menu_up || exit 1
tmx send-keys P Space
wait_for "printing" shows "Printing...."
# The paste arrives while the job waits on the full printer pipe, and is
# read there: the program's reads grow by the 400 keys.
wait_for "the printer stalled" printer_stalled "$(cat pid)"
before=$(bytes_read "$(cat pid)")
tmx set-buffer "$(printf 'y%.0s' $(seq 400))"
tmx paste-buffer
wait_for "the paste read" read_at_least "$(cat pid)" $((before + 400))
drain got.prn
full_size=$(wc -c < full.prn)
wait_for "the whole job" sh -c "test \$(wc -c < got.prn) -eq $full_size"
wait_for "the job's prompt cleared" sh -c "! tmux -L '$SOCK' capture-pane -p | grep -qF 'Printing'"
check "paste: the job printed whole" cmp -s got.prn full.prn
check "paste: the run goes on after the job" sh -c "kill -0 $(cat pid) 2> /dev/null"
check "paste: the menu is back" shows "Q)  Quit"
tmx send-keys q
ended "paste" 0
drained

# ---- a crash: the terminal is given back, nothing is saved ----
for case in SEGV:139 ABRT:134 BUS:135 FPE:136; do
    sig=${case%:*}
    rm -f KOPRAX.PAR
    start
    menu_up || exit 1
    kill -$sig "$(cat pid)"
    ended "menu SIG$sig" "${case#*:}"
    check "menu SIG$sig: nothing saved" test ! -e KOPRAX.PAR
done
stall
start big.txt
wait_for "start prompt" shows "Press any key to start printing"
tmx send-keys Space
wait_for "printing" shows "Printing...."
kill -SEGV "$(cat pid)"
ended "auto-print SIGSEGV" 139
drain /dev/null
drained

# ---- Ctrl-Z gives the terminal back; fg brings the menu back ----
rm -f KOPRAX.PAR
RUNS=$((RUNS + 1))
tmx send-keys "clear; $KOPRAX" Enter
menu_up || exit 1
tmx send-keys C-z
wait_for "stopped" sh -c "test \"\$(tmux -L '$SOCK' display -p '#{alternate_on}')\" = 0"
tmx send-keys "stty -a > stty.stopped; echo STOPPED-$RUNS" Enter
wait_for "shell while stopped" shows "STOPPED-$RUNS"
check "Ctrl-Z: line mode and echo restored" test "$(modes stty.stopped)" = "$BEFORE"
check "Ctrl-Z: cursor visible" test "$(pane '#{cursor_flag}')" = 1
tmx send-keys fg Enter
menu_up
check "fg: the menu is drawn again" test "$(pane '#{alternate_on}')" = 1
check "fg: title row back" shows "**************   KOPRAX   **************"
tmx send-keys q
wait_for "quit after fg" test -s KOPRAX.PAR
check "fg: quits and saves" test -s KOPRAX.PAR

# ---- the window too small during a prompt, then back ----
rm -f KOPRAX.PAR
start
menu_up || exit 1
tmx send-keys T
wait_for "tab prompt" shows "Number of spaces in a tab:"
tmx resize-window -x 60 -y 20
wait_for "too small" shows "KOPRAX needs a terminal of at least 80 x 24"
check "too small: the message, not a broken menu" sh -c "! tmux -L '$SOCK' capture-pane -p | grep -q 'Tab width'"
tmx resize-window -x 80 -y 25
wait_for "full size again" shows "Number of spaces in a tab:"
check "back: the menu again" shows "T)  Tab width            = 5 spaces"
check "back: the prompt again" shows "Number of spaces in a tab:"
tmx send-keys 8 Enter
wait_for "typed after resize" shows "Tab width            = 8 spaces"
tmx send-keys q
ended "after resize" 0
check "after resize: the typed value saved" test "$(par_tab)" = 8

[ $fails -eq 0 ] || { echo "$fails check(s) failed"; exit 1; }
echo "all checks passed"
