#!/bin/bash
# A real print server: KOPRAX installed into a scratch prefix, a spooler of
# its own (configuration, spool, ports and socket in a scratch directory),
# queues made with KOPRAX's printer descriptions whose socket:// devices are
# small listeners on 127.0.0.1 saving what they receive. Jobs sent with lp
# and over IPP arrive byte for byte as the filter alone makes them; a
# cancelled job ends on a sheet boundary; a bad option is warned about in
# the job's log and the job still prints. Exit 77 (skipped) only where the
# spooler is not installed.
set -u
. "$(dirname "$0")/lib/check.sh"
. "$(dirname "$0")/lib/cupsd.sh"
for prog in cupsd lpadmin lp lpstat cancel ipptool; do
    if ! command -v "$prog" > /dev/null 2>&1 && [ ! -x "/usr/sbin/$prog" ]; then
        echo "skipped: $prog is not installed (Debian packages cups cups-client cups-bsd cups-ipp-utils)"
        exit 77
    fi
done
PATH=$PATH:/usr/sbin
SERVERBIN=$(cups-config --serverbin 2>/dev/null || echo /usr/lib/cups)

e2e_start e2e-cups-server "$1"
CAPTURE=$BUILD/koprax-test-capture
PIDS=()
on_exit() {
    for pid in "${PIDS[@]}"; do kill "$pid" 2> /dev/null; done
    for pid in "${PIDS[@]}"; do wait "$pid" 2> /dev/null; done
}
trap 'exit 1' INT TERM HUP
# The spooler runs its filters as an unprivileged user, who must reach
# the installed filter and fonts.
chmod 755 "$WORK"
cmake --install "$BUILD" --prefix "$WORK/inst" > install.log 2>&1 ||
    { cat install.log; exit 1; }
PPD9=$WORK/inst/share/ppd/koprax/koprax-9pin.ppd
PPD24=$WORK/inst/share/ppd/koprax/koprax-24pin.ppd
FILTER=$WORK/inst/lib/cups/filter/koprax-cups

# The spooler's programs: its own, with koprax-cups among the filters.
mkdir -p sbin/filter cap
for d in backend cgi-bin daemon driver monitor notifier; do
    [ -e "$SERVERBIN/$d" ] && ln -s "$SERVERBIN/$d" "sbin/$d"
done
for f in "$SERVERBIN"/filter/*; do ln -s "$f" sbin/filter/; done
ln -s "$FILTER" sbin/filter/koprax-cups

spooler_files "$WORK/sbin"

# A listener on 127.0.0.1 per queue; PREFIX-N.prn is its N-th job.
listener() {  # listener NAME [BYTES_PER_SECOND]; its port in cap/NAME.port
    "$CAPTURE" listen "cap/$1.port" "cap/$1" "${2:-0}" > /dev/null 2>&1 &
    PIDS+=($!)
    wait_until 5 test -f "cap/$1.port"
}
listener fast
listener slow 300000
FAST=$(cat cap/fast.port)
SLOW=$(cat cap/slow.port)

# The spooler on a free port of 127.0.0.1 and a socket of its own.
if ! spooler_start "$CAPTURE"; then
    echo "FAIL the spooler did not start"
    cat log/cupsd.out; tail -30 log/error_log 2> /dev/null
    exit 1
fi
PIDS+=("$CUPSD")

lpadmin -p dm9 -E -v "socket://127.0.0.1:$FAST" -P "$PPD9" 2> /dev/null
check "queue made with the 9-pin description" sh -c 'lpstat -p dm9 > /dev/null'
lpadmin -p dmslow -E -v "socket://127.0.0.1:$SLOW" -P "$PPD9" 2> /dev/null
lpadmin -p dm24 -E -v "socket://127.0.0.1:$FAST" -P "$PPD24" 2> /dev/null
check "queue made with the 24-pin description" sh -c 'lpstat -p dm24 > /dev/null'

# Waits until the N-th job of listener NAME has arrived whole.
arrived() {  # arrived NAME N
    for i in $(seq 600); do
        [ -f "cap/$1-$2.prn" ] && return 0
        sleep 0.1
    done
    echo "no job $2 at listener $1"
    return 1
}
job_id() { sed -n 's/^request id is \([^ ]*\) .*/\1/p'; }
job_log() { grep -a "\[Job ${1##*-}\]" log/error_log; }
direct() {  # direct OUT COPIES OPTIONS FILE [PPD]: the filter alone, as the spooler runs it
    PPD=${5:-$PPD9} "$FILTER" 1 someone title "$2" "$3" "$4" > "$1" 2> /dev/null
}

