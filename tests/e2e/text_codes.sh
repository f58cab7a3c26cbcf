#!/bin/bash
# Text codes from outside: the real binary prints a UTF-8 file as its VISCII
# twin, also read from a pipe (decided on what arrives), tells what had no
# VISCII form on standard error, and refuses an unknown code with exit 1.
set -u
. "$(dirname "$0")/lib/check.sh"
e2e_start e2e-codes "$1"
unset KOPRAX_CHARSET KOPRAX_WRAP

# A font whose every glyph differs, so that a wrong letter shows.
for g in $(seq 0 255); do head -c 96 /dev/zero | tr '\0' "\\$(printf '%03o' "$g")"; done > ZO-Couri.prf

printf 'Vi\xe1\xbb\x87t Nam \xc4\x91\xe1\xba\xb9p\nTi\xe1\xba\xbfng Vi\xe1\xbb\x87t\n' > utf8.txt
iconv -f UTF-8 -t VISCII utf8.txt > viscii.txt
printf ' ' | KOPRAX_PRN=viscii.prn "$KOPRAX" viscii.txt > /dev/null 2>&1
printf ' ' | KOPRAX_PRN=utf8.prn "$KOPRAX" utf8.txt > /dev/null 2> err.txt
check "UTF-8 exits 0" test $? -eq 0
check "UTF-8 prints as its VISCII twin" cmp -s utf8.prn viscii.prn
check "nothing lost, nothing said" test ! -s err.txt

# From a pipe: nothing can be read twice, the decoder holds the start.
mkfifo pipe.txt
cat utf8.txt > pipe.txt &
printf ' ' | KOPRAX_PRN=pipe.prn "$KOPRAX" pipe.txt > /dev/null 2>&1
check "a pipe exits 0" test $? -eq 0
check "a pipe prints as the VISCII twin" cmp -s pipe.prn viscii.prn
wait

printf 'a\xe4\xb8\xadb\xffc\n' > lossy.txt
printf ' ' | KOPRAX_PRN=lossy.prn KOPRAX_CHARSET=utf-8 "$KOPRAX" lossy.txt > /dev/null 2> err.txt
check "losses do not change the exit status" test $? -eq 0
check "losses counted on standard error" \
    grep -qx "koprax: 2 characters with no VISCII form printed as ?." err.txt

rm -f bad.prn
printf ' ' | KOPRAX_PRN=bad.prn KOPRAX_CHARSET=NO-SUCH-CODE "$KOPRAX" utf8.txt > out.txt 2>&1
check "unknown code exits 1" test $? -eq 1
check "unknown code named" grep -q "KOPRAX_CHARSET=NO-SUCH-CODE" out.txt
check "unknown code prints nothing" test ! -e bad.prn -o ! -s bad.prn

exit $((fails > 0))
