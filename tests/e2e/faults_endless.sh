#!/bin/bash
# A text file with no end (/dev/zero), the real binary: an auto-print job,
# a job from the menu and a conversion each begin at once, without reading
# the whole file first, and SIGTERM, SIGINT, SIGHUP and SIGQUIT end them as
# they end any job: the run ends with its usual exit status, the settings
# are saved, and a conversion leaves no temporary file behind; so too a
# conversion waiting for a FIFO's writer that sends nothing. A key and Esc
# give a conversion up as they give up a print job.
set -u
. "$(dirname "$0")/lib/check.sh"
PID=
on_exit() {
    [ -n "$PID" ] && kill -9 "$PID" 2> /dev/null
    exec 4>&- 2> /dev/null
}
e2e_start faults-endless "$1"
head -c 24576 /dev/urandom > ZO-Couri.prf
mkfifo keys
MENU_ZERO='0 1 10 0 1 9999 1 216 216 0 32 0 5 0 1 /dev/zero . '

# begin KEYS ARGS...: a run with its keyboard on the FIFO, held open so that
# no end of input ends it; KEYS are typed at once. A file size limit keeps
# a conversion from filling the disk should it never be stopped.
begin() {
    local keys=$1
    shift
    (ulimit -f 1048576; exec env KOPRAX_PRN=/dev/null "$KOPRAX" "$@" < keys > out.txt 2>&1) &
    PID=$!
    exec 4> keys
    printf "$keys" >&4
}
# finish NAME SIGNAL RC: the signal, then the run must end by itself in a
# few seconds with exit status RC.
finish() {
    local name=$1 sig=$2 want=$3
    kill -"$sig" "$PID"
    if ! wait_until 5 stopped "$PID"; then
        check "$name: SIG$sig ends the run" false
        kill -9 "$PID"
    fi
    wait "$PID"
    local rc=$?
    PID=
    exec 4>&-
    check "$name: SIG$sig, exit status $want (got $rc)" test $rc -eq "$want"
}

# ---- auto-print: printing begins, a signal ends it ----
for sig in TERM INT HUP QUIT; do
    rm -f KOPRAX.PAR
    begin ' ' /dev/zero
    # Printer bytes by the pipe-full: the job prints, it is not looking.
    wait_until 10 printer_full "$PID"
    check "auto-print SIG$sig: the job prints" printer_full "$PID"
    finish "auto-print" "$sig" 1
    check "auto-print SIG$sig: settings saved" test -s KOPRAX.PAR
done

# ---- the menu's Print command ----
printf '%s' "$MENU_ZERO" > KOPRAX.PAR
begin 'P '
wait_until 10 printer_full "$PID"
check "menu print: the job prints" printer_full "$PID"
finish "menu print" TERM 0
check "menu print: settings saved" test "$(cat KOPRAX.PAR)" = "$MENU_ZERO"

# ---- the menu's Convert command: stopped with its output half written ----
printf '%s' "$MENU_ZERO" > KOPRAX.PAR
begin 'Cout.zo\r'
has_temp() { compgen -G 'out.zo?*' > /dev/null; }
wait_until 10 has_temp
check "convert: the conversion writes" has_temp
finish "convert" TERM 0
check "convert: no temporary file left" sh -c '! ls out.zo?* > /dev/null 2>&1'
check "convert: no output file" test ! -e out.zo
check "convert: settings saved" test "$(cat KOPRAX.PAR)" = "$MENU_ZERO"

# ---- Convert stopped by a key and given up with Esc, the run going on ----
printf '%s' "$MENU_ZERO" > KOPRAX.PAR
printf 'old' > out.zo
begin 'Cout.zo\r'
wait_until 10 has_temp
check "convert, Esc: the conversion writes" has_temp
printf 'x\033' >&4
no_temp() { ! compgen -G 'out.zo?*' > /dev/null; }
wait_until 5 no_temp
check "convert, Esc: the temporary file is removed" no_temp
check "convert, Esc: the menu goes on" running "$PID"
check "convert, Esc: the old output is left" test "$(cat out.zo)" = old
printf 'q' >&4
wait_until 5 stopped "$PID"
wait "$PID"
rc=$?
check "convert, Esc, then Quit: exit status 0 (got $rc)" test $rc -eq 0
PID=
exec 4>&-
rm -f out.zo

# ---- Convert from a FIFO whose writer sends nothing: the read waits ----
mkfifo silent.txt
exec 5<> silent.txt   # a writer that stays and never writes
printf '%s' "${MENU_ZERO//\/dev\/zero/silent.txt}" > KOPRAX.PAR
begin 'Csilent.zo\r'
has_silent_temp() { compgen -G 'silent.zo?*' > /dev/null; }
wait_until 10 has_silent_temp
check "convert, text not coming: the conversion waits" has_silent_temp
finish "convert, text not coming" TERM 0
exec 5>&-
check "convert, text not coming: no temporary file left" sh -c '! ls silent.zo?* > /dev/null 2>&1'
check "convert, text not coming: no output file" test ! -e silent.zo

[ $fails -eq 0 ] || { echo "$fails check(s) failed"; exit 1; }
echo "all checks passed"