# The texts: VISCII with letters on control codes, and plain ASCII.
{
    for i in $(seq 80); do printf 'd\xf2ng %d: Ti\xd5ng Vi\xaat \x02\x05\x06\x14\x19\x1e\r\n' "$i"; done
    printf 'trang cu\xd1i\f\tk\xeat th\xfac\n'
} > viscii.txt
for i in $(seq 100); do printf 'line %d\tof the letter\n' "$i"; done > ascii.txt

n=0
# lp with options, copies and a page range.
id=$(lp -d dm9 -n 2 -P 2-3 -o cpi=10 -o lpi=3 -o koprax-page-numbers=on -o media=A4 ascii.txt | job_id)
n=$((n + 1)); arrived fast $n
direct want.prn 2 "cpi=10 lpi=3 koprax-page-numbers=on media=A4 page-ranges=2-3" ascii.txt
check "lp job = the filter alone" cmp -s want.prn "cap/fast-$n.prn"
# 100 lines at 3 lines per inch on A4 are four pages: pages 2 and 3 twice.
check "lp job has its PAGE: lines" test "$(job_log "$id" | grep -c 'PAGE: ')" -eq 4

# A VISCII file: CUPS takes it for text as it stands.
id=$(lp -d dm9 -o koprax-font=ZO-Palatino viscii.txt | job_id)
n=$((n + 1)); arrived fast $n
direct want.prn 1 "koprax-font=ZO-Palatino" viscii.txt
check "VISCII job = the filter alone" cmp -s want.prn "cap/fast-$n.prn"

# VISCII that the spooler cannot tell from other bytes (letters on control
# bytes in its first kilobyte): from standard input, and by a name that
# says nothing, the spooler calls it application/octet-stream, and it goes
# through the filter all the same.
cp viscii.txt letter.dat
id=$(lp -d dm9 < viscii.txt | job_id)
n=$((n + 1)); arrived fast $n
direct want.prn 1 "" viscii.txt
check "VISCII from standard input = the filter alone" cmp -s want.prn "cap/fast-$n.prn"
check "VISCII from standard input: typed octet-stream" \
    grep -qa "\[Job ${id##*-}\] File of type application/octet-stream queued" log/error_log
id=$(lp -d dm9 letter.dat | job_id)
n=$((n + 1)); arrived fast $n
check "VISCII by a name without .txt = the filter alone" cmp -s want.prn "cap/fast-$n.prn"

# A document that is plainly not text is refused with a message in the
# job's state, and the printer gets nothing: the next job is the next to
# arrive.
printf 'blob\0\1\2\3 of data\n' > blob.dat
id=$(lp -d dm9 blob.dat | job_id)
# The job stops once its filter has failed.
failed_by_filter() { lpstat -l -o dm9 | grep -A2 "^$id " | grep -q 'job-completed-with-errors'; }
wait_until 30 failed_by_filter
check "not text: the job's log says so" grep -qa \
    "^E .*\[Job ${id##*-}\] the document is not text (it holds NUL bytes); nothing printed" log/error_log
check "not text: the job's state says so" \
    sh -c "lpstat -l -o dm9 | grep -A1 '^$id ' | grep -q 'Status: the document is not text (it holds NUL bytes); nothing printed'" ||
    lpstat -l -o dm9
cancel "$id" 2> /dev/null
id=$(lp -d dm9 ascii.txt | job_id)
n=$((n + 1)); arrived fast $n
direct want.prn 1 "" ascii.txt
check "not text: nothing printed" cmp -s want.prn "cap/fast-$n.prn"

# Pages beyond the document: the job is done, and its state tells why
# nothing came out.
id=$(lp -d dm9 -P 9999- ascii.txt | job_id)
completed() { lpstat -W completed -o dm9 | grep -q "^$id "; }
wait_until 10 completed
check "pages beyond the document: told in the job's state" \
    sh -c "lpstat -W completed -l -o dm9 | grep -A1 '^$id ' | grep -q 'Status: the document has 2 pages, none of them in page-ranges; nothing printed'"

