#!/bin/bash
# Auto-print from outside: the real binary prints a whole file into a
# printer file, finds a font beside itself, and fails cleanly with exit 1.
set -u
. "$(dirname "$0")/lib/check.sh"
e2e_start e2e-print "$1"

# A font of 256 glyphs whose every column byte is 0x55.
head -c 24576 /dev/zero | tr '\0' '\125' > ZO-Couri.prf

# One line at the default settings (elite, offset 10, letter paper, margins
# of 1 inch): top margin 3 bytes, the line 4 * (10 + 2 * 20 + 8) + 7 bytes,
# 1908 units to the bottom margin (eight ESC J), 216 to the end of the sheet.
printf 'AB\n' > one.txt
printf ' ' | KOPRAX_PRN=out.prn "$KOPRAX" one.txt > out.txt 2>&1
check "one line exits 0" test $? -eq 0
check "one line is 269 bytes" test "$(wc -c < out.prn)" -eq 269
check "top margin first" test "$(hexat out.prn 0 3)" = "1b4ad8"
check "indent and header" test "$(hexat out.prn 3 14)" = "202020202020202020201b5a2800"
check "column bytes from the font" test "$(hexat out.prn 17 40)" = "$(printf '55%.0s' $(seq 40))"
check "end of sheet last" test "$(hexat out.prn 266 3)" = "1b4ad8"
check "printing note" grep -q "Printing.... (press anykey to stop)" out.txt

# 100 one-glyph lines: 54 on the first sheet, 46 on the second.
for i in $(seq 100); do printf 'x\n'; done > hundred.txt
printf ' ' | KOPRAX_PRN=out.prn "$KOPRAX" hundred.txt > /dev/null 2>&1
check "two sheets exit 0" test $? -eq 0
check "two sheets are 15918 bytes" test "$(wc -c < out.prn)" -eq 15918

# The bundled fonts beside the program serve a font directory without them.
mkdir -p bin/fonts empty
cp "$KOPRAX" bin/koprax
cp ZO-Couri.prf bin/fonts/ZO-Couri.prf
cp one.txt empty/
(cd empty && printf ' ' | KOPRAX_PRN=out.prn ../bin/koprax one.txt > out.txt 2>&1)
check "bundled font exits 0" test $? -eq 0
check "bundled font prints" test "$(wc -c < empty/out.prn)" -eq 269

# A missing text file prints nothing and exits 1; the error, naming the
# file, goes to standard error, the banner and prompt stay on standard
# output.
rm -f out.prn
printf ' ' | KOPRAX_PRN=out.prn "$KOPRAX" missing.txt > out.txt 2> err.txt
check "missing file exits 1" test $? -eq 1
check "missing file prints nothing" test ! -s out.prn
check "missing file message, on standard error" \
    grep -q "^koprax: Can't find text file missing.txt.  Please check your input.$" err.txt
check "missing file: not on standard output" sh -c "! grep -q 'text file' out.txt"
check "missing file: banner and prompt on standard output" \
    grep -q "Press any key to start printing" out.txt
# A directory, or a file that cannot be read, is not called missing.
mkdir adir.txt
printf ' ' | KOPRAX_PRN=out.prn "$KOPRAX" adir.txt > out.txt 2> err.txt
check "directory exits 1" test $? -eq 1
check "directory: cannot be read, and why" grep -q "^koprax: Can't read text file adir.txt: Is a directory.$" err.txt
if command -v setpriv > /dev/null && [ "$(id -u)" = 0 ]; then
    cp one.txt locked.txt
    chmod 600 locked.txt
    chmod 755 "$WORK"
    chmod 644 ZO-Couri.prf
    printf ' ' | KOPRAX_PRN=/dev/null setpriv --reuid=nobody --regid=nogroup --clear-groups \
        "$KOPRAX" locked.txt > out.txt 2> err.txt
    check "unreadable: cannot be read, and why" \
        grep -q "^koprax: Can't read text file locked.txt: Permission denied.$" err.txt
fi

