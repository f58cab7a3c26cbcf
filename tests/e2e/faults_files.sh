#!/bin/bash
# The text file and the printer file going wrong, the real binary with
# KOPRAX_PRN: a printer file that is the text file, KOPRAX.PAR or a font
# file of the job (the .prf, a bundled one, the 24-pin companion), a name
# too long for the system, a text that cannot be read to its end, a text
# read slowly from a FIFO while signals arrive, a FIFO with no writer, a
# conversion into a FIFO nobody reads yet, a file size limit. Each time
# nothing the user had is lost, and the exit status and the message say
# what happened.
set -u
. "$(dirname "$0")/lib/check.sh"
e2e_start faults-files "$1"
PIDS=()
on_exit() {
    local p
    for p in "${PIDS[@]}"; do kill -9 "$p" 2> /dev/null; done
}
# koprax ARGS...: one auto-print run, started by a space. A file size limit
# and a time limit keep a run that writes into its own input from filling
# the disk.
koprax() { (ulimit -f 4096; printf ' ' | timeout 20 "$KOPRAX" "$@"); }
head -c 24576 /dev/urandom > ZO-Couri.prf
SETTINGS='0 1 10 0 1 9999 1 216 216 0 32 0 5 0 1 in.txt . '

# ---- the printer file is the text file or the settings file ----
printf 'Dear reader,\nthis letter stays as it is.\n' > letter.txt
cp letter.txt letter.orig
ln letter.txt hard.txt
ln -s letter.txt soft.txt
# printer file | text file | what the message names
while IFS='|' read -r prn text what; do
    cat letter.orig > letter.txt   # the same file, the links stay
    printf '%s' "$SETTINGS" > KOPRAX.PAR
    KOPRAX_PRN=$prn koprax "$text" > out.txt 2>&1
    rc=$?
    check "printer $prn, text $text: exit 1" test $rc -eq 1
    check "printer $prn, text $text: one message" test "$(grep -c "is $what" out.txt)" -eq 1
    check "printer $prn, text $text: the letter is whole" cmp -s letter.txt letter.orig
    check "printer $prn, text $text: settings saved" grep -q " $text \. $" KOPRAX.PAR
done << EOF
letter.txt|letter.txt|the text file
letter.txt|./LETTER.TXT|the text file
$WORK/letter.txt|letter.txt|the text file
hard.txt|letter.txt|the text file
soft.txt|letter.txt|the text file
letter.txt|soft.txt|the text file
KOPRAX.PAR|letter.txt|the settings file
./KOPRAX.PAR|letter.txt|the settings file
EOF
# Not there yet: it would be created and then replaced by the settings.
cat letter.orig > letter.txt
rm -f KOPRAX.PAR
KOPRAX_PRN=./KOPRAX.PAR koprax letter.txt > out.txt 2>&1
check "printer KOPRAX.PAR not there yet: exit 1" test $? -eq 1
check "printer KOPRAX.PAR not there yet: message" grep -q 'is the settings file' out.txt
# ... nor through a link that would create it.
rm -f KOPRAX.PAR
ln -s KOPRAX.PAR par.lnk
KOPRAX_PRN=par.lnk koprax letter.txt > out.txt 2>&1
check "printer a link to KOPRAX.PAR not there yet: exit 1" test $? -eq 1
check "printer a link to KOPRAX.PAR not there yet: message" grep -q 'is the settings file' out.txt
check "printer a link to KOPRAX.PAR not there yet: settings saved" grep -q ' letter.txt \. $' KOPRAX.PAR
rm -f par.lnk
# In the menu the printer file stays open from job to job: a later job
# whose text is that file is refused as well, and the file keeps the
# first job.
printf 'the first job\n' > other.txt
KOPRAX_PRN=first.prn koprax other.txt > /dev/null 2>&1
printf '%s' "${SETTINGS/in.txt/other.txt}" > KOPRAX.PAR
# (keys only once a job is over: a key during a job stops it)
(printf 'P '; sleep 1; printf 'Nfirst.txt\rP '; sleep 1; printf ' q') |
    KOPRAX_PRN=first.txt timeout 20 "$KOPRAX" > out.txt 2>&1
check "menu, second job's text is the printer file: one message" \
    test "$(grep -c 'is the text file being printed' out.txt)" -eq 1
check "menu, second job's text is the printer file: it keeps the first job" cmp -s first.txt first.prn
# Another file of the same content is a printer file like any other.
cp letter.txt copy.txt
KOPRAX_PRN=copy.txt koprax letter.txt > out.txt 2>&1
check "printer a copy of the text: printed (exit 0)" test $? -eq 0
check "printer a copy of the text: holds the job" test "$(head -c 2 copy.txt | od -An -tx1 | tr -d ' ')" != 4465

