#!/bin/bash
# Hostile names: a file name, font name and font directory holding terminal
# control sequences (from KOPRAX.PAR and from the command line) reach the
# terminal only as pictures, in the menu on a real terminal and on a line
# console that is not one; names and printer queues holding shell syntax
# are never run by a shell, and lp gets its arguments as a vector.
set -u
. "$(dirname "$0")/lib/check.sh"
. "$(dirname "$0")/lib/tmux.sh"
e2e_start faults-sec "$1"
SOCK=koprax-sec-$$-$RANDOM
on_exit() { stop_server; }
unset TMUX
# has_byte FILE HEX: the file holds that byte.
has_byte() { od -An -v -tx1 "$1" | tr -s ' \n' '\n\n' | grep -qx "$2"; }
no_byte() { ! has_byte "$@"; }
# no_c1 FILE: no C1 control sequence introducer (U+009B as UTF-8, or alone
# where it cannot be part of a UTF-8 picture).
no_c1() { ! LC_ALL=C grep -q $'\xc2\x9b' "$1"; }

cd "$WORK" || exit 1
head -c 24576 /dev/urandom > ZO-Couri.prf
head -c 24576 /dev/urandom > ZO-Chanc.prf

# Names that would set the window title, leave the alternate screen, clear
# it, ring the bell or start an 8-bit control sequence if written as they
# stand. None holds white space, so KOPRAX.PAR carries them as they are.
EVIL_FILE=$'\e]2;PWNED\a.txt'
EVIL_DIR=$'\e[?1049l\e[2J'
EVIL_FONT=$'\e[5m\xc2\x9b2J'
printf 'hello\n' > "$EVIL_FILE"

# ---- the menu on a real terminal ----
if command -v tmux > /dev/null 2>&1; then
    printf '3 1 10 0 1 9999 1 216 216 0 32 0 5 0 1 %s %s %s' "$EVIL_FILE" "$EVIL_DIR" "$EVIL_FONT" > KOPRAX.PAR
    printf 'set -g status off\nset -g default-terminal tmux-256color\n' > tmux.conf
    tmx -f tmux.conf new-session -d -x 80 -y 25 -c "$WORK" \
        "env -i HOME='$WORK' PATH=/usr/bin:/bin TERM=tmux-256color LANG=C.UTF-8 KOPRAX_PRN='$WORK/menu.prn' '$KOPRAX'; sleep 100"
    tmx pipe-pane -o "cat >> '$WORK/raw.bytes'"
    wait_for "menu" shows "Q)  Quit"
    tmx send-keys F
    wait_for "font list" shows "Select font:"
    tmx send-keys Escape
    wait_for "font list closed" sh -c "! tmux -L '$SOCK' capture-pane -p | grep -qF 'Select font:'"
    # A job, stopped and continued: the continue note names the file.
    tmx send-keys D
    wait_for "font directory prompt" shows "Enter font directory name:"
    tmx send-keys . Enter F c
    wait_for "Courier chosen" shows "F)  Font name            = ZO-Courier"
    # An arrow starts the job and, still waiting, stops it at once.
    tmx send-keys P Down
    wait_for "stopped" shows "Printing is STOPPED"
    tmx send-keys y
    wait_for "continued" sh -c "grep -qF 'PWNED' '$WORK/raw.bytes' && test -s '$WORK/menu.prn'"
    wait_for "the job over" sh -c "! tmux -L '$SOCK' capture-pane -p | grep -qF 'Printing'"
    check "menu: the window title is not set" test "$(tmx display -p '#{pane_title}')" != PWNED
    check "menu: still on the alternate screen" test "$(tmx display -p '#{alternate_on}')" = 1
    check "menu: no title sequence sent" sh -c "! grep -qF \$'\\e]' '$WORK/raw.bytes'"
    check "menu: no 8-bit control sequence sent" no_c1 raw.bytes
    check "menu: the file name shown as pictures" sh -c "tmux -L '$SOCK' capture-pane -p | grep -q '^ *N)  File name *= ←]2;PWNED•\\.txt'"
    check "menu: the job printed" test -s menu.prn
    tmx send-keys q
    wait_for "the menu ends" sh -c "! tmux -L '$SOCK' capture-pane -p | grep -qF 'Q)  Quit'"
