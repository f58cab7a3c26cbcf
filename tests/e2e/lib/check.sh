# Shared by the outside tests: check NAME CONDITION... runs the condition,
# prints "ok" or "FAIL" with the name, and counts the failures in $fails.
fails=0

# e2e_start NAME BUILD-DIR: BUILD (absolute) and KOPRAX, the program built
# there; WORK, a fresh directory /tmp/koprax-NAME-*, entered, and removed
# when the script ends. A script with more to undo at the end (processes,
# a mount, a terminal server) defines on_exit, which runs first.
e2e_start() {
    BUILD=$(cd "$2" && pwd) || exit 1
    KOPRAX=$BUILD/koprax
    WORK=$(mktemp -d "/tmp/koprax-$1-XXXXXX") || exit 1
    trap e2e_finish EXIT
    cd "$WORK" || exit 1
}
e2e_finish() {
    if declare -F on_exit > /dev/null; then on_exit; fi
    cd /
    rm -rf "$WORK"
}
check() {
    local name=$1; shift
    if "$@"; then echo "ok   $name"; else echo "FAIL $name"; fails=$((fails + 1)); fi
}

# hexat FILE OFFSET COUNT: the bytes as one hex string.
hexat() {
    od -An -v -tx1 -j "$2" -N "$3" "$1" | tr -d ' \n'
}

# running PID / stopped PID: whether the process is still there.
running() { kill -0 "$1" 2> /dev/null; }
stopped() { ! kill -0 "$1" 2> /dev/null; }

# wait_until SECONDS COMMAND...: polls until the command succeeds; 1 when it
# never does in time.
wait_until() {
    local n=$(($1 * 20)); shift
    while ((n-- > 0)); do
        "$@" > /dev/null 2>&1 && return 0
        sleep 0.05
    done
    return 1
}

# printer_full PID: the process has written more than a pipe holds (its
# screen output is a few kilobytes at most): the job prints.
written() { awk '/^wchar:/ {print $2}' "/proc/$1/io" 2> /dev/null; }
printer_full() {
    local wrote
    wrote=$(written "$1")
    [ "${wrote:-0}" -gt 65536 ]
}
# printer_stalled PID: the job waits on a printer pipe nobody reads: it has
# written a good part of what it lets a pipe hold for a printer (a window
# of 16 KiB), and writes nothing more for half a second.
printer_stalled() {
    local wrote
    wrote=$(written "$1")
    [ "${wrote:-0}" -gt 4096 ] || return 1
    sleep 0.5
    [ "$(written "$1")" = "$wrote" ]
}
# bytes_read PID: what the process has read so far, files and keys alike;
# read_at_least PID N: whether that is N bytes or more.
bytes_read() { awk '/^rchar:/ {print $2}' "/proc/$1/io"; }
read_at_least() { [ "$(bytes_read "$1")" -ge "$2" ]; }
