#!/bin/bash
# The spooler from outside, with a stand-in lp on PATH: lp's own reason in
# the one failure message, the job title, and the end of a spooled job kept
# to the printer time-out with Esc and the terminating signals watched; lp
# is ended and gone however the wait ends.
set -u
. "$(dirname "$0")/lib/check.sh"
e2e_start spooler "$1"
PIDS=()
on_exit() {
    local p
    for p in "${PIDS[@]}"; do kill "$p" 2> /dev/null; done
    [ -s "$WORK/lp.pid" ] && kill -KILL "$(cat "$WORK/lp.pid")" 2> /dev/null
}
wait_until() {
    local n=$(($1 * 10)); shift
    while ((n-- > 0)); do
        "$@" 2> /dev/null && return 0
        sleep 0.1
    done
    return 1
}
lp_gone() { [ -s lp.pid ] && ! kill -0 "$(cat lp.pid)" 2> /dev/null; }

mkdir bin
cat > bin/lp << 'EOF2'
#!/bin/bash
# LP_MODE: ok (takes the job), nosuch (a missing queue: says why on
# standard error and exits without reading), hang (takes the job, then
# never exits and ignores SIGTERM, as with a server that stopped answering),
# stall (never reads the job and never exits).
echo $$ > "$LP_LOG/lp.pid"
title=
while [ $# -gt 0 ]; do
    [ "$1" = -t ] && { title=$2; shift; }
    shift
done
printf '%s\n' "$title" >> "$LP_LOG/titles.txt"
case ${LP_MODE:-ok} in
    nosuch)
        printf 'lp: The printer or class does not exist.\e[2J\nsecond line\n' >&2
        exit 1 ;;
    hang)
        cat > /dev/null
        trap '' TERM
        while :; do sleep 0.1; done ;;
    stall)    # never reads: the pipe into it stays full
        trap '' TERM
        while :; do sleep 0.1; done ;;
    *)
        cat > "$LP_LOG/job-$(wc -l < "$LP_LOG/titles.txt").prn"
        echo "request id is fake-1 (1 file(s))"
        echo "lp: chatter" >&2 ;;
esac
EOF2
chmod +x bin/lp
export PATH="$WORK/bin:$PATH" LP_LOG=$WORK

for i in $(seq 300); do echo "line $i: the quick brown fox jumps over the lazy dog"; done > big.txt
printf 'one line\n' > small.txt
# lp fails: its first line of standard error is the message, small or big
# job alike, its control bytes shown as pictures.
for f in small.txt big.txt; do
    rm -f KOPRAX.PAR lp.pid
    printf ' ' | LP_MODE=nosuch KOPRAX_PRN=lp:nosuch timeout 20 "$KOPRAX" $f > out.txt 2>&1
    check "$f, missing queue: exit 1" test $? -eq 1
    check "$f, missing queue: lp's reason" grep -q 'lp refused the job: lp: The printer or class does not exist' out.txt
    check "$f, missing queue: one message" test "$(grep -c 'spooler' out.txt)" -eq 1
    check "$f, missing queue: only its first line" sh -c "! grep -q 'second line\|Broken pipe\|exit status' out.txt"
    check "$f, missing queue: no raw Esc from lp" sh -c "! grep -q \$(printf '\\033')'\\[2J' out.txt"
    check "$f, missing queue: settings stored" grep -q " $f " KOPRAX.PAR
done