else
    echo "skip menu on a real terminal: tmux is not installed"
fi

# ---- the line console, standard output not a terminal ----
printf '0 1 10 0 1 9999 1 216 216 0 32 0 5 0 1 none . ' > KOPRAX.PAR
printf ' x\r' | KOPRAX_PRN=line.prn "$KOPRAX" "$EVIL_FILE" $'\e]2;X\a' $'\xc2\x9b31m' > out.txt 2> err.txt
check "line console: the job ran" test -s line.prn
check "line console: the name was shown" grep -q 'PWNED' out.txt
# A CR or BS inside a name would move the cursor over what is shown.
SPOOF=$'\rSPOOF\b.txt'
printf 'hello\n' > "$SPOOF"
printf ' x\r' | KOPRAX_PRN=line.prn "$KOPRAX" "$SPOOF" > spoof.txt 2>&1
check "line console: the name's CR is no CR" sh -c "grep -q 'SPOOF' spoof.txt && ! LC_ALL=C grep -q \$'\\rSPOOF' spoof.txt"
check "line console: the name's BS is no BS" no_byte spoof.txt 08
for f in out.txt err.txt; do
    check "line console: no Esc in $f" no_byte $f 1b
    check "line console: no BEL in $f" no_byte $f 07
    check "line console: no 8-bit CSI in $f" no_c1 $f
done

# ---- no shell: names and queues with shell syntax, lp as an argument vector ----
mkdir bin
cat > bin/lp << 'EOF'
#!/bin/sh
# Records its arguments one per line, takes the job, and chatters.
for a in "$@"; do printf '%s\n' "$a"; done > "$LP_LOG/args.txt"
cat > "$LP_LOG/job.prn"
echo "request id is fake-1 (1 file(s))"
echo "lp: chatter on standard error" >&2
exit "${LP_EXIT:-0}"
EOF
chmod +x bin/lp
SHELLY='a;touch PWNED1 $(touch PWNED2) `touch PWNED3`|touch PWNED4.txt'
printf 'hello\n' > "$SHELLY"
QUEUE='q;touch PWNED5 $(touch PWNED6) `touch PWNED7`'
printf '0 1 10 0 1 9999 1 216 216 0 32 0 5 0 1 none $(touch%%20PWNED8) ' > KOPRAX.PAR
printf ' ' | KOPRAX_PRN=direct.prn "$KOPRAX" "$SHELLY" > /dev/null 2>&1
printf '0 1 10 0 1 9999 1 216 216 0 32 0 5 0 1 none . ' > KOPRAX.PAR
printf ' ' | KOPRAX_PRN=direct.prn "$KOPRAX" "$SHELLY" > /dev/null 2>&1
printf ' ' | env PATH="$WORK/bin:$PATH" LP_LOG="$WORK" KOPRAX_PRN="lp:$QUEUE" "$KOPRAX" "$SHELLY" > out.txt 2>&1
rc=$?
check "lp: the job is spooled (exit $rc)" test $rc -eq 0
check "lp: arguments as a vector" test "$(cat args.txt)" = "$(printf '%s\n' -d "$QUEUE" -o raw -t "$SHELLY")"
check "lp: the job is the printer stream" cmp -s job.prn direct.prn
check "lp: its chatter never reaches the screen" sh -c "! grep -q 'request id\|chatter' out.txt"
check "no shell ran anything" test -z "$(ls | grep -E '^PWNED[0-9]')"
printf ' ' | env PATH="$WORK/bin:$PATH" LP_LOG="$WORK" "$KOPRAX" "$SHELLY" > out.txt 2>&1
check "lp by default: just raw, titled" test "$(cat args.txt)" = "$(printf '%s\n' -o raw -t "$SHELLY")"
printf ' ' | env PATH="$WORK/bin:$PATH" LP_LOG="$WORK" LP_EXIT=3 KOPRAX_PRN=lp "$KOPRAX" "$SHELLY" > out.txt 2>&1
rc=$?
check "lp refusing: exit 1" test $rc -eq 1
check "lp refusing: one message" test "$(grep -c 'spooler' out.txt)" -eq 1

[ $fails -eq 0 ] || { echo "$fails check(s) failed"; exit 1; }
echo "all checks passed"
