#!/bin/bash
# The real binary from outside: both run modes with keys on a pipe, the
# parameter file at exit, the command-line rules and the exit status.
set -u
. "$(dirname "$0")/lib/check.sh"
e2e_start e2e "$1"

# Menu mode, Quit at once: the default line, exit 0, no escape sequences
# on a standard output that is not a terminal.
printf 'q' | "$KOPRAX" > out.txt 2> err.txt
check "menu exits 0" test $? -eq 0
check "default KOPRAX.PAR" test "$(cat KOPRAX.PAR)|" = "0 1 10 0 1 9999 1 216 216 0 32 0 5 0 1 none . |"
check "46 bytes, no line end" test "$(wc -c < KOPRAX.PAR)" -eq 46
check "no escape sequences" sh -c "! grep -q \$(printf '\\033') out.txt"

# The end of input ends the menu the way Quit does.
rm -f KOPRAX.PAR
"$KOPRAX" < /dev/null > /dev/null 2>&1
check "end of input quits, exit 0" test $? -eq 0
check "end of input saves" test -s KOPRAX.PAR

# Auto-print: Esc at the start prompt prints nothing, exits 1; the name is
# stored and the extra words are noted on standard error.
printf '0 1 10 0 3 7 2 216 216 0 32 0 5 0 1 Letter.TXT . ' > KOPRAX.PAR
printf 'hello\n' > letter.txt
printf '\033' | KOPRAX_PRN=out.prn "$KOPRAX" letter.txt b.txt c.txt > out.txt 2> err.txt
check "esc at start exits 1" test $? -eq 1
check "nothing printed" test ! -s out.prn
check "same name in other case keeps range" \
    test "$(cat KOPRAX.PAR)" = "0 1 10 0 3 7 2 216 216 0 32 0 5 0 1 letter.txt . "
check "extra words noted" grep -q "b.txt c.txt" err.txt
check "banner" grep -q "For menu, type KOPRAX with no file name." out.txt
check "start prompt" grep -q "Press any key to start printing (ESC to abort)" out.txt

# (The page-range rules of a new name are the run-mode unit tests'.)
printf 'x' | KOPRAX_PRN=out.prn "$KOPRAX" other.txt > out.txt 2>&1
check "another name is stored" grep -q " other.txt " KOPRAX.PAR

# A name longer than 79 characters is refused, never cut.
long=$(printf 'n%.0s' $(seq 80))
printf ' ' | KOPRAX_PRN=out.prn "$KOPRAX" "$long" > out.txt 2>&1
check "long name exits 1" test $? -eq 1
check "long name message" grep -q "longer than 79 characters" out.txt
check "long name not stored" grep -q " other.txt " KOPRAX.PAR

# A terminating signal in the menu: settings saved, normal exit.
rm -f KOPRAX.PAR
mkfifo keys
"$KOPRAX" < keys > menu.out 2>&1 &
pid=$!
exec 3> keys
# The menu has drawn its screen once its signal handlers are in place.
check "the menu is drawn" wait_until 10 test -s menu.out
kill -TERM $pid
wait $pid
check "SIGTERM ends the menu with exit 0" test $? -eq 0
exec 3>&-
check "SIGTERM saves the settings" test -s KOPRAX.PAR

# Options: help and version on standard output, exit 0, no key read and no
# KOPRAX.PAR written; "--" ends the options, so "-h" after it is a file.
mkdir opts && cd opts
for opt in -h --help -V --version; do
    rm -f KOPRAX.PAR
    printf 'q' > keys.txt
    "$KOPRAX" "$opt" < keys.txt > out.txt 2> err.txt
    rc=$?
    check "$opt exits 0" test $rc -eq 0
    check "$opt writes no KOPRAX.PAR" test ! -e KOPRAX.PAR
    check "$opt says nothing on standard error" test ! -s err.txt
    case $opt in
        -h | --help) check "$opt shows the usage" grep -q '^Usage: koprax' out.txt ;;
        *) check "$opt shows the version" grep -qE '^koprax [0-9]+\.[0-9]+' out.txt ;;
    esac
    check "$opt asks for no key" sh -c "! grep -q 'Press any key' out.txt"
done
printf 'dash file\n' > ./-h
printf ' ' | KOPRAX_PRN=dash.prn "$KOPRAX" -- -h > out.txt 2>&1
check "-- then -h prints the file -h" test $? -eq 0 -a -s dash.prn
check "-- then -h stores -h as the file name" grep -q ' -h \. $' KOPRAX.PAR
check "-- is not taken as an extra word" sh -c "! grep -q ignored out.txt"
# Any other word beginning with - is a file name as before.
printf ' ' | KOPRAX_PRN=x.prn "$KOPRAX" -x > out.txt 2>&1
check "-x is a file name (not found, exit 1)" test $? -eq 1
check "-x is stored" grep -q ' -x \. $' KOPRAX.PAR
cd ..

[ $fails -eq 0 ] || { echo "$fails check(s) failed"; exit 1; }