# Titles: the text file's name; with "Stop between pages" each sheet is a
# job of its own, titled with its sheet number.
rm -f titles.txt job-*.prn
printf ' ' | KOPRAX_PRN=lp "$KOPRAX" small.txt > out.txt 2>&1
check "spooled: exit 0" test $? -eq 0
check "spooled: titled with the file name" test "$(cat titles.txt)" = small.txt
check "spooled: lp's chatter stays hidden" sh -c "! grep -q 'chatter\|request id' out.txt"
rm -f titles.txt job-*.prn
printf 'sheet one\fsheet two\fsheet three\n' > three.txt
printf '0 1 10 0 1 9999 1 216 216 0 32 0 5 1 1 none . ' > KOPRAX.PAR
# Each pause answered once it asks (a key typed earlier stops the printing,
# and the end of input there abandons the job).
pauses() { [ "$(grep -o 'Press any key when ready' out.txt | wc -l)" -ge "$1" ]; }
mkfifo sheetkeys
KOPRAX_PRN=lp timeout 20 "$KOPRAX" three.txt < sheetkeys > out.txt 2>&1 &
kpid=$!
PIDS+=("$kpid")
exec 8> sheetkeys
printf ' ' >&8
for n in 1 2; do
    wait_until 10 pauses $n
    printf 'k' >&8
done
exec 8>&-
wait "$kpid"
check "sheet by sheet: exit 0" test $? -eq 0
check "sheet by sheet: one title per sheet" \
    test "$(cat titles.txt)" = "$(printf '%s\n' 'three.txt (sheet 1)' 'three.txt (sheet 2)' 'three.txt (sheet 3)')"
check "sheet by sheet: three jobs" test "$(ls job-*.prn | wc -l)" -eq 3
printf '0 1 10 0 1 9999 1 216 216 0 32 0 5 0 1 none . ' > KOPRAX.PAR

# An lp that never ends: the time-out (shortened for the test) ends the
# wait, lp is ended though it ignores SIGTERM, one message.
rm -f lp.pid
start=$(date +%s)
printf ' ' | LP_MODE=hang KOPRAX_TEST_PRINTER_TIMEOUT_MS=1500 KOPRAX_PRN=lp timeout 30 "$KOPRAX" small.txt > out.txt 2>&1
rc=$?
secs=$(($(date +%s) - start))
check "lp hangs: exit 1" test $rc -eq 1
check "lp hangs: ends after the time-out (${secs}s)" test $secs -ge 1 -a $secs -lt 10
check "lp hangs: time-out message" grep -q 'lp did not finish the job (time-out)' out.txt
check "lp hangs: lp is gone" lp_gone

# Esc and SIGTERM during that wait (the time-out left at 30 s) end it at
# once; also while the job waits for an lp that reads nothing (there the
# first Esc stops the job within a line, and Esc at the stop prompt
# abandons it).
for i in $(seq 30); do echo "line $i: the quick brown fox jumps over the lazy dog"; done > mid.txt
for how in esc term stall-esc stall-term; do
    mode=hang file=small.txt
    case $how in stall-*) mode=stall file=mid.txt ;; esac
    rm -f lp.pid
    mkfifo keys.$how
    LP_MODE=$mode KOPRAX_PRN=lp "$KOPRAX" $file < keys.$how > out.txt 2>&1 &
    pid=$!
    PIDS+=($pid)
    exec 6> keys.$how
    printf ' ' >&6
    wait_until 10 test -s lp.pid
    sleep 0.5
    check "$how: still waiting for lp" kill -0 $pid
    start=$(date +%s)
    case $how in
        stall-esc)
            printf '\033' >&6
            wait_until 5 grep -q 'Printing is STOPPED' out.txt
            printf '\033' >&6 ;;
        *esc) printf '\033' >&6 ;;
        *) kill -TERM $pid ;;
    esac
    check "$how: the wait ends at once" wait_until 5 stopped $pid
    wait $pid
    rc=$?
    exec 6>&-
    check "$how: exit 1" test $rc -eq 1
    check "$how: one message" test "$(grep -c 'abandoned' out.txt)" -eq 1
    check "$how: lp is gone" wait_until 3 lp_gone
    check "$how: settings stored" grep -q " $file " KOPRAX.PAR
done

[ $fails -eq 0 ] || { echo "$fails check(s) failed"; exit 1; }
echo "all checks passed"
