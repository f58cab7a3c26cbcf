#!/bin/bash
# koprax-preview from outside: its options and failures, the paper taken
# from KOPRAX.PAR, and pages that KOPRAX itself printed into a file: the
# bundled sample as a page image, a long text as several sheets, and every
# glyph of every bundled font at pica and elite without a dropped dot.
# Args: BUILD_DIR SOURCE_DIR
set -u
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
preview=$build/koprax-preview
koprax=$build/koprax
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
fail=0
bad() { echo "FAIL: $*"; fail=1; }

# Width and height from the PNG header, as "W H".
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{ print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8 }'; }
expect_size() { # file "W H"
    [ -f "$1" ] || { bad "$1 not written"; return; }
    local got; got=$(png_size "$1")
    [ "$got" = "$2" ] || bad "$1 is $got pixels, not $2"
}
# The settings line of a default run with some fields replaced: field=value...
params() {
    local f=(0 1 10 0 1 9999 1 216 216 0 32 0 5 0 1 none .) kv
    for kv in "$@"; do f[$((${kv%%=*} - 1))]=${kv#*=}; done
    printf '%s ' "${f[@]}"
}

# ---- usage and failures
printf '\x1bZ\x04\x00\x80\x80\x80\x80' > run.prn
for args in "" "run.prn" "--paper b5 run.prn p" "--paper 71 run.prn p" "--dpi 0 run.prn p" \
            "--dpi 12x run.prn p" "--bogus run.prn p" "run.prn p extra" "--paper" \
            "--max-sheets 0 run.prn p" "--max-sheets 2x run.prn p" "--head 12 run.prn p" \
            "--head run.prn p"; do
    "$preview" $args > out.txt 2> err.txt
    rc=$?
    [ $rc -eq 2 ] || bad "'$args': exit status $rc, not 2"
    grep -q '^usage: koprax-preview' err.txt || bad "'$args': no usage text"
done
"$preview" --help > out.txt 2>&1 && grep -q -- '--count-dropped' out.txt || bad "--help"
KOPRAX_HEAD=7 "$preview" run.prn p > out.txt 2> err.txt; rc=$?
[ $rc -eq 2 ] && grep -q 'KOPRAX_HEAD must be 9 or 24, not 7' err.txt || bad "KOPRAX_HEAD=7: $rc $(cat err.txt)"
# The head from KOPRAX_HEAD unless --head says otherwise: ESC J 180 puts
# the dot an inch down on 24 pins, 180/216 inch on 9.
printf '\x1bJ\xb4\x1bZ\x01\x00\x80' > feed.prn
i=0
for h in "KOPRAX_HEAD=24:" "X=:--head 24" "KOPRAX_HEAD=24:--head 9" "X=:"; do
    i=$((i + 1))
    env ${h%%:*} "$preview" --dpi 72 --paper 432 ${h#*:} feed.prn h$i > /dev/null 2>&1 ||
        bad "head '$h': exit status $?"
done
cmp -s h1-1.png h2-1.png || bad "KOPRAX_HEAD=24 and --head 24 draw differently"
cmp -s h3-1.png h4-1.png || bad "--head 9 over KOPRAX_HEAD=24 is not the 9-pin drawing"
cmp -s h1-1.png h4-1.png && bad "the two heads draw the same"
"$preview" missing.prn p 2> err.txt; rc=$?
[ $rc -eq 1 ] && grep -q 'cannot open missing.prn' err.txt || bad "missing input: $rc $(cat err.txt)"
mkdir adir
"$preview" adir p 2> err.txt; rc=$?
[ $rc -eq 1 ] && grep -q 'cannot open adir' err.txt || bad "directory as input: $rc $(cat err.txt)"
"$preview" run.prn "$work/nodir/p" 2> err.txt; rc=$?
[ $rc -eq 1 ] && grep -q 'cannot write .*nodir/p-1.png' err.txt || bad "unwritable output: $rc $(cat err.txt)"
[ ! -e p-1.png ] || bad "a failure wrote p-1.png"

# ---- each picture replaces its name whole: a link standing there is
# replaced, never written through, and a signal leaves no half picture
mkdir links && cd links
printf 'keep me\n' > keep.txt
ln -s keep.txt out-1.png
ln -s made.txt dangling-1.png
printf '\x1bZ\x04\x00\x80\x80\x80\x80' > one.prn
"$preview" one.prn out 2> err.txt || bad "a link as the picture's name: $(cat err.txt)"
"$preview" one.prn dangling 2> err.txt || bad "a dangling link as the picture's name: $(cat err.txt)"
[ "$(cat keep.txt)" = "keep me" ] || bad "the picture was written through a link into keep.txt"
[ ! -e made.txt ] || bad "a dangling link's target was created"
for f in out-1.png dangling-1.png; do
    [ -f "$f" ] && [ ! -L "$f" ] || bad "$f is not a picture of its own"
done
cd ..
# Large sheets with ink, a SIGTERM while they are written: every picture
# there is whole (it ends with its IEND chunk), no temporary file is left,
# and the program ends by the signal.
mkdir stopped && cd stopped
for i in $(seq 8); do printf '\x1bZ\x04\x00\x80\x80\x80\x80\f'; done > sheets.prn
for try in 1 2 3; do
    rm -f p-*
    "$preview" --dpi 1200 --paper legal sheets.prn p 2> err.txt &
    pid=$!
    sleep "0.$((try * 3))"
    kill -TERM $pid
    wait $pid; rc=$?
    [ $rc -eq 143 ] || bad "try $try: SIGTERM: exit status $rc, not 143: $(cat err.txt)"
    for f in p-*; do
        [ -e "$f" ] || continue
        case $f in *.png) ;; *) bad "try $try: $f left behind"; continue ;; esac
        [ "$(tail -c 8 "$f" | od -An -tx1 | tr -d ' \n')" = 49454e44ae426082 ] ||
            bad "try $try: $f is cut short"
    done