# ---- the printer file is a font file of the job ----
# The .prf, a link to it, its 24-pin companion (there, for either head, or
# not there yet, also through links that would create it), and a bundled
# font answering for a directory without it.
cp ZO-Couri.prf font.orig
head -c 55312 /dev/urandom > ZO-Couri.p24
cp ZO-Couri.p24 companion.orig
ln -s ZO-Couri.prf fontlink
ln -s ZO-Couri.p24 comp.lnk
mkdir -p sub
ln -s ../comp.lnk sub/chain.lnk
mkdir -p bin/fonts nofont
cp "$KOPRAX" bin/koprax
cp ZO-Couri.prf bin/fonts/ZO-Couri.prf
printf '%s' "$SETTINGS" > nofont/KOPRAX.PAR
cp letter.orig nofont/letter.txt
# printer file | head | companion there | what the message names
while IFS='|' read -r prn head there what; do
    cp font.orig ZO-Couri.prf
    [ "$there" = yes ] && cp companion.orig ZO-Couri.p24 || rm -f ZO-Couri.p24
    printf '%s' "$SETTINGS" > KOPRAX.PAR
    KOPRAX_HEAD=$head KOPRAX_PRN=$prn koprax letter.txt > out.txt 2>&1
    rc=$?
    name="printer $prn, head $head, companion there: $there"
    check "$name: exit 1" test $rc -eq 1
    check "$name: one message" test "$(grep -c "is $what" out.txt)" -eq 1
    check "$name: the font is whole" cmp -s ZO-Couri.prf font.orig
    if [ "$there" = yes ]; then
        check "$name: the companion is whole" cmp -s ZO-Couri.p24 companion.orig
    else
        check "$name: no companion made" test ! -e ZO-Couri.p24
    fi
done << EOF
ZO-Couri.prf|9|yes|the font file
$WORK/ZO-Couri.prf|24|no|the font file
fontlink|9|no|the font file
ZO-Couri.p24|24|yes|the font's 24-pin companion
ZO-Couri.p24|9|yes|the font's 24-pin companion
./ZO-Couri.p24|24|no|the font's 24-pin companion
comp.lnk|24|no|the font's 24-pin companion
comp.lnk|9|no|the font's 24-pin companion
sub/chain.lnk|24|no|the font's 24-pin companion
EOF
(cd nofont && printf ' ' | KOPRAX_PRN=$WORK/bin/fonts/ZO-Couri.prf timeout 20 ../bin/koprax letter.txt > out.txt 2>&1)
check "printer the bundled font: exit 1" test $? -eq 1
check "printer the bundled font: message" grep -q 'is the font file' nofont/out.txt
check "printer the bundled font: it is whole" cmp -s bin/fonts/ZO-Couri.prf font.orig
rm -f ZO-Couri.p24

# ---- a printer name longer than the system allows ----
long=$(printf './%.0s' $(seq 2047))xy.prn   # cut to 4095 bytes it names ./x
for prn in "$long" "lp:$(printf 'q%.0s' $(seq 300))"; do
    KOPRAX_PRN=$prn koprax letter.txt > out.txt 2>&1
    check "KOPRAX_PRN of ${#prn} bytes: exit 1" test $? -eq 1
    check "KOPRAX_PRN of ${#prn} bytes: message" grep -q 'longer than' out.txt
done
check "long KOPRAX_PRN: no file written" test ! -e x -a ! -e xy.prn

# ---- a text that cannot be read to its end (it fails at once with EIO) ----
KOPRAX_PRN=mem.prn koprax /proc/self/mem > out.txt 2>&1
check "read error, auto-print: exit 1" test $? -eq 1
check "read error, auto-print: message" grep -q "Can't read text file" out.txt
printf '%s' "${SETTINGS/in.txt/\/proc\/self\/mem}" > KOPRAX.PAR
printf 'P  q' | KOPRAX_PRN=mem.prn timeout 20 "$KOPRAX" > out.txt 2>&1
check "read error, menu: exit 0" test $? -eq 0
check "read error, menu: message" grep -q "Can't read text file" out.txt

# ---- a file size limit: the write fails, the job ends with its message ----
for i in $(seq 400); do
    echo "line $i: the quick brown fox jumps over the lazy dog, again and again"
done > big.txt
rm -f KOPRAX.PAR
(ulimit -f 20; printf ' ' | KOPRAX_PRN=big.prn timeout 20 "$KOPRAX" big.txt > out.txt 2>&1)
check "file size limit: exit 1 (not killed)" test $? -eq 1
check "file size limit: the printer's message" grep -q 'File too large' out.txt
check "file size limit: settings saved" grep -q ' big.txt ' KOPRAX.PAR

