#!/bin/bash
# koprax-printer-app as a real server on 127.0.0.1: its own spool, state
# and home in a scratch directory, printers whose devices are file: URIs
# (a directory, one stream per job; a terminal read slowly for the cancel).
# The IPP conformance suites of ipptool pass; PWG and Apple raster pages
# and a JPEG print as bit images that obey the head's neighbour rule, move
# the paper exactly one sheet and preview as the picture; text jobs are the
# filter's stream for the same options; jobs sent at once are each printed
# once; a raster or text job cancelled on a slow printer ends on a whole
# command with its sheet fed out; the web interface shows the printer. Exit 77 (skipped) only where ipptool is not installed.
set -u
. "$(dirname "$0")/lib/check.sh"
BUILD=$(cd "$1" && pwd)
SRC=$(cd "$2" && pwd)
APP=$BUILD/koprax-printer-app
PREVIEW=$BUILD/koprax-preview
PY=/usr/bin/python3
PAGES=$SRC/tests/e2e/lib/escp_pages.py
if ! command -v ipptool > /dev/null 2>&1; then
    echo "skipped: ipptool is not installed (Debian package cups-ipp-utils)"
    exit 77
fi

WORK=$(mktemp -d /tmp/koprax-e2e-printer-app-XXXXXX)
PIDS=()
SERVER=
stop_all() {
    [ -n "$SERVER" ] && kill "$SERVER" 2> /dev/null && wait "$SERVER" 2> /dev/null
    for pid in "${PIDS[@]}"; do kill "$pid" 2> /dev/null; done
    for pid in "${PIDS[@]}"; do wait "$pid" 2> /dev/null; done
    [ -n "${KOPRAX_KEEP:-}" ] || rm -rf "$WORK"
}
trap stop_all EXIT
trap 'exit 1' INT TERM HUP
cd "$WORK"
mkdir -p home spool tmp out9 out24
# The framework keeps a root server's socket and state in the system's
# directories; as root the server and its sub-commands run as an
# unprivileged user instead, so that they stay in this directory (the
# socket in TMPDIR, the state under HOME).
AS=()
if [ "$(id -u)" -eq 0 ]; then
    AS=(setpriv --reuid=65534 --regid=65534 --clear-groups)
    chmod -R 777 "$WORK"
fi
export HOME=$WORK/home TMPDIR=$WORK/tmp
# The framework's main loop keeps a sub-command's -o options to its end,
# which LeakSanitizer reports in a sanitizer build: the framework's, not
# KOPRAX's.
printf 'leak:cupsAddOption\n' > lsan.supp
export LSAN_OPTIONS=suppressions=$WORK/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}
app() { "${AS[@]}" "$APP" "$@"; }