done
cd ..

# ---- blank paper: form feeds alone write one sheet, blank sheets between
# sheets with ink are kept, and the sheets drawn are limited
mkdir blank && cd blank
head -c 1000 /dev/zero | tr '\0' '\f' > ff.prn
"$preview" --paper letter ff.prn ff 2> err.txt; rc=$?
[ $rc -eq 0 ] && [ "$(ls)" = "$(printf 'err.txt\nff-1.png\nff.prn')" ] || bad "1000 form feeds: $rc, $(ls | wc -l) files"
grep -q '999 more blank sheets after sheet 1 not written' err.txt || bad "1000 form feeds: no note: $(cat err.txt)"
{ printf 'A\f\f\fB\f\f\f'; } > mixed.prn
"$preview" --paper letter mixed.prn mixed 2> err.txt
[ "$(ls mixed-*)" = "$(printf 'mixed-%s.png\n' 1 2 3 4 5)" ] || bad "blank sheets between ink: $(ls mixed-* | tr '\n' ' ')"
cmp -s mixed-2.png mixed-5.png && cmp -s mixed-3.png mixed-5.png || bad "held blank sheets differ from a blank sheet"
cmp -s mixed-1.png mixed-2.png && cmp -s mixed-4.png mixed-2.png && bad "the sheets with ink are blank"
grep -q '1 more blank sheet after sheet 5' err.txt || bad "mixed: no note: $(cat err.txt)"
head -c 5000 /dev/zero | tr '\0' 'A' | sed 's/A\{40\}/&\f/g' > many.prn
"$preview" --paper letter --max-sheets 3 many.prn many 2> err.txt; rc=$?
[ $rc -eq 0 ] && [ "$(ls many-*)" = "$(printf 'many-%s.png\n' 1 2 3)" ] || bad "--max-sheets 3: $rc, $(ls many-* | tr '\n' ' ')"
grep -q 'stopped after 3 sheets' err.txt || bad "--max-sheets 3: no note: $(cat err.txt)"
cd ..

# ---- a sheet that cannot be written whole (a file size limit): no file
# is left behind, and the failure is told
printf 'ABCDEFGHIJKLMNOP\n%.0s' $(seq 60) > text.prn
(ulimit -f 2; "$preview" --paper letter text.prn cut 2> err.txt); rc=$?
[ $rc -eq 1 ] && grep -q 'cannot write cut-1.png' err.txt || bad "file size limit: $rc $(cat err.txt)"
[ ! -e cut-1.png ] || bad "file size limit: a cut-off cut-1.png is left"

# ---- the head's limit, counted and drawn both ways
out=$("$preview" --count-dropped run.prn rule 2> err.txt)
[ "$out" = "dropped dots: 2" ] || bad "count of 1 1 1 1: '$out'"
[ ! -s err.txt ] || bad "warnings for KOPRAX's own commands: $(cat err.txt)"
"$preview" --as-sent run.prn sent
printf '\x1bZ\x04\x00\x80\x00\x80\x00' | "$preview" --as-sent - printed
cmp -s rule-1.png printed-1.png || bad "1 1 1 1 is not drawn as 1 0 1 0"
cmp -s rule-1.png sent-1.png && bad "--as-sent draws what the head prints"
# On 24 pins ESC * 40 has the same limit, ESC * 39 none: the top pin in
# four neighbouring columns of each.
printf '\x1b*\x28\x04\x00\x80\0\0\x80\0\0\x80\0\0\x80\0\0' > run40.prn
printf '\x1b*\x27\x04\x00\x80\0\0\x80\0\0\x80\0\0\x80\0\0' > run39.prn
out=$("$preview" --head 24 --count-dropped run40.prn r40)
[ "$out" = "dropped dots: 2" ] || bad "ESC * 40 count of 1 1 1 1: '$out'"
out=$("$preview" --head 24 --count-dropped run39.prn r39)
[ "$out" = "dropped dots: 0" ] || bad "ESC * 39 count of 1 1 1 1: '$out'"
"$preview" --head 24 --as-sent run40.prn s40
printf '\x1b*\x28\x04\x00\x80\0\0\0\0\0\x80\0\0\0\0\0' | "$preview" --head 24 --as-sent - p40
cmp -s r40-1.png p40-1.png || bad "ESC * 40 1 1 1 1 is not drawn as 1 0 1 0"
cmp -s r40-1.png s40-1.png && bad "--as-sent draws what the 24-pin head prints"

