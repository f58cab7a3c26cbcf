#!/bin/bash
# The print head from outside: KOPRAX_HEAD=24 gives the 24-pin stream and
# leaves KOPRAX.PAR as it was, 9 or nothing the 9-pin one, anything else
# one message, nothing printed and exit 1.
set -u
. "$(dirname "$0")/lib/check.sh"
e2e_start e2e-head "$1"
head -c 24576 /dev/zero | tr '\0' '\125' > ZO-Couri.prf
printf 'AB\n' > one.txt

printf ' ' | KOPRAX_PRN=nine.prn "$KOPRAX" one.txt > /dev/null 2>&1
check "no head: exit 0" test $? -eq 0
par=$(cat KOPRAX.PAR)
printf ' ' | KOPRAX_HEAD=9 KOPRAX_PRN=nine9.prn "$KOPRAX" one.txt > /dev/null 2>&1
check "head 9 is the 9-pin stream" cmp -s nine.prn nine9.prn

# Top margin 180/180, ten spaces, ESC * 40 with 60 columns; no companion
# beside this font, so the note says the glyphs come from the .prf.
printf ' ' | KOPRAX_HEAD=24 KOPRAX_PRN=p24.prn "$KOPRAX" one.txt > out.txt 2>&1
check "head 24: exit 0" test $? -eq 0
check "head 24: top margin in 1/180" test "$(hexat p24.prn 0 3)" = "1b4ab4"
check "head 24: ESC * 40" test "$(hexat p24.prn 13 5)" = "1b2a283c00"
check "head 24: one line's bytes" test "$(wc -c < p24.prn)" -eq $((3 + 2 * (10 + 5 + 180) + 4 + 4 + 24))
check "head 24: companion note" grep -q "No 24-pin companion ZO-Couri.p24" out.txt
check "head 24: KOPRAX.PAR unchanged" test "$(cat KOPRAX.PAR)" = "$par"

rm -f bad.prn
printf ' ' | KOPRAX_HEAD=12 KOPRAX_PRN=bad.prn "$KOPRAX" one.txt > out.txt 2>&1
check "head 12: exit 1" test $? -eq 1
check "head 12: nothing printed" test ! -s bad.prn
check "head 12: names the two choices" grep -q "KOPRAX_HEAD must be 9 (9-pin printers) or 24 (24-pin printers)" out.txt
exit $((fails > 0))
