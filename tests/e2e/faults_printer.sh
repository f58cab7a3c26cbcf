#!/bin/bash
# The printer failing or stalling in the middle of a job, the real binary
# in auto-print mode with KOPRAX_PRN pointing at it: a device that refuses
# bytes, a FIFO nobody opened, a FIFO whose reader stops reading. The job
# can still be stopped and abandoned from the keyboard while the printer
# takes nothing, the printer then receives an unbroken prefix of the job
# ended by CR, and a printer that never takes anything again ends the job
# after the platform's time-out (shortened here) with one message. A slow
# printer (a FIFO or a pseudo terminal read at 40,000 bytes a second) has
# no more than a line or two queued ahead of it when the job is stopped,
# and a stalled one is left after a whole command whatever ends the job.
set -u
. "$(dirname "$0")/lib/check.sh"
e2e_start faults-prn "$1"
PIDS=()
on_exit() {
    local p
    for p in "${PIDS[@]}"; do kill "$p" 2> /dev/null; done
}

# A font and a text file long enough to fill any pipe many times over.
head -c 24576 /dev/urandom > ZO-Couri.prf
for i in $(seq 400); do
    echo "line $i: the quick brown fox jumps over the lazy dog, again and again"
done > big.txt

# The whole job, for comparison.
printf ' ' | KOPRAX_PRN=full.prn "$KOPRAX" big.txt > /dev/null 2>&1
check "the whole job prints" test -s full.prn

# ---- a printer that never takes a byte again: the time-out (runs meanwhile) ----
mkdir stall && mkfifo stall/prn stall/keys
(
    cd stall || exit 1
    exec 5<> prn    # a reader that never reads
    exec 6<> keys   # the keyboard stays open: no end of input
    printf ' ' >&6
    start=$(date +%s)
    KOPRAX_TEST_PRINTER_TIMEOUT_MS=2000 KOPRAX_PRN=$PWD/prn "$KOPRAX" ../big.txt < keys > out.txt 2>&1
    echo "$? $(($(date +%s) - start))" > result
) &
PIDS+=($!)

# ---- bytes refused, or no reader: one message, exit 1, settings stored ----
mkfifo noreader
for dest in /dev/full "$WORK/noreader" "$WORK/missing/dir/prn"; do
    rm -f KOPRAX.PAR
    printf ' ' | KOPRAX_PRN=$dest timeout 20 "$KOPRAX" big.txt > out.txt 2>&1
    rc=$?
    check "$dest: job fails with exit 1" test $rc -eq 1
    check "$dest: one message" test "$(grep -ci 'the printer' out.txt)" -eq 1
    check "$dest: settings stored" grep -q ' big.txt ' KOPRAX.PAR
done
# The spooler asked for but not there.
printf ' ' | timeout 20 env PATH=/nonexistent KOPRAX_PRN=lp "$KOPRAX" big.txt > out.txt 2>&1
check "no lp: job fails with exit 1" test $? -eq 1
check "no lp: one message" test "$(grep -c 'spooler' out.txt)" -eq 1

# ---- a stalled printer, stopped and abandoned from the keyboard ----
mkfifo prn keys
exec 5<> prn
KOPRAX_PRN=$WORK/prn "$KOPRAX" big.txt < keys > out.txt 2>&1 &
pid=$!
PIDS+=($pid)
exec 6> keys
printf ' ' >&6
check "stalled: the job waits on the printer" wait_until 10 printer_stalled $pid
check "stalled: still printing" running $pid
printf 'x' >&6
check "stalled: the stop prompt shows" wait_until 5 grep -q 'Printing is STOPPED' out.txt
printf '\033' >&6
# The printer comes back: it gets what the job had sent, and the job ends.
cat prn > got.prn 5>&- 6>&- &
catpid=$!
# Our end closes only once the reader holds the FIFO: a moment with no
# reader at all would be a printer that went away.
for ((i = 0; i < 100; i++)); do
    ls -l /proc/$catpid/fd 2> /dev/null | grep -q '/prn$' && break
    sleep 0.02
done
exec 5>&-
check "stalled: ends once the printer takes the bytes" wait_until 10 stopped $pid
wait $pid
rc=$?
exec 6>&-
wait $catpid   # everything the printer got is in the file
check "stalled: abandoned job exits 1" test $rc -eq 1
size=$(wc -c < got.prn)
# No more than about a text line was queued ahead of the stalled printer
# (16 KiB and the pass in hand), and Esc dropped what it had not begun.
check "stalled: part of the job reached the printer, no more than a line or two ($size bytes)" \
    test "$size" -gt 0 -a "$size" -le 24576