# KOPRAX_CHARSET and KOPRAX_WRAP are refused before the start prompt, on
# standard error.
for var in KOPRAX_CHARSET KOPRAX_WRAP; do
    printf ' ' | env $var=NO-SUCH KOPRAX_PRN=out.prn "$KOPRAX" one.txt > out.txt 2> err.txt
    check "$var: exits 1" test $? -eq 1
    check "$var: said on standard error" grep -q "^koprax: $var=NO-SUCH: " err.txt
    check "$var: before the start prompt" sh -c "! grep -q 'Press any key to start' out.txt"
done

# A start page past the end of the text: nothing printed, no printer file
# made, exit 1.
rm -f out.prn
printf '0 1 10 0 5 9999 1 216 216 0 32 0 5 0 1 one.txt . ' > KOPRAX.PAR
printf ' ' | KOPRAX_PRN=out.prn "$KOPRAX" one.txt > out.txt 2> err.txt
check "start page past the end exits 1" test $? -eq 1
check "start page past the end: no printer file" test ! -e out.prn
check "start page past the end: said" grep -q "^koprax: The text ends on page 1; nothing printed from page 5 on.$" err.txt
rm -f KOPRAX.PAR
# So too a text with no line to print, with page numbers and pauses on:
# an existing printer file is left as it was.
printf 'old job' > out.prn
printf '0 1 10 0 1 9999 1 216 216 1 32 0 5 1 1 blank.txt . ' > KOPRAX.PAR
for text in '' '\n\n\f\n'; do
    printf "$text" > blank.txt
    printf ' ' | KOPRAX_PRN=out.prn "$KOPRAX" blank.txt > out.txt 2> err.txt
    check "no line to print ('$text') exits 1" test $? -eq 1
    check "no line to print ('$text'): the printer file untouched" test "$(cat out.prn)" = "old job"
    check "no line to print ('$text'): said" grep -q "^koprax: The text has no line to print; nothing printed.$" err.txt
    check "no line to print ('$text'): no pause" sh -c "! grep -q Pausing out.txt"
done
rm -f KOPRAX.PAR out.prn

# A font directory without the chosen font: the bundled copy serves.
printf '0 1 10 0 1 9999 1 216 216 0 32 0 5 0 1 one.txt nofonts ' > KOPRAX.PAR
printf ' ' | KOPRAX_PRN=out.prn "$KOPRAX" one.txt > out.txt 2>&1
check "font directory without the font: bundled font, exit 0" test $? -eq 0
check "font directory without the font: printed" test -s out.prn
# A font that is nowhere: exit 1, nothing printed, the file looked for named.
rm -f out.prn
printf '3 1 10 0 1 9999 1 216 216 0 32 0 5 0 1 one.txt nofonts LongFontName' > KOPRAX.PAR
printf ' ' | KOPRAX_PRN=out.prn "$KOPRAX" one.txt > out.txt 2>&1
check "missing font exits 1" test $? -eq 1
check "missing font prints nothing" test ! -s out.prn
check "missing font message" grep -q "^koprax: Can't find font file.  Please check menu settings.$" out.txt
check "missing font: names the file looked for" grep -q "Looked for nofonts/LongFont.prf" out.txt
# A leading ~/ in the font directory is the home directory.
mkdir -p home/myfonts
cp ZO-Couri.prf home/myfonts/LongFont.prf
printf '3 1 10 0 1 9999 1 216 216 0 32 0 5 0 1 one.txt ~/myfonts LongFontName' > KOPRAX.PAR
printf ' ' | HOME=$PWD/home KOPRAX_PRN=out.prn "$KOPRAX" one.txt > out.txt 2>&1
check "~/ font directory: exit 0" test $? -eq 0
check "~/ font directory: printed" test -s out.prn
check "~/ font directory: stored as typed" grep -q ' ~/myfonts LongFontName$' KOPRAX.PAR
rm -f KOPRAX.PAR

# A printer that cannot be opened: one message, exit 1.
printf ' ' | KOPRAX_PRN="$WORK/nodir/out.prn" "$KOPRAX" one.txt > out.txt 2>&1
check "unreachable printer exits 1" test $? -eq 1
check "unreachable printer says so once" test "$(grep -c "Cannot open the printer" out.txt)" -eq 1

exit $((fails > 0))
