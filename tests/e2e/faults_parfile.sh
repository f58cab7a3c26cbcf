#!/bin/bash
# KOPRAX.PAR at exit when it cannot be written: a directory in its place, a
# directory the user may not write to, a full file system. Each time the
# old file keeps its content, the message appears, the run ends as usual
# and no temporary file is left behind. Cases the machine cannot set up
# (no privilege to drop, no mount) are skipped with a note.
set -u
. "$(dirname "$0")/lib/check.sh"
BUILD=$(cd "$1" && pwd)
KOPRAX=$BUILD/koprax
WORK=$(mktemp -d /tmp/koprax-faults-par-XXXXXX)
MNT=
cleanup() {
    cd /
    [ -n "$MNT" ] && umount "$MNT" > /dev/null 2>&1
    rm -rf "$WORK"
}
trap cleanup EXIT
chmod 755 "$WORK"
MESSAGE='Problem:  Cannot save environment.'
OLD='0 0 20 0 1 9999 1 216 216 0 32 0 5 0 1 old.txt . '
no_temp() { ! ls -A "$1" | grep -q '^KOPRAX\.PAR.'; }
said() { grep -qF "$MESSAGE" "$1"; }

# ---- a directory where the file should be ----
mkdir "$WORK/dir" && cd "$WORK/dir" || exit 1
mkdir KOPRAX.PAR
printf 'q' | "$KOPRAX" > out.txt 2> err.txt
check "directory: menu mode exits 0" test $? -eq 0
check "directory: the message, alone, on standard error" \
    cmp -s err.txt <(printf '\n\r\n%s' "$MESSAGE")
check "directory: still a directory" test -d KOPRAX.PAR
check "directory: no temporary file" no_temp .
printf '\033' | KOPRAX_PRN=out.prn "$KOPRAX" a.txt > out.txt 2> err.txt
check "directory: auto-print ends as usual (Esc: exit 1)" test $? -eq 1
check "directory: auto-print message" said err.txt
check "directory: auto-print leaves no temporary" no_temp .

# ---- a directory the user may not write to (as root, by dropping to nobody) ----
mkdir "$WORK/ro" && cd "$WORK/ro" || exit 1
printf '%s' "$OLD" > KOPRAX.PAR
chmod 644 KOPRAX.PAR
chmod 555 .
AS_NOBODY="setpriv --reuid=nobody --regid=nogroup --clear-groups"
if $AS_NOBODY true 2> /dev/null && ! $AS_NOBODY touch probe 2> /dev/null; then
    # The new file name would change the stored line; it cannot be stored.
    printf ' ' | KOPRAX_PRN=/dev/null $AS_NOBODY "$KOPRAX" new.txt > out.txt 2> err.txt
    check "read-only directory: missing text file ends with exit 1" test $? -eq 1
    check "read-only directory: message" said err.txt
    check "read-only directory: old content kept" test "$(cat KOPRAX.PAR)" = "$OLD"
    check "read-only directory: no temporary file" no_temp .
    printf 'q' | $AS_NOBODY "$KOPRAX" > out.txt 2> err.txt
    check "read-only directory: menu mode exits 0" test $? -eq 0
    check "read-only directory: menu message after the screen" said err.txt
    check "read-only directory: menu keeps the old content" test "$(cat KOPRAX.PAR)" = "$OLD"
else
    echo "skip read-only directory: cannot drop privileges with setpriv here"
fi
chmod 755 .

# ---- a full file system (a small tmpfs, filled up) ----
MNT=$WORK/full
mkdir "$MNT"
if mount -t tmpfs -o size=64k,mode=755 tmpfs "$MNT" 2> /dev/null; then
    cd "$MNT" || exit 1
    printf '%s' "$OLD" > KOPRAX.PAR
    dd if=/dev/zero of=filler bs=4k > /dev/null 2>&1
    printf ' ' | KOPRAX_PRN=/dev/null "$KOPRAX" new.txt > "$WORK/out.txt" 2> "$WORK/err.txt"
    check "full disk: auto-print ends as usual" test $? -eq 1
    check "full disk: message" said "$WORK/err.txt"
    check "full disk: old content kept" test "$(cat KOPRAX.PAR)" = "$OLD"
    check "full disk: no temporary file" no_temp .
    # In the menu, a change typed by the user is lost, but not the file.
    printf 'T7\rq' | "$KOPRAX" > "$WORK/out.txt" 2> "$WORK/err.txt"
    check "full disk: menu mode exits 0" test $? -eq 0
    check "full disk: menu message" said "$WORK/err.txt"
    check "full disk: menu keeps the old content" test "$(cat KOPRAX.PAR)" = "$OLD"
    check "full disk: menu leaves no temporary" no_temp .
    # Room again: the next run stores as usual.
    rm -f filler
    printf 'T7\rq' | "$KOPRAX" > "$WORK/out.txt" 2> "$WORK/err.txt"
    check "room again: the change is stored" \
        test "$(cat KOPRAX.PAR)" = "0 0 20 0 1 9999 1 216 216 0 32 0 7 0 1 old.txt . "
    cd /
    umount "$MNT" && MNT=
else
    echo "skip full disk: cannot mount a small tmpfs here"
fi

[ $fails -eq 0 ] || { echo "$fails check(s) failed"; exit 1; }
echo "all checks passed"
