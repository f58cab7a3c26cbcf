#!/bin/bash
# KOPRAX.PAR at exit when it cannot be written: a directory in its place, a
# directory the user may not write to, a full file system. Each time the
# old file keeps its content, the message appears, the run ends as usual
# and no temporary file is left behind. Cases the machine cannot set up
# (no privilege to drop, no mount) are skipped with a note.
set -u
. "$(dirname "$0")/lib/check.sh"
e2e_start faults-par "$1"
MNT=
on_exit() {
    cd /
    [ -n "$MNT" ] && umount "$MNT" > /dev/null 2>&1
}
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
    cmp -s err.txt <(printf '\n\r\n%s\n' "$MESSAGE")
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

# ---- a private file keeps its mode ----
mkdir "$WORK/mode" && cd "$WORK/mode" || exit 1
for mode in 600 640; do
    printf '%s' "$OLD" > KOPRAX.PAR
    chmod $mode KOPRAX.PAR
    printf 'T7\rq' | "$KOPRAX" > out.txt 2> err.txt
    check "mode $mode: the change is stored" grep -q '^0 0 20 0 1 9999 1 216 216 0 32 0 7 ' KOPRAX.PAR
    check "mode $mode: kept" test "$(stat -c %a KOPRAX.PAR)" = $mode
done

# ---- not a regular file: not read, no wait, a message; it stays ----
mkdir "$WORK/fifo" && cd "$WORK/fifo" || exit 1
mkfifo KOPRAX.PAR
printf 'q' | timeout 10 "$KOPRAX" > out.txt 2> err.txt
check "FIFO: menu mode does not wait for a writer (exit 0)" test $? -eq 0
check "FIFO: the menu says it is not read" grep -q 'KOPRAX.PAR is not a regular file' out.txt
check "FIFO: still a FIFO" test -p KOPRAX.PAR
printf '\033' | KOPRAX_PRN=out.prn timeout 10 "$KOPRAX" a.txt > out.txt 2> err.txt
check "FIFO: auto-print does not wait (Esc: exit 1)" test $? -eq 1
check "FIFO: auto-print message" grep -q 'KOPRAX.PAR is not a regular file' err.txt
check "FIFO: save refused as usual" said err.txt
cd "$WORK/dir" || exit 1
printf 'q' | "$KOPRAX" > out.txt 2> err.txt
check "directory: the menu says it is not read" grep -q 'KOPRAX.PAR is not a regular file' out.txt

# ---- a file the user may not read: initial settings, the file kept ----
mkdir "$WORK/unread" && cd "$WORK/unread" || exit 1
chmod 777 .
printf '%s' "$OLD" > KOPRAX.PAR
chmod 000 KOPRAX.PAR
KEPT='KOPRAX.PAR could not be read; it is left as it was.'
if $AS_NOBODY true 2> /dev/null && ! $AS_NOBODY cat KOPRAX.PAR > /dev/null 2>&1; then
    printf 'T7\rq' | $AS_NOBODY "$KOPRAX" > out.txt 2> err.txt
    check "unreadable: menu mode exits 0" test $? -eq 0
    check "unreadable: the menu warns" grep -q 'KOPRAX.PAR cannot be read (Permission denied)' out.txt
    check "unreadable: kept at exit, with a message" grep -qF "$KEPT" err.txt
    check "unreadable: the message ends its line" test "$(hexat err.txt $(($(wc -c < err.txt) - 1)) 1)" = 0a
    check "unreadable: content and mode kept" \
        test "$(cat KOPRAX.PAR)" = "$OLD" -a "$(stat -c %a KOPRAX.PAR)" = 0
    check "unreadable: no temporary file" no_temp .
    printf '\033' | KOPRAX_PRN=/dev/null $AS_NOBODY "$KOPRAX" new.txt > out.txt 2> err.txt
    check "unreadable: auto-print warns" grep -q 'KOPRAX.PAR cannot be read' err.txt
    check "unreadable: auto-print keeps it" grep -qF "$KEPT" err.txt
    check "unreadable: auto-print leaves the content" test "$(cat KOPRAX.PAR)" = "$OLD"
else
    echo "skip unreadable file: cannot drop privileges with setpriv here"
fi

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
