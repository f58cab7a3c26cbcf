#!/bin/bash
# The print server filter run as the spooler runs it: for a table of option
# sets its stream is byte for byte what koprax prints with the KOPRAX.PAR
# that says the same; warnings, PAGE: lines, copies, page ranges, the
# printer description's defaults, and a stop by SIGTERM that finishes the
# sheet.
set -u
. "$(dirname "$0")/lib/check.sh"
e2e_start e2e-cups-filter "$1"
FILTER=$BUILD/koprax-cups
CAPTURE=$BUILD/koprax-test-capture

# Four sheets at the initial settings: VISCII letters, tabs, a line longer
# than 160 glyphs, a form feed, and CR LF line ends.
{
    for i in $(seq 70); do printf 'd\xf2ng %d\tTi\xd5ng Vi\xaat\r\n' "$i"; done
    printf '%0200d\n' 7
    printf 'trang m\xe0i\f'
    for i in $(seq 60); do printf '\t\tline %d\n' "$i"; done
} > doc.txt

# What koprax prints for doc.txt with this KOPRAX.PAR.
koprax_prints() {  # koprax_prints OUT PAR-FIELDS...
    local out=$1; shift
    printf '%s' "$*" > KOPRAX.PAR
    rm -f "$out"
    printf ' ' | KOPRAX_PRN="$out" "$KOPRAX" doc.txt > /dev/null 2>&1
}
filter_prints() {  # filter_prints OUT OPTIONS [COPIES]
    "$FILTER" 42 someone "a title" "${3:-1}" "$2" doc.txt > "$1" 2> "$1.err"
}
pages_of() { grep -c '^PAGE: ' "$1.err"; }
# cancel_after FILE BYTES: once the printer has more than BYTES in FILE,
# SIGTERM to the filter $filter, as the spooler cancels a job.
holds_more() { [ -f "$1" ] && [ "$(wc -c < "$1")" -gt "$2" ]; }
cancel_after() {
    wait_until 10 holds_more "$1" "$2"
    kill -TERM "$filter"
}
sheets_of() {  # the sheets of a stream on paper of $2 units
    local feed
    feed=$("$CAPTURE" feeds "$1" | sed 's/feed //')
    [ $((feed % $2)) -eq 0 ] && echo $((feed / $2))
}

# The 200-glyph line runs past the print width, which the job tells.
OVERWIDE='^WARNING: 1 line ran past the print width.$'

# options | KOPRAX.PAR that says the same
D=". "
while IFS='|' read -r opts par; do
    koprax_prints k.prn $par
    filter_prints c.prn "$opts"
    check "filter = koprax: '$opts'" cmp -s k.prn c.prn
    check "no option warning: '$opts'" test -z "$(grep -v '^PAGE: ' c.prn.err | grep -v "$OVERWIDE")"
done <<EOF
|0 1 10 0 1 9999 1 216 216 0 32 0 5 0 1 doc.txt . 
cpi=10 lpi=3 media=A4 page-top=36 page-bottom=108 page-left=0|0 0 0 3 1 9999 1 108 324 0 32 1 5 0 1 doc.txt . 
koprax-font=ZO-Palatino koprax-page-numbers=on koprax-page-number-column=50 koprax-first-page-number=7 koprax-tab-width=8|2 1 10 0 7 9999 7 216 216 1 50 0 8 0 1 doc.txt . 
PageSize=Custom.612x720 lpi=5.02 koprax-font=ZO-Chancery|1 1 10 1 1 9999 1 216 216 0 32 4 5 0 2160 doc.txt . 
media=Legal lpi=2.5 page-left=36 koprax-tab-width=0|0 1 5 4 1 9999 1 216 216 0 32 2 0 0 1 doc.txt . 
page-ranges=2-3|0 1 10 0 2 3 1 216 216 0 32 0 5 0 1 doc.txt . 
page-ranges=2- koprax-first-page-number=5 koprax-page-numbers=on|0 1 10 0 6 9999 5 216 216 1 32 0 5 0 1 doc.txt . 
EOF

