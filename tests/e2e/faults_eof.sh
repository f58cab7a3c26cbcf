#!/bin/bash
# The end of input on a pipe at every kind of prompt: the main loop, each
# editor with and without something half typed or half adjusted, the
# choice lists, About, Convert's name and re-entry prompts, and in a print
# job the start, stop, pause and printer-failure prompts, in both run
# modes. Every run ends by itself with its usual exit status, and nothing
# half typed is stored: KOPRAX.PAR is the same before and after. Also a
# keyboard that cannot be read at all (closed, a directory), and standard
# output and error closed by the caller: the job's files get only their
# own bytes.
set -u
. "$(dirname "$0")/lib/check.sh"
e2e_start faults-eof "$1"

head -c 24576 /dev/urandom > ZO-Couri.prf
printf 'page one\n\fpage two\n' > t.txt
PLAIN='0 1 10 0 1 9999 1 216 216 0 32 0 5 0 1 t.txt . '
PAUSING='0 1 10 0 1 9999 1 216 216 0 32 0 5 1 1 t.txt . '

# run PAR MODE RC KEYS [PRINTER]: MODE is menu or auto.
run() {
    local par=$1 mode=$2 want=$3 keys=$4 prn=${5:-$WORK/out.prn}
    local name
    name="$mode $(printf '%q' "$keys")"
    printf '%s' "$par" > KOPRAX.PAR
    local args=()
    [ "$mode" = auto ] && args=(t.txt)
    printf "$keys" | KOPRAX_PRN=$prn timeout 10 "$KOPRAX" "${args[@]}" > out.txt 2>&1
    local rc=$?
    check "$name: ends (exit $rc)" test $rc -eq "$want"
    check "$name: KOPRAX.PAR unchanged" test "$(cat KOPRAX.PAR)" = "$par"
}

# ---- menu mode: the main loop and every editor ----
for keys in '' '\0' \
    'N' 'Nabc' 'F' 'Fo' 'Foab' 'D' 'Dxyz' 'I' \
    '1' '1\0M\0M' '2' '2\0P' '3' '34' '4' '47' '5' '52' \
    '6' '6\0H\0H' '7' '7\0P' '8' '9' '9\0M' '0' '0o' '0o\0H\0H' \
    'T' 'T7' 'S' 'A' 'C' 'Cout' 'Ct.txt\r'; do
    run "$PLAIN" menu 0 "$keys"
done

# ---- menu mode: the prompts of a print job ----
run "$PLAIN" menu 0 'P'                  # the start prompt
run "$PLAIN" menu 0 'P x'                # the stop prompt
run "$PAUSING" menu 0 'P '               # the pause between sheets
run "$PLAIN" menu 0 'P ' "$WORK/no/such/dir/prn"   # the printer-failure note

# ---- auto-print mode ----
run "$PLAIN" auto 1 ''                   # the start prompt: no job
run "$PLAIN" auto 1 ' x'                 # the stop prompt: abandoned
run "$PAUSING" auto 1 ' '                # the pause: Esc abandons the job
run "$PLAIN" auto 1 ' ' "$WORK/no/such/dir/prn"

# ---- no keyboard at all ----
for how in closed directory; do
    printf '%s' "$PLAIN" > KOPRAX.PAR
    if [ $how = closed ]; then
        timeout 10 "$KOPRAX" <&- > out.txt 2>&1
    else
        timeout 10 "$KOPRAX" < / > out.txt 2>&1
    fi
    rc=$?
    check "keyboard $how: the menu ends (exit $rc)" test $rc -eq 0
    check "keyboard $how: KOPRAX.PAR unchanged" test "$(cat KOPRAX.PAR)" = "$PLAIN"
done

# ---- standard streams closed: the job's files keep their own ----
printf '%s' "$PLAIN" > KOPRAX.PAR
printf ' ' | KOPRAX_PRN=$WORK/open.prn "$KOPRAX" t.txt > /dev/null 2>&1
printf ' ' | KOPRAX_PRN=$WORK/closed.prn timeout 10 "$KOPRAX" t.txt >&- 2>&-
rc=$?
check "output closed: the job ends (exit $rc)" test $rc -eq 0
check "output closed: the printer file is the job alone" cmp -s open.prn closed.prn
check "output closed: KOPRAX.PAR is the settings alone" test "$(cat KOPRAX.PAR)" = "$PLAIN"
# A job with something to say at its end (a character with no VISCII form):
# the note goes nowhere, never into the printer file that took its number.
printf 'euro \342\202\254 sign\n' > euro.txt
printf ' ' | KOPRAX_PRN=$WORK/open.prn "$KOPRAX" euro.txt > /dev/null 2>&1
printf ' ' | KOPRAX_PRN=$WORK/closed.prn timeout 10 "$KOPRAX" euro.txt >&- 2>&-
check "output closed, a note due: the printer file is the job alone" cmp -s open.prn closed.prn
check "output closed, a note due: no message text printed" sh -c '! grep -aq VISCII closed.prn'
# The tools likewise: their files hold only their own bytes.
printf '\033J\030\033Z\002\000\377' > cut.prn
"$BUILD/koprax-preview" cut.prn open > /dev/null 2>&1
"$BUILD/koprax-preview" cut.prn closed >&- 2>&-
check "koprax-preview, output closed: the same picture" cmp -s open-1.png closed-1.png
TTF=/usr/share/fonts/truetype/noto/NotoMono-Regular.ttf
if [ -f "$TTF" ]; then
    "$BUILD/koprax-mkfont" "$TTF" openfont.prf > /dev/null 2>&1
    "$BUILD/koprax-mkfont" "$TTF" closedfo.prf >&- 2>&-
    check "koprax-mkfont, output closed: the same font" cmp -s openfont.prf closedfo.prf
    check "koprax-mkfont, output closed: the same companion" cmp -s openfont.p24 closedfo.p24
fi

[ $fails -eq 0 ] || { echo "$fails check(s) failed"; exit 1; }
echo "all checks passed"
