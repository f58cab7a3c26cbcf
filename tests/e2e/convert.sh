#!/bin/bash
# The Convert command from outside: keys on standard input name the text
# file, then "c", an output name and Enter; the converted file is compared
# byte for byte, and a name that reaches the text file leaves it alone.
set -u
. "$(dirname "$0")/lib/check.sh"
e2e_start e2e-convert "$1"
fail=0

printf 'ab\tc\r\n\xc5\x1a\xfe\x0c\r\nlast' > in.txt
printf 'nin.txt\rcout.zo\rq' | "$KOPRAX" > screen.out 2>&1
rc=$?
expected=$(printf 'ab     c\r\n\x00 \xf4\r\nlast' | od -An -tx1)
actual=$(od -An -tx1 < out.zo 2>/dev/null)
if [ "$rc" != 0 ] || [ "$expected" != "$actual" ]; then
    echo "convert: exit $rc, output:$actual"
    echo "expected:$expected"
    fail=1
fi

# A link to the text file as the output name: the re-entry prompt, and the
# end of input abandons the command.
ln -s in.txt link.txt
before=$(od -An -tx1 < in.txt)
printf 'clink.txt\r' | "$KOPRAX" > screen.out 2>&1
if [ "$before" != "$(od -An -tx1 < in.txt)" ] || [ ! -L link.txt ]; then
    echo "convert through a link changed the text file"
    fail=1
fi
if ! grep -q "Output file cannot have the same name" screen.out; then
    echo "convert through a link: no re-entry prompt"
    fail=1
fi

# A full device: no success, the message on the screen.
printf 'c/dev/full\rq' | "$KOPRAX" > screen.out 2>&1
if ! grep -q "can't write output file!" screen.out; then
    echo "convert onto /dev/full: no message"
    fail=1
fi

exit $fail