# The 24-pin head, from the 24-pin description or from KOPRAX_HEAD.
koprax_prints k.prn 2 1 10 1 1 9999 1 216 216 1 32 1 5 0 1 doc.txt .
mv k.prn k9.prn
KOPRAX_HEAD=24 koprax_prints k.prn 2 1 10 1 1 9999 1 216 216 1 32 1 5 0 1 doc.txt .
PPD=$BUILD/ppd/koprax-24pin.ppd filter_prints c.prn "koprax-font=ZO-Palatino lpi=5 media=A4 koprax-page-numbers=on"
check "24-pin description = koprax with KOPRAX_HEAD=24" cmp -s k.prn c.prn
check "24 pins differ from 9" test "$(cmp -s k.prn k9.prn; echo $?)" = 1
KOPRAX_HEAD=24 filter_prints c.prn "koprax-font=ZO-Palatino lpi=5 media=A4 koprax-page-numbers=on"
check "KOPRAX_HEAD=24 without a description" cmp -s k.prn c.prn
PPD=$BUILD/ppd/koprax-9pin.ppd KOPRAX_HEAD=24 filter_prints c.prn "koprax-font=ZO-Palatino lpi=5 media=A4 koprax-page-numbers=on"
check "the description's head over KOPRAX_HEAD" cmp -s k9.prn c.prn

# Out of range: the nearest valid values, each with its warning.
koprax_prints k.prn 0 1 0 0 1 9999 1 216 216 0 32 0 5 0 1 doc.txt .
filter_prints c.prn "cpi=15 page-left=-5 lpi=7"
check "nearest values = koprax" cmp -s k.prn c.prn
check "three warnings" test "$(grep -c '^WARNING: .*=' c.prn.err)" -eq 3
check "warning names the value used" grep -q '^WARNING: page-left=-5 is out of range; 0 points used$' c.prn.err
# An offset that leaves no room for a character on the line is refused.
koprax_prints k.prn 0 1 10 0 1 9999 1 216 216 0 32 0 5 0 1 doc.txt .
filter_prints c.prn "page-left=684"
check "no room on the line: the offset kept" cmp -s k.prn c.prn
check "no room on the line: warned" grep -q '^WARNING: page-left=684 leaves no room for a character on the line; 72 points kept$' c.prn.err

# A job's font file comes from the server's font directories only: the
# administrator's (KopraxFontPath of the description) and KOPRAX's own.
mkdir fonts other
head -c 24576 /dev/zero | tr '\0' '\125' > fonts/MYFONT.prf
head -c 24576 /dev/zero | tr '\0' '\252' > other/SECRET.prf
ln -s ../other/SECRET.prf fonts/LINK.prf
sed "s|^\*KopraxHead:.*|&\n*KopraxFontPath: \"$WORK/none:$WORK/fonts\"|" \
    "$BUILD/ppd/koprax-9pin.ppd" > fonts.ppd
koprax_prints k.prn 3 1 10 0 1 9999 1 216 216 0 32 0 5 0 1 doc.txt "$WORK/fonts" MYFONT
for font in "$WORK/fonts/MYFONT.prf" myfont.prf "$WORK/other/../fonts/MYFONT.prf"; do
    PPD=fonts.ppd filter_prints c.prn "koprax-font=$font"
    check "font $font = koprax" cmp -s k.prn c.prn
    check "font $font: no warning" test -z "$(grep koprax-font c.prn.err)"
done
koprax_prints k.prn 2 1 10 0 1 9999 1 216 216 0 32 0 5 0 1 doc.txt .
PPD=fonts.ppd filter_prints c.prn "koprax-font=ZO-Palat.prf"
check "a bundled font by its file name" cmp -s k.prn c.prn
koprax_prints k.prn 0 1 10 0 1 9999 1 216 216 0 32 0 5 0 1 doc.txt .
for font in "$WORK/other/SECRET.prf" "$WORK/fonts/../other/SECRET.prf" "$WORK/fonts/LINK.prf" \
            LINK.prf SECRET.prf "$WORK/fonts/NOFONT.prf" /etc/passwd; do
    PPD=fonts.ppd filter_prints c.prn "koprax-font=$font"
    check "refused font $font: the description's font" cmp -s k.prn c.prn
    check "refused font $font: warned" grep -q "^WARNING: koprax-font=.*; ZO-Courier kept\$" c.prn.err