# The same text in UTF-8 (CUPS's own code for text) prints the same letters,
# here on the 24-pin queue.
iconv -f VISCII -t UTF-8 viscii.txt > utf8.txt
id=$(lp -d dm24 -o koprax-font=ZO-Palatino utf8.txt | job_id)
n=$((n + 1)); arrived fast $n
direct want.prn 1 "koprax-font=ZO-Palatino" viscii.txt "$PPD24"
check "UTF-8 job on 24 pins = the VISCII text by the filter alone" cmp -s want.prn "cap/fast-$n.prn"
check "the 24-pin queue sends ESC * 40 lines" grep -qaF $'\x1b*(' "cap/fast-$n.prn"

# From a network client: lp to the server's address, and IPP by hand.
id=$(lp -h "127.0.0.1:$PORT" -d dm9 -o page-left=0 ascii.txt | job_id)
n=$((n + 1)); arrived fast $n
direct want.prn 1 "page-left=0" ascii.txt
check "network lp job = the filter alone" cmp -s want.prn "cap/fast-$n.prn"
cat > print.test <<'EOF'
{
    NAME "A text file from a network client"
    OPERATION Print-Job
    GROUP operation-attributes-tag
    ATTR charset attributes-charset utf-8
    ATTR naturalLanguage attributes-natural-language en
    ATTR uri printer-uri $uri
    ATTR name requesting-user-name $user
    ATTR mimeMediaType document-format text/plain
    GROUP job-attributes-tag
    ATTR keyword media na_legal_8.5x14in
    ATTR integer cpi 10
    ATTR integer koprax-tab-width 8
    FILE $filename
    STATUS successful-ok
}
EOF
ipptool -f ascii.txt "ipp://127.0.0.1:$PORT/printers/dm9" print.test > ipp.log 2>&1
check "IPP job accepted" test $? -eq 0
n=$((n + 1)); arrived fast $n
direct want.prn 1 "media=Legal cpi=10 koprax-tab-width=8" ascii.txt
check "IPP job = the filter alone" cmp -s want.prn "cap/fast-$n.prn"

# A bad option: warned about in the job's log, the job printed with the
# nearest valid value.
id=$(lp -d dm9 -o document-format=text/plain -o cpi=15 ascii.txt | job_id)
n=$((n + 1)); arrived fast $n
direct want.prn 1 "cpi=12" ascii.txt
check "bad option: printed" cmp -s want.prn "cap/fast-$n.prn"
check "bad option: warned in the job's log" \
    sh -c "grep -qa '^W .*\[Job ${id##*-}\] cpi=15: this printer prints 10 or 12 characters per inch; 12 used' log/error_log"

# A raw job (koprax's own stream, as KOPRAX_PRN=lp:QUEUE sends it) passes
# through the queue untouched.
direct raw.prn 1 "cpi=10" ascii.txt
id=$(lp -d dm9 -o raw raw.prn | job_id)
n=$((n + 1)); arrived fast $n
check "raw job arrives as sent" cmp -s raw.prn "cap/fast-$n.prn"
id=$(lp -d dm9 -o document-format=application/vnd.cups-raw raw.prn | job_id)
n=$((n + 1)); arrived fast $n
check "raw job by its type arrives as sent" cmp -s raw.prn "cap/fast-$n.prn"

# A long job cancelled while it prints: the stream ends on a sheet
# boundary, cut short of the whole job.
for i in $(seq 3000); do printf 'line %d of a long job\n' "$i"; done > long.txt
id=$(lp -d dmslow long.txt | job_id)
under_way() { [ -f cap/slow-1.part ] && [ "$(wc -c < cap/slow-1.part)" -gt 400000 ]; }
wait_until 20 under_way
cancel "$id"
arrived slow 1
feed=$("$CAPTURE" feeds cap/slow-1.prn | sed 's/feed //')
direct want.prn 1 "" long.txt
check "cancelled job: well formed" test -n "$feed"
check "cancelled job ends on a sheet boundary" test $((${feed:-1} % 2376)) -eq 0
check "cancelled job cut short" test "$(wc -c < cap/slow-1.prn)" -lt "$(wc -c < want.prn)"
check "cancelled job: as the whole job up to the stop" \
    cmp -s -n $(($(wc -c < cap/slow-1.prn) - 40)) cap/slow-1.prn want.prn
check "cancelled job: the filter exited 0" \
    sh -c "grep -qa '\[Job ${id##*-}\].*koprax-cups) exited with no errors' log/error_log"

if [ "$fails" -ne 0 ]; then
    echo "$fails check(s) failed"
    tail -40 log/error_log | grep -av '^D' || true
    exit 1
fi
echo "all checks passed"