# ---- a text read slowly from a FIFO while signals arrive ----
for i in $(seq 8); do echo "more $i"; done > slow.txt
KOPRAX_PRN=ref.prn koprax slow.txt > /dev/null 2>&1
mkfifo tf
# slow_run SIG: the text comes a line every 0.2 s; SIG is sent twice while
# the job waits for it.
slow_run() {
    rm -f got.prn
    (for i in $(seq 8); do echo "more $i"; sleep 0.2; done > tf) &
    local writer=$!
    PIDS+=($writer)
    printf ' ' | KOPRAX_PRN=got.prn "$KOPRAX" tf > out.txt 2>&1 &
    local pid=$!
    PIDS+=($pid)
    sleep 0.5
    kill -"$1" $pid
    sleep 0.4
    kill -"$1" $pid 2> /dev/null
    wait_until 10 stopped $pid || kill -9 $pid
    wait $pid
    rc=$?
    kill $writer 2> /dev/null
    wait $writer 2> /dev/null
}
for sig in WINCH CONT; do
    slow_run $sig
    check "slow FIFO, SIG$sig: the job goes on (exit 0)" test $rc -eq 0
    check "slow FIFO, SIG$sig: not a byte lost" cmp -s got.prn ref.prn
done
for sig in TERM INT HUP QUIT; do
    slow_run $sig
    check "slow FIFO, SIG$sig: abandoned (exit 1)" test $rc -eq 1
    check "slow FIFO, SIG$sig: through the stop prompt" grep -q 'Printing is STOPPED' out.txt
    check "slow FIFO, SIG$sig: a shorter job ending with CR" \
        test "$(wc -c < got.prn)" -lt "$(wc -c < ref.prn)" -a "$(tail -c 1 got.prn | od -An -tx1 | tr -d ' ')" = 0d
done

# The font through a FIFO, its first glyph and then the rest, a resize in
# between: the whole font is loaded, not the glyph that had come.
mkdir fontfifo && mkfifo fontfifo/ZO-Couri.prf
(exec > fontfifo/ZO-Couri.prf; head -c 96 ZO-Couri.prf; sleep 0.8; tail -c +97 ZO-Couri.prf) &
writer=$!
PIDS+=($writer)
printf '0 1 10 0 1 9999 1 216 216 0 32 0 5 0 1 slow.txt fontfifo ' > KOPRAX.PAR
printf ' ' | KOPRAX_PRN=got.prn "$KOPRAX" slow.txt > out.txt 2>&1 &
pid=$!
PIDS+=($pid)
sleep 0.4
kill -WINCH $pid
wait_until 10 stopped $pid || kill -9 $pid
wait $pid
check "font through a FIFO, SIGWINCH: printed (exit 0)" test $? -eq 0
check "font through a FIFO, SIGWINCH: with the whole font" cmp -s got.prn ref.prn
wait $writer 2> /dev/null
rm -f KOPRAX.PAR

# ---- a FIFO as the text file that nobody writes: one SIGTERM ends it ----
mkfifo nowriter
printf ' ' | KOPRAX_PRN=nw.prn "$KOPRAX" nowriter > out.txt 2>&1 &
pid=$!
PIDS+=($pid)
wait_until 5 grep -q 'Press any key' out.txt
sleep 0.3
check "FIFO without writer: waiting for it" running $pid
kill -TERM $pid
check "FIFO without writer: one SIGTERM ends the run" wait_until 3 stopped $pid
kill -9 $pid 2> /dev/null
wait $pid
check "FIFO without writer: exit 1" test $? -eq 1
check "FIFO without writer: not called missing" eval "! grep -q \"Can't find\" out.txt"
check "FIFO without writer: settings saved" grep -q ' nowriter ' KOPRAX.PAR

# ---- Convert into a FIFO: a resize goes on waiting for the reader, a
# terminating signal ends the wait ----
printf 'x\ty\n' > in.txt
mkfifo zo
printf '%s' "$SETTINGS" > KOPRAX.PAR
printf 'Czo\rq' | "$KOPRAX" > out.txt 2>&1 &
pid=$!
PIDS+=($pid)
wait_until 5 grep -q 'Enter ZOVA-format file name' out.txt
sleep 0.3
kill -WINCH $pid
sleep 0.2
check "Convert into a FIFO, resized: still waiting" running $pid
timeout 5 cat zo > got.zo &
wait_until 5 stopped $pid || kill -9 $pid
wait $pid
check "Convert into a FIFO, resized: exit 0" test $? -eq 0
check "Convert into a FIFO, resized: the reader got it all" test "$(od -An -tx1 got.zo | tr -d ' \n')" = 782020202020790d0a
printf 'Czo\rq' | "$KOPRAX" > out.txt 2>&1 &
pid=$!
PIDS+=($pid)
wait_until 5 grep -q 'Enter ZOVA-format file name' out.txt
sleep 0.3
kill -TERM $pid
check "Convert into a FIFO nobody reads: one SIGTERM ends it" wait_until 3 stopped $pid
kill -9 $pid 2> /dev/null
wait $pid
check "Convert into a FIFO nobody reads: exit 0, as Quit" test $? -eq 0

[ $fails -eq 0 ] || { echo "$fails check(s) failed"; exit 1; }
echo "all checks passed"