done
# Without the administrator's list only KOPRAX's own fonts.
filter_prints c.prn "koprax-font=$WORK/fonts/MYFONT.prf"
check "no font directories: refused" cmp -s k.prn c.prn
# The description's own default is the administrator's: a name is looked
# up in the font directories, and taken as it stands when it is not there.
sed "s|^\*Defaultkoprax-font:.*|*Defaultkoprax-font: MYFONT.prf|" fonts.ppd > default.ppd
koprax_prints k.prn 3 1 10 0 1 9999 1 216 216 0 32 0 5 0 1 doc.txt "$WORK/fonts" MYFONT
PPD=default.ppd filter_prints c.prn ""
check "the description's default font file" cmp -s k.prn c.prn
sed "s|^\*Defaultkoprax-font:.*|*Defaultkoprax-font: NOFONT.prf|" fonts.ppd > default.ppd
PPD=default.ppd filter_prints c.prn ""
koprax_prints k.prn 0 1 10 0 1 9999 1 216 216 0 32 0 5 0 1 doc.txt .
check "missing font: the first bundled one" cmp -s k.prn c.prn
check "missing font: warned" grep -q '^WARNING: font file NOFONT.prf not found; ZO-Courier used$' c.prn.err
# Names in messages as they were given, backslashes and all.
sed 's|^\*Defaultkoprax-font:.*|*Defaultkoprax-font: NO\\FONT.prf|' fonts.ppd > default.ppd
PPD=default.ppd filter_prints c.prn ""
check "missing font: named as given" grep -q '^WARNING: font file NO\\FONT.prf not found; ZO-Courier used$' c.prn.err
filter_prints c.prn 'koprax-font=a\\b.prf'
check "a refused name: named as given" grep -q '^WARNING: koprax-font=a\\b.prf is neither' c.prn.err

# The filter's current directory (the spooler's) is none of its font
# directories: a ZO-Couri.prf there, by any letter case, is not used.
mkdir cwd
cp fonts/MYFONT.prf cwd/ZO-Couri.prf
ln -s ZO-Couri.prf cwd/zo-couri.prf
koprax_prints k.prn 0 1 10 0 1 9999 1 216 216 0 32 0 5 0 1 doc.txt .
for font in "" koprax-font=ZO-Courier koprax-font=ZO-Couri.prf; do
    (cd cwd && "$FILTER" 42 someone title 1 "$font" "$WORK/doc.txt" > "$WORK/c.prn" 2> /dev/null)
    check "a font in the current directory is not used: '$font'" cmp -s k.prn c.prn
done
sed 's|^\*Defaultkoprax-font:.*|*Defaultkoprax-font: zo-couri.prf|' "$BUILD/ppd/koprax-9pin.ppd" > cwd.ppd
(cd cwd && PPD=$WORK/cwd.ppd "$FILTER" 42 someone title 1 "" "$WORK/doc.txt" > "$WORK/c.prn" 2> /dev/null)
check "the description's font name is not looked for in the current directory" cmp -s k.prn c.prn