PORT=$($PY -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
app server -o server-port="$PORT" -o spool-directory="$WORK/spool" -o log-file="$WORK/server.log" \
    -o log-level=debug -o listen-hostname=127.0.0.1 > server.out 2>&1 &
SERVER=$!
listening() { $PY -c "import socket; socket.create_connection(('127.0.0.1', $PORT), 1)"; }
if ! wait_until 30 listening; then
    echo "FAIL the server does not answer"; cat server.out; tail -20 server.log; exit 1
fi
check "a 9-pin printer is added" app add -d dm9 -v "file://$WORK/out9" -m koprax_9pin
check "a 24-pin printer is added" app add -d dm24 -v "file://$WORK/out24" -m koprax_24pin
check "an unknown driver is refused" bash -c "! ${AS[*]} $APP add -d bad -v file://$WORK/out9 -m koprax_7pin 2> /dev/null"

# The pictures: a letter page at each head's resolution as PWG raster, and
# the middle of it as a JPEG.
$PY "$PAGES" picture-page 240 216 page9.pgm && "$BUILD/koprax-test-pwg" page9.pgm page9.pwg 240 216 na_letter_8.5x11in
$PY "$PAGES" picture-page 360 180 page24.pgm && "$BUILD/koprax-test-pwg" page24.pgm page24.pwg 360 180 na_letter_8.5x11in
$PY "$PAGES" picture-jpeg picture.jpg
$PY "$PAGES" expect-page expect-page.png
$PY "$PAGES" expect-jpeg picture.jpg expect-jpeg.png
chmod 666 ./*.pwg picture.jpg

# The conformance suites, each job the picture. ipptool reads every FILE a
# test file names, even in a group it skips, from beside the test file:
# the suites are copied here, beside their sample files. The grey pages
# (sgray_8, the one raster type the printers take) are made at every
# resolution the suite names; the other types' files are left empty, as
# their groups are skipped by the printer's own pwg-raster-document-type-
# supported, and so are the PDF and PostScript, skipped by
# document-format-supported. The JPEGs are the picture.
mkdir -p suite
cp /usr/share/cups/ipptool/ipp-1.1.test /usr/share/cups/ipptool/ipp-2.0.test \
    /usr/share/cups/ipptool/ipp-everywhere.test suite/
sed -n 's/^[[:space:]]*FILE \([^$][^[:space:]]*\).*/\1/p' suite/*.test | sort -u > suite/files
while read -r f; do
    mkdir -p "suite/$(dirname "$f")"
    case $f in
    */sgray-8/*-4x6-sgray-8-*dpi.pwg) media=na_index-4x6_4x6in ;;
    */sgray-8/*-a4-sgray-8-*dpi.pwg) media=iso_a4_210x297mm ;;
    */sgray-8/*-letter-sgray-8-*dpi.pwg) media=na_letter_8.5x11in ;;
    *) media= ;;
    esac
    if [ -n "$media" ]; then
        dpi=${f##*-}; dpi=${dpi%dpi.pwg}
        "$BUILD/koprax-test-pwg" - "suite/$f" "$dpi" "$dpi" "$media"
    else
        : > "suite/$f"
    fi
done < suite/files
cp picture.jpg suite/color.jpg
cp picture.jpg suite/gray.jpg
chmod -R a+rX suite
# suite PRINTER TEST: ipptool's test file against the printer; every group
# passes, or is skipped for the printer's own attributes (never for a
# missing file); its report shown when it fails.
suite() {
    ipptool -t -f "$WORK/picture.jpg" "ipp://127.0.0.1:$PORT/ipp/print/$1" "$WORK/suite/$2" \
        > "$1-$2.out" 2>&1 &&
        ! grep -qE "cannot be read|\[FAIL\]" "$1-$2.out" &&
        grep -q "\[PASS\]" "$1-$2.out" ||
        { grep -E -B2 -A12 "FAIL|cannot be read" "$1-$2.out" | head -60; return 1; }
}
check "ipptool ipp-everywhere.test passes" suite dm9 ipp-everywhere.test
check "ipptool ipp-2.0.test passes" suite dm9 ipp-2.0.test
check "ipptool ipp-everywhere.test passes on 24 pins" suite dm24 ipp-everywhere.test

# job_done PRINTER NAME: the job's stream is in the printer's directory and
# the printer has no job left to do.
job_done() {
    [ -s "$WORK/out${1#dm}/$2.prn" ] && ! app jobs -d "$1" 2> /dev/null | grep -qE "pending|processing"
}
# print_page PRINTER PINS FILE RESOLUTION: the job, its stream checked and
# previewed, the preview compared with the page it should be.
print_page() {
    local printer=$1 pins=$2 file=$3 res=$4 expect=$5 sheet
    sheet=$((pins == 9 ? 2376 : 1980))
    rm -f "$WORK/out$pins/$file.prn"
    app submit -d "$printer" ${res:+-o printer-resolution=$res} "$WORK/$file" > /dev/null
    check "$file on $pins pins is printed" wait_until 60 job_done "$printer" "$file"
    local prn=$WORK/out$pins/$file.prn
    check "$file on $pins pins: whole commands, the neighbour rule, one sheet" \
        $PY "$PAGES" check "$prn" "$pins" "$sheet"
    "$PREVIEW" --dpi 72 --paper letter --head "$pins" "$prn" "prev-$pins-$file" 2> /dev/null
    check "$file on $pins pins previews as the picture" \
        $PY "$PAGES" correlate "prev-$pins-$file-1.png" "$expect" 0.85
}
print_page dm9 9 page9.pwg 240x216dpi expect-page.png
print_page dm24 24 page24.pwg 360x180dpi expect-page.png
print_page dm9 9 picture.jpg "" expect-jpeg.png
print_page dm24 24 picture.jpg "" expect-jpeg.png
# A picture whose file gives its resolution prints at its own size where it
# fits (print-scaling auto, the default), and so does one asked for at its
# own size (print-scaling none: 200 pixels an inch where the file says
# nothing), on the head's unequal dots.
$PY "$PAGES" black own.jpg 100 200 100
$PY "$PAGES" black own.png 150 300 150
$PY "$PAGES" black plain.jpg 200 400 0
chmod 666 own.jpg own.png plain.jpg
own_size() {
    local printer=$1 pins=$2 file=$3; shift 3
    rm -f "$WORK/out$pins/$file.prn"
    app submit -d "$printer" "$@" "$WORK/$file" > /dev/null &&
        wait_until 60 job_done "$printer" "$file" &&
        "$PREVIEW" --dpi 100 --paper letter --head "$pins" "$WORK/out$pins/$file.prn" \
            "own-$pins-$file" 2> /dev/null &&
        $PY "$PAGES" ink-size "own-$pins-$file-1.png" 100 1 2
}
check "a JPEG of 100 pixels an inch prints at its size on 9 pins" own_size dm9 9 own.jpg
check "a JPEG of 100 pixels an inch prints at its size on 24 pins" own_size dm24 24 own.jpg
check "a PNG of 150 pixels an inch prints at its size" own_size dm9 9 own.png
check "print-scaling=none prints at 200 pixels an inch on 9 pins" own_size dm9 9 plain.jpg -o print-scaling=none
check "print-scaling=none prints at 200 pixels an inch on 24 pins" own_size dm24 24 plain.jpg -o print-scaling=none
# The draft resolutions: ESC L on 9 pins, ESC * 39 on 24.
$PY "$PAGES" picture-page 120 72 draft9.pgm && "$BUILD/koprax-test-pwg" draft9.pgm draft9.pwg 120 72 na_letter_8.5x11in
$PY "$PAGES" picture-page 180 180 draft24.pgm && "$BUILD/koprax-test-pwg" draft24.pgm draft24.pwg 180 180 na_letter_8.5x11in
# Square pixels, as a phone's Apple raster has them: sampled onto the
# head's dots, the page keeps its proportions.
$PY "$PAGES" picture-page 240 240 square9.pgm && "$BUILD/koprax-test-pwg" square9.pgm square9.pwg 240 240 na_letter_8.5x11in
$PY "$PAGES" picture-page 180 180 square24.pgm && "$BUILD/koprax-test-pwg" square24.pgm square24.pwg 180 180 na_letter_8.5x11in
# The same pages as Apple raster, as phones send it.
"$BUILD/koprax-test-pwg" square9.pgm square9.urf 240 240 na_letter_8.5x11in
"$BUILD/koprax-test-pwg" square24.pgm square24.urf 180 180 na_letter_8.5x11in
chmod 666 ./*.pwg ./*.urf
print_page dm9 9 draft9.pwg 120x72dpi expect-page.png
print_page dm24 24 draft24.pwg 180x180dpi expect-page.png
print_page dm9 9 square9.pwg "" expect-page.png
print_page dm24 24 square24.pwg "" expect-page.png
print_page dm9 9 square9.urf "" expect-page.png
print_page dm24 24 square24.urf "" expect-page.png

# Text: the stream is the filter's for the same options, UTF-8 and VISCII,
# on both heads (the filter with no printer description starts from the
# same settings as the printers' defaults).
iconv -f VISCII -t UTF-8 "$SRC/samples/sample.txt" > utf8.txt
cp "$SRC/samples/sample.txt" viscii.txt
chmod 666 utf8.txt viscii.txt
text_job() {
    local printer=$1 pins=$2 file=$3; shift 3
    local opts=() o
    for o in "$@"; do opts+=(-o "$o"); done
    rm -f "$WORK/out$pins/$file.prn"
    app submit -d "$printer" "${opts[@]}" "$WORK/$file" > /dev/null &&
        wait_until 60 job_done "$printer" "$file" &&
        KOPRAX_HEAD=$pins KOPRAX_CHARSET=${CHARSET:-} "$BUILD/koprax-cups" 1 user title 1 "$*" \
            "$WORK/$file" > "filter-$pins-$file.prn" 2> /dev/null &&
        cmp "filter-$pins-$file.prn" "$WORK/out$pins/$file.prn"
}
check "UTF-8 text on 9 pins is the filter's stream" text_job dm9 9 utf8.txt cpi=10 koprax-page-numbers=true koprax-first-page-number=7
check "VISCII text on 9 pins is the filter's stream" text_job dm9 9 viscii.txt
check "UTF-8 text on 24 pins is the filter's stream" text_job dm24 24 utf8.txt lpi=4 page-left=36 media=iso_a4_210x297mm
check "VISCII text on 24 pins is the filter's stream" text_job dm24 24 viscii.txt koprax-font=ZO-Palatino page-top=36
cp utf8.txt forced.txt
check "a text code named by the job is taken" env CHARSET=viscii bash -c "$(declare -f text_job job_done app wait_until); AS=(${AS[*]}); APP=$APP BUILD=$BUILD WORK=$WORK; text_job dm9 9 forced.txt koprax-charset=viscii koprax-tab-width=8"
# The text's notes (a character with no VISCII form) go to the job's log.
{ head -n 5 utf8.txt; printf 'Gi\xc3\xa1: 5 \xe2\x82\xac\n'; } > euro.txt
chmod 666 euro.txt
check "a text job's notes are in its log" bash -c "$(declare -f text_job job_done app wait_until); AS=(${AS[*]}); APP=$APP BUILD=$BUILD WORK=$WORK; text_job dm9 9 euro.txt &&
    grep -q '^W .*\[Job [0-9]*\] 1 character with no VISCII form printed as ?\.' $WORK/server.log"

# A device that writes nothing: the framework's file: device leaves a FIFO
# unopened. A job smaller than the device's buffer is never written, and
# must end aborted, not completed.
mkfifo dead.fifo
chmod 666 dead.fifo
app add -d dead -v "file://$WORK/dead.fifo" -m koprax_9pin
head -n 30 utf8.txt > small.txt
chmod 666 small.txt
app submit -d dead "$WORK/small.txt" > /dev/null
ended() { ! app jobs -d dead 2> /dev/null | grep -qE "pending|processing"; }
check "the job to a device that writes nothing ends" wait_until 60 ended
ipptool -c "ipp://127.0.0.1:$PORT/ipp/print/dead" get-completed-jobs.test > dead.csv 2>&1
check "a text job the device did not write is aborted, not completed" \
    bash -c "grep -q ',aborted,' dead.csv && ! grep -q ',completed,' dead.csv"
check "the job's log says the device did not write it" grep -q "The device wrote 0 of" server.log

# Jobs that come while others end: six clients send ten pictures each. The
# framework then starts some jobs' threads twice; each job is still
# printed once and every one ends completed (before, the printer stuck
# with jobs left pending, or a job printed twice).
mkdir -p outbusy && chmod 777 outbusy
app add -d busy -v "file://$WORK/outbusy" -m koprax_9pin
for client in 1 2 3 4 5 6; do
    for n in 1 2 3 4 5 6 7 8 9 10; do
        ipptool -d filetype=image/jpeg -f "$WORK/picture.jpg" "ipp://127.0.0.1:$PORT/ipp/print/busy" \
            print-job.test > /dev/null 2>&1
    done &
    PIDS+=($!)
done
wait "${PIDS[@]: -6}"
busy_ended() { ! app jobs -d busy 2> /dev/null | grep -qE "pending|processing"; }
wait_until 60 busy_ended
cat > impressions.test << 'EOF'
{
	OPERATION Get-Jobs
	GROUP operation-attributes-tag
	ATTR charset attributes-charset utf-8
	ATTR naturalLanguage attributes-natural-language en
	ATTR uri printer-uri $uri
	ATTR keyword which-jobs all
	ATTR keyword requested-attributes job-id,job-state,job-impressions-completed
	STATUS successful-ok
	DISPLAY job-id
	DISPLAY job-state
	DISPLAY job-impressions-completed
}
EOF
ipptool -c "ipp://127.0.0.1:$PORT/ipp/print/busy" impressions.test > busy.csv 2>&1
printed_once() {
    [ "$(grep -c '^[0-9]*,completed,1$' busy.csv)" -eq 60 ] && [ "$(grep -c '^[0-9]' busy.csv)" -eq 60 ] ||
        { grep -v ',completed,1$' busy.csv | head -20; return 1; }
}
check "60 jobs sent at once all end completed, each printed once" printed_once

# The web interface shows the printers.
web() { $PY -c "import urllib.request,sys; sys.stdout.write(urllib.request.urlopen('http://127.0.0.1:$PORT$1', timeout=10).read().decode())"; }
check "the web interface answers" bash -c "$(declare -f web); PORT=$PORT PY=$PY; web / | grep -q dm9"
check "the printer's page shows it" bash -c "$(declare -f web); PORT=$PORT PY=$PY; web /dm24 | grep -q 'KOPRAX 24-pin'"

# Cancel on a slow printer: its device is a terminal in raw mode (a
# character device, as a serial printer's is) whose other side takes 4 KiB
# a second; it ends when the printer closes it. slow_printer NAME: the
# reader, its stream in NAME.prn, its pid in READER, the printer added.
slow_printer() {
    $PY -c "
import os, sys, time, tty
master, slave = os.openpty()
tty.setraw(slave)
name = os.ttyname(slave)
os.chmod(name, 0o666)
open('$1.name', 'w').write(name)
with open('$1.prn', 'wb') as out:
    got = 0
    while True:
        try:
            b = os.read(master, 1024)
        except OSError:
            break   # every writer is gone
        out.write(b); out.flush(); got += len(b)
        if slave is not None and got > 0:
            os.close(slave)   # from now on the printer's end alone keeps it open
            slave = None
        time.sleep(0.25)
" &
    READER=$!
    PIDS+=("$READER")
    wait_until 10 test -s "$1.name"
    app add -d "$1" -v "file://$(cat "$1.name")" -m koprax_9pin
}
started() { [ "$(stat -c %s "$1.prn" 2> /dev/null || echo 0)" -gt 8192 ]; }
slow_printer slow
# PWG raster prints as it arrives: the client waits for the job.
app submit -d slow -o printer-resolution=240x216dpi "$WORK/page9.pwg" > /dev/null &
PIDS+=("$!")
check "the slow printer starts" wait_until 30 started slow
check "the slow printer's job is cancelled" app cancel -d slow -a
check "the cancelled job's stream ends" wait_until 120 stopped "$READER"
check "the cancelled job ended on a whole command, its sheet fed out" \
    $PY "$PAGES" check slow.prn 9 2376
full=$(stat -c %s "$WORK/out9/page9.pwg.prn")
check "the cancelled job stopped early" test "$(stat -c %s slow.prn)" -lt "$full"

# The same for a text job of several sheets, drawn by the print engine.
slow_printer slowtext
for n in $(seq 300); do printf 'd\xc3\xb2ng %d: Ti\xe1\xba\xbfng Vi\xe1\xbb\x87t\n' "$n"; done > long.txt
chmod 666 long.txt
app submit -d slowtext "$WORK/long.txt" > /dev/null
check "the slow printer starts a text job" wait_until 30 started slowtext
check "the slow printer's text job is cancelled" app cancel -d slowtext -a
check "the cancelled text job's stream ends" wait_until 120 stopped "$READER"
text_sheets() {
    local feed
    feed=$("$BUILD/koprax-test-capture" feeds slowtext.prn | sed 's/feed //') &&
        [ "$feed" -gt 0 ] && [ $((feed % 2376)) -eq 0 ] && [ $((feed / 2376)) -lt 5 ]
}
check "the cancelled text job ended on a whole command, on a sheet's end, early" text_sheets

# The framework's shutdown may close the connection before it answers (and
# then says it failed): what counts is that the server ends.
app shutdown > /dev/null 2>&1
check "the server ends on shutdown" wait_until 30 stopped "$SERVER"
SERVER=
[ "$fails" -eq 0 ] || { echo "--- server log (end)"; tail -40 "$WORK/server.log"; }
exit $((fails > 0))