# ---- other bytes: one warning with the count; a cut-off stream
printf '\x1b@\x1b3\x24\x07\x1bZ\x02' > odd.prn
"$preview" odd.prn odd 2> err.txt; rc=$?
[ $rc -eq 0 ] || bad "odd stream: exit status $rc"
[ "$(grep -c 'warning: 3 bytes or commands skipped' err.txt)" = 1 ] || bad "skip warning: $(cat err.txt)"
grep -q 'ends inside a command' err.txt || bad "no note of the cut-off stream"
expect_size odd-1.png "1224 1584"

# ---- the paper: option, KOPRAX.PAR, default
expect_size rule-1.png "1224 1584"          # no KOPRAX.PAR here: Letter
for case in "1:1191 1683" "2:1224 2016" "3:1044 1512"; do
    params 12=${case%%:*} > KOPRAX.PAR
    rm -f pp-*.png; "$preview" run.prn pp; expect_size pp-1.png "${case#*:}"
done
params 12=4 15=1000 > KOPRAX.PAR
rm -f pp-*.png; "$preview" run.prn pp; expect_size pp-1.png "1224 667"
params 12=4 15=1 > KOPRAX.PAR
rm -f pp-*.png; "$preview" run.prn pp 2> err.txt; expect_size pp-1.png "1224 1584"
grep -q 'custom paper length in KOPRAX.PAR' err.txt || bad "no note of the unusable custom length"
params 12=1 > KOPRAX.PAR
rm -f pp-*.png; "$preview" --paper legal --dpi 72 run.prn pp; expect_size pp-1.png "612 1008"
rm -f pp-*.png; "$preview" --paper=2000 --dpi=300 run.prn pp; expect_size pp-1.png "2550 2778"
rm -f KOPRAX.PAR

# ---- KOPRAX prints into a file, the preview draws it
if [ -x "$koprax" ] && [ -f "$source/samples/sample.txt" ]; then
    mkdir sample && cd sample
    printf ' ' | KOPRAX_PRN=job.prn "$koprax" "$source/samples/sample.txt" > /dev/null 2>&1
    out=$("$preview" --count-dropped job.prn page 2> err.txt); rc=$?
    [ $rc -eq 0 ] || bad "sample: exit status $rc"
    [ "$out" = "dropped dots: 0" ] || bad "sample: $out"
    [ ! -s err.txt ] || bad "sample: $(cat err.txt)"
    expect_size page-1.png "1224 1584"
    [ ! -e page-2.png ] || bad "the one-page sample gave a second sheet"
    # A page of text: far more than the few kilobytes of a blank sheet.
    "$preview" /dev/null blank
    [ "$(stat -c %s page-1.png)" -gt $((10 * $(stat -c %s blank-1.png))) ] || bad "the sample page looks blank"
    cd ..

    # Three copies of the sample: three pages of 54 lines at the defaults.
    mkdir long && cd long
    cat "$source/samples/sample.txt" "$source/samples/sample.txt" "$source/samples/sample.txt" > long.txt
    printf ' ' | KOPRAX_PRN=job.prn "$koprax" long.txt > /dev/null 2>&1
    "$preview" job.prn page
    for n in 1 2 3; do expect_size page-$n.png "1224 1584"; done
    [ ! -e page-4.png ] || bad "three pages gave a fourth sheet"
    cd ..

    # Every glyph of every bundled font, at pica and at elite, on both heads:
    # every byte but the line end, form feed, CR and tab, in lines of 32.
    for b in $(seq 0 255); do
        case $b in 9|10|12|13) continue ;; esac
        printf "\\x$(printf %02x $b)"
        [ $((b % 32)) -eq 31 ] && printf '\n'
    done > glyphs.txt
    for head in 9 24; do
        for font in 0 1 2; do
            for pitch in 0 1; do
                params 1=$font 2=$pitch 3=0 > KOPRAX.PAR
                rm -f job.prn
                printf ' ' | KOPRAX_HEAD=$head KOPRAX_PRN=job.prn "$koprax" glyphs.txt > /dev/null 2>&1
                [ -s job.prn ] || { bad "head $head font $font pitch $pitch: nothing printed"; continue; }
                out=$("$preview" --head $head --count-dropped job.prn glyphs)
                [ "$out" = "dropped dots: 0" ] || bad "head $head font $font pitch $pitch: $out"
            done
        done
    done
else
    bad "koprax or the sample text is missing"
fi

exit $fail