check "stalled: the last byte is CR" test "$(tail -c 1 got.prn | od -An -tx1 | tr -d ' ')" = 0d
check "stalled: no byte lost or changed before it" cmp -s -n $((size - 1)) got.prn full.prn
check "stalled: settings stored" grep -q ' big.txt ' KOPRAX.PAR

# stop_slow NAME PRINTER READER_PID MOST: a job to a printer read at 40,000
# bytes a second (READER_PID writes what it reads to got.prn), stopped once
# it prints: no more than MOST bytes arrive after the stop, and Esc then
# ends the job with what the printer had begun, ended by CR.
stop_slow() {
    local name=$1 prn=$2 reader=$3 most=$4 pid rc at_stop after size
    rm -f "$name.keys"
    mkfifo "$name.keys"
    KOPRAX_PRN=$prn "$KOPRAX" big.txt < "$name.keys" > out.txt 2>&1 &
    pid=$!
    PIDS+=($pid)
    exec 6> "$name.keys"
    printf ' ' >&6
    wait_until 10 sh -c 'test "$(wc -c < got.prn)" -gt 100000'
    printf 'x' >&6
    check "$name: the stop prompt shows" wait_until 5 grep -q 'Printing is STOPPED' out.txt
    at_stop=$(wc -c < got.prn)
    sleep 2
    after=$(($(wc -c < got.prn) - at_stop))
    check "$name: after the stop no more than a line or two arrives ($after bytes)" \
        test "$after" -le "$most"
    printf '\033' >&6
    check "$name: Esc ends the job" wait_until 10 stopped $pid
    wait $pid
    rc=$?
    exec 6>&-
    wait "$reader"
    size=$(wc -c < got.prn)
    check "$name: abandoned job exits 1" test $rc -eq 1
    check "$name: whole commands, every byte as sent" \
        sh -c "'$BUILD/koprax-test-capture' feeds got.prn > /dev/null"
    check "$name: the last byte is CR" test "$(tail -c 1 got.prn | od -An -tx1 | tr -d ' ')" = 0d
    check "$name: the job's own bytes before it" cmp -s -n $((size - 1)) got.prn full.prn
}

# A FIFO: the window (16 KiB) and the pass in hand. A serial printer on a
# pseudo terminal: what the terminal itself holds too, beyond the count.
rm -f got.prn
mkfifo slowprn
"$BUILD/koprax-test-capture" throttle got.prn 40000 < slowprn &
stop_slow slow "$WORK/slowprn" $! 28672
rm -f got.prn ptyname
"$BUILD/koprax-test-capture" ptyread ptyname got.prn 40000 &
ptypid=$!
PIDS+=($ptypid)
wait_until 5 test -s ptyname
stop_slow serial "$(cat ptyname)" $ptypid 49152

# ---- a printer that takes nothing, then SIGTERM: after the stop's grace
# the job ends with one message, and the printer's pipe holds whole
# commands only, on either head ----
for head in 9 24; do
    rm -f got.prn stallprn
    mkfifo stallprn
    exec 5<> stallprn
    printf ' ' | KOPRAX_HEAD=$head KOPRAX_PRN=$WORK/stallprn "$KOPRAX" big.txt > out.txt 2>&1 &
    pid=$!
    PIDS+=($pid)
    sleep 1
    check "$head pins, stalled: still printing" running $pid
    kill -TERM $pid
    check "$head pins, stalled, SIGTERM: the job ends" wait_until 10 stopped $pid
    wait $pid
    rc=$?
    exec 8< stallprn 5>&-
    cat <&8 > got.prn
    exec 8<&-
    check "$head pins, stalled, SIGTERM: exit 1" test $rc -eq 1
    check "$head pins, stalled, SIGTERM: one message" test "$(grep -c 'abandoned' out.txt)" -eq 1
    check "$head pins, stalled, SIGTERM: whole commands ($(wc -c < got.prn) bytes)" \
        sh -c "'$BUILD/koprax-test-capture' feeds got.prn > /dev/null"
done

# ---- the time-out case ends by itself ----
check "never taking: the job ends within the time-out" wait_until 20 test -s stall/result
read -r rc secs < stall/result 2> /dev/null || { rc=?; secs=?; }
check "never taking: exit 1 after ${secs}s" test "$rc" = 1
# The 2 s time-out (shortened for this test) is waited out, not skipped.
check "never taking: not before the time-out (${secs}s)" test "$secs" -ge 2 -a "$secs" -lt 15
check "never taking: time-out message" grep -q 'not taking any data' stall/out.txt
check "never taking: settings stored" grep -q ' ../big.txt ' stall/KOPRAX.PAR

[ $fails -eq 0 ] || { echo "$fails check(s) failed"; exit 1; }
echo "all checks passed"