# Fonts at any path the system allows: the filter and its bundled fonts
# installed deep down, and an administrator's font directory deep too (as
# deep as a line of a printer description can name).
deep=$WORK$(printf '/a-directory-of-forty-characters-in-name%.0s' 1 2 3 4 5)
admin=$WORK$(printf '/a-directory-of-forty-characters-in-name%.0s' 1 2 3 4)/admin
mkdir -p "$deep/fonts" "$admin"
cp "$FILTER" "$deep/"
cp "$BUILD"/fonts/*.prf "$BUILD"/fonts/*.p24 "$deep/fonts/"
cp fonts/MYFONT.prf "$admin/"
for opts in "koprax-font=ZO-Palat.prf" "koprax-font=ZO-Chancery" ""; do
    filter_prints k.prn "$opts"
    "$deep/koprax-cups" 42 someone "a title" 1 "$opts" doc.txt > c.prn 2> c.prn.err
    check "deep build directory: '$opts'" cmp -s k.prn c.prn
    check "deep build directory: '$opts' warns of nothing" test -z "$(grep -v '^PAGE: ' c.prn.err | grep -v "$OVERWIDE")"
done
KOPRAX_HEAD=24 filter_prints k.prn "koprax-font=ZO-Palat.prf"
KOPRAX_HEAD=24 "$deep/koprax-cups" 42 someone "a title" 1 "koprax-font=ZO-Palat.prf" doc.txt > c.prn 2> /dev/null
check "deep build directory: 24 pins with the companion" cmp -s k.prn c.prn
sed "s|^\*KopraxHead:.*|&\n*KopraxFontPath: \"$admin\"|" "$BUILD/ppd/koprax-9pin.ppd" > deep.ppd
PPD=fonts.ppd filter_prints k.prn "koprax-font=MYFONT.prf"
for font in MYFONT.prf "$admin/MYFONT.prf"; do
    PPD=deep.ppd filter_prints c.prn "koprax-font=$font"
    check "deep font directory: $font" cmp -s k.prn c.prn
done

# The 24-pin companion by the rules of its .prf: a link out of the font
# directories and a FIFO are never opened (the glyphs are drawn from the
# .prf), and the job does not wait on the FIFO.
cp fonts/MYFONT.prf fonts/LNKC.prf
cp fonts/MYFONT.prf fonts/FIFOC.prf
cp "$BUILD/fonts/ZO-Couri.p24" other/REAL.p24
cp "$BUILD/fonts/ZO-Couri.p24" fonts/REAL.p24
cp fonts/MYFONT.prf fonts/REAL.prf
ln -s ../other/REAL.p24 fonts/LNKC.p24
mkfifo fonts/FIFOC.p24
sed "s|^\*KopraxHead:.*|&\n*KopraxFontPath: \"$WORK/fonts\"|" \
    "$BUILD/ppd/koprax-24pin.ppd" > fonts24.ppd
PPD=fonts24.ppd filter_prints k.prn "koprax-font=MYFONT.prf"
PPD=fonts24.ppd filter_prints real.prn "koprax-font=REAL.prf"
check "a companion is used when it is there" test "$(cmp -s k.prn real.prn; echo $?)" = 1
for font in LNKC FIFOC; do
    PPD=fonts24.ppd timeout -s KILL 20 "$FILTER" 42 someone title 1 "koprax-font=$font.prf" \
        doc.txt > c.prn 2> c.prn.err
    check "companion $font.p24: the job ends" test $? -ne 137
    check "companion $font.p24: not opened" cmp -s k.prn c.prn
    check "companion $font.p24: warned" grep -q '^WARNING: the font.s 24-pin companion (.p24) is not a regular file in the server.s font directories' c.prn.err
done

# No bundled font installed: one ERROR line, nothing printed.
install_fonts=$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$BUILD/CMakeCache.txt")/share/koprax/fonts
if [ ! -e "$install_fonts/ZO-Couri.prf" ]; then
    mkdir lone
    cp "$FILTER" lone/
    lone/koprax-cups 42 someone title 1 "" doc.txt > c.prn 2> c.prn.err
    check "no bundled font: exit 1" test $? -eq 1
    check "no bundled font: nothing printed" test ! -s c.prn
    check "no bundled font: one clear line" test "$(cat c.prn.err)" = \
        "ERROR: the bundled font ZO-Courier (ZO-Couri.prf) is not installed; nothing printed"
    PPD=default.ppd lone/koprax-cups 42 someone title 1 "" doc.txt > c.prn 2> c.prn.err
    check "no bundled font nor the description's: one clear line" test "$(cat c.prn.err)" = \
        "ERROR: font file NO\\FONT.prf not found, nor the bundled font ZO-Courier; nothing printed"
fi

# Sheets: one PAGE: line each, the stream's feeds a whole number of sheets.
filter_prints c.prn ""
check "a PAGE: line per sheet" test "$(grep '^PAGE: ' c.prn.err | tr '\n' ' ')" = "PAGE: 1 1 PAGE: 2 1 PAGE: 3 1 PAGE: 4 1 "
check "four sheets of feed" test "$(sheets_of c.prn 2376)" = 4
cp c.prn all.prn

# Copies and several ranges: one job after the other, PAGE: counting on.
filter_prints c.prn "" 2
cat all.prn all.prn > two.prn
check "two copies" cmp -s two.prn c.prn
check "two copies: PAGE: counts on" test "$(grep '^PAGE: ' c.prn.err | tail -n 1)" = "PAGE: 8 1"
check "two copies: the text's note told once" test "$(grep -c "$OVERWIDE" c.prn.err)" = 1
koprax_prints k1.prn 0 1 10 0 1 1 1 216 216 0 32 0 5 0 1 doc.txt .
koprax_prints k3.prn 0 1 10 0 3 9999 1 216 216 0 32 0 5 0 1 doc.txt .
cat k1.prn k3.prn > ranges.prn
filter_prints c.prn "page-ranges=1,3-"
check "ranges 1,3-" cmp -s ranges.prn c.prn
filter_prints c.prn "page-ranges=1,3-,9-12" 2
cat ranges.prn ranges.prn > ranges2.prn
check "ranges beyond the document print nothing" cmp -s ranges2.prn c.prn
check "ranges beyond the document: said once" test "$(grep -c '^WARNING: pages 9 and on are beyond the document.s 4 pages$' c.prn.err)" = 1
filter_prints c.prn "page-ranges=9999-"
check "no page in the ranges: nothing printed" test ! -s c.prn
check "no page in the ranges: one warning" test "$(cat c.prn.err)" = \
    "WARNING: the document has 4 pages, none of them in page-ranges; nothing printed"

# A document with no line to print (empty, or blank lines and form feeds):
# no paper moves, in any copy or range; one warning, and the job is done.
: > empty.txt
printf '\n\f\r\n\f' > blank.txt
for doc in empty.txt blank.txt; do
    for opts in "" "page-ranges=1-2,3"; do
        "$FILTER" 42 someone title 2 "$opts" "$doc" > c.prn 2> c.prn.err
        rc=$?
        check "$doc '$opts': exit status 0 (got $rc)" test $rc -eq 0
        check "$doc '$opts': nothing printed" test ! -s c.prn
        check "$doc '$opts': one warning" test "$(cat c.prn.err)" = \
            "WARNING: the document has no line to print; nothing printed"
    done
done

# KOPRAX.PAR is neither read nor written.
printf '1 0 0 3 1 9999 1 36 36 1 32 2 5 0 1 doc.txt . ' > KOPRAX.PAR
cp KOPRAX.PAR par.before
filter_prints c.prn ""
check "KOPRAX.PAR is not read" cmp -s all.prn c.prn
check "KOPRAX.PAR is not written" cmp -s par.before KOPRAX.PAR

# The text from standard input, a pipe as the spooler gives it.
cat doc.txt | "$FILTER" 42 someone title 1 "" > c.prn 2> /dev/null
check "standard input = file" cmp -s all.prn c.prn
cat doc.txt | "$FILTER" 42 someone title 2 "" > c.prn 2> /dev/null
check "standard input read again for a copy" cmp -s two.prn c.prn

# The printer description's defaults; the job's options override them.
PPD=$BUILD/ppd/koprax-9pin.ppd filter_prints c.prn ""
check "description's defaults = initial settings" cmp -s all.prn c.prn
sed 's/^\*Defaultcpi: 12/*Defaultcpi: 10/; s/^\*Defaultlpi: 6/*Defaultlpi: 3/' "$BUILD/ppd/koprax-9pin.ppd" > mine.ppd
filter_prints k.prn "cpi=10 lpi=3"
PPD=$WORK/mine.ppd filter_prints c.prn ""
check "description's own defaults" cmp -s k.prn c.prn
PPD=$WORK/mine.ppd filter_prints c.prn "cpi=12 lpi=6"
check "job options over the defaults" cmp -s all.prn c.prn

# Failures: exit 1 with an ERROR: line, or the usage.
"$FILTER" 1 u t 1 "" "$WORK/missing.txt" > c.prn 2> c.err
check "missing file exits 1" test $? -eq 1
check "missing file: ERROR:" grep -q '^ERROR: cannot open' c.err
check "missing file: nothing printed" test ! -s c.prn
# A document that is plainly not text (a NUL byte in its first 64 KiB) is
# refused; UTF-16 after its byte-order mark, and a NUL further on, are not.
printf 'd\xf2ng\0\1\2 bytes\n' > blob.dat
"$FILTER" 1 u t 1 "" blob.dat > c.prn 2> c.err
check "not text: exit 1" test $? -eq 1
check "not text: nothing printed" test ! -s c.prn
check "not text: one ERROR line" test "$(cat c.err)" = \
    "ERROR: the document is not text (it holds NUL bytes); nothing printed (a printer stream is sent with lp -o raw)"
head -c 80 doc.txt | iconv -f VISCII -t UTF-16 > utf16.txt
head -c 80 doc.txt > head.txt
"$FILTER" 1 u t 1 "" head.txt > k.prn 2> /dev/null
"$FILTER" 1 u t 1 "" utf16.txt > c.prn 2> c.err
check "UTF-16 with its byte-order mark is text" cmp -s k.prn c.prn
{ head -c 65536 /dev/zero | tr '\0' 'x'; printf '\0\n'; } > late.txt
"$FILTER" 1 u t 1 "" late.txt > c.prn 2> c.err
check "a NUL past the first 64 KiB: printed" grep -q '^PAGE: 1 1$' c.err
"$FILTER" 1 u t > c.prn 2> c.err
check "usage exits 1" test $? -eq 1
check "usage named" grep -q '^Usage: ' c.err

# SIGTERM: the job stops at its next pass, feeds out the sheet it is on
# and exits 0; everything before the stop is the stream as it would be.
for i in $(seq 3000); do printf 'line %d of a long job\n' "$i"; done > long.txt
"$FILTER" 1 u t 1 "" long.txt > full.prn 2> /dev/null
mkfifo pipe
"$CAPTURE" throttle cut.prn 400000 < pipe &
reader=$!
"$FILTER" 1 u t 1 "" long.txt > pipe 2> cut.prn.err &
filter=$!
cancel_after cut.prn 300000
wait "$filter"
check "stopped job exits 0" test $? -eq 0
wait "$reader"
size=$(wc -c < cut.prn)
sheets=$(sheets_of cut.prn 2376)
check "stopped job ends on a sheet boundary" test -n "$sheets"
check "stopped job is cut short" test "$size" -lt "$(wc -c < full.prn)"
check "stopped job: a PAGE: line per sheet" test "$(pages_of cut.prn)" = "$sheets"
check "stopped job: the stream up to the stop" cmp -s -n $((size - 40)) cut.prn full.prn
check "stopped job: said so" grep -q '^INFO: job stopped at the end of a sheet' cut.prn.err

# The filter runs the print job through a front end of its own: the menu,
# its prompts and its command loop are not in it.
menu_symbols() { nm -C "$FILTER" | grep -cE ' (ServiceCommands|ErasePrompt|ReadString)\(' ; }
check "the filter has no menu in it" test "$(menu_symbols)" = 0
check "the program has" test "$(FILTER=$KOPRAX menu_symbols)" -ge 3

# A cancel on a printer as slow as a 9-pin head (2,000 bytes a second) that
# fills its port's 8 KiB buffer and prints it before it takes more (as the
# spooler's parallel backend does), on each head: the filter ends
# well within the spooler's 30 s, the command under way finished, the sheet
# fed out, and the stream whole commands to its end.
for head in 9 24; do
    rm -f slow.prn slow.prn.err
    "$CAPTURE" throttle slow.prn 2000 8192 < pipe &
    reader=$!
    KOPRAX_HEAD=$head "$FILTER" 1 u t 1 "" long.txt > pipe 2> slow.prn.err &
    filter=$!
    cancel_after slow.prn 20000
    start=$(date +%s)
    wait "$filter"
    rc=$?
    secs=$(($(date +%s) - start))
    wait "$reader"
    check "$head pins, slow printer cancelled: exit 0 ($rc)" test "$rc" -eq 0
    check "$head pins, slow printer cancelled: ended within 30 s of the cancel (${secs}s)" \
        test "$secs" -lt 30
    [ "$head" = 9 ] && unit=2376 || unit=1980
    check "$head pins, slow printer cancelled: whole commands, on a sheet boundary" \
        test -n "$(sheets_of slow.prn $unit)"
    check "$head pins, slow printer cancelled: said so" \
        grep -q '^INFO: job stopped at the end of a sheet' slow.prn.err
done

# A printer that takes nothing at all: the cancel ends in an ERROR: line
# and a failure, no feed sent, and what reached the printer's pipe is whole
# commands (the printer, once back, prints no dots out of the next job).
rm -f stall.prn
exec 7<> pipe
"$FILTER" 1 u t 1 "" long.txt > pipe 2> stall.err &
filter=$!
sleep 1
kill -TERM "$filter"
start=$(date +%s)
wait "$filter"
rc=$?
secs=$(($(date +%s) - start))
# The printer back: everything the pipe holds, to its end.
exec 8< pipe 7>&-
"$CAPTURE" throttle stall.prn 0 <&8
exec 8<&-
check "stalled printer cancelled: exit 1 ($rc)" test "$rc" -eq 1
check "stalled printer cancelled: within 30 s (${secs}s)" test "$secs" -lt 30
check "stalled printer cancelled: an ERROR: line" grep -q '^ERROR: ' stall.err
check "stalled printer cancelled: no stop at a sheet's end claimed" \
    sh -c "! grep -q 'end of a sheet' stall.err"
check "stalled printer cancelled: whole commands" sh -c "'$CAPTURE' feeds stall.prn > /dev/null"
check "stalled printer cancelled: about a text line ahead of it ($(wc -c < stall.prn) bytes)" \
    test "$(wc -c < stall.prn)" -le 24576

# Standard output as the filter found it: blocking, and its pipe not made
# smaller.
set -- $("$CAPTURE" outputcheck "$FILTER" 1 u t 1 "" doc.txt 2> /dev/null)
check "standard output left blocking" test "${2:-x}" = 0
check "standard output's pipe left its size" test "${4:-0}" -ge 65536

if [ "$fails" -ne 0 ]; then
    echo "$fails check(s) failed"
    exit 1
fi
echo "all checks passed"
