# Shared by the outside tests: check NAME CONDITION... runs the condition,
# prints "ok" or "FAIL" with the name, and counts the failures in $fails.
fails=0
check() {
    local name=$1; shift
    if "$@"; then echo "ok   $name"; else echo "FAIL $name"; fails=$((fails + 1)); fi
}
