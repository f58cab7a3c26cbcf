#!/bin/bash
# Builds the fuzz targets with clang++-14 and runs each for SECONDS (default
# 60), two at a time, from the seed corpus in fuzz/corpus/<target>. Prints
# the executions and crashes of every target; exits 1 when any crashed.
# FUZZ_BUILD: the build directory (default BUILD-fuzz in the source tree).
# FUZZ_JOBS: targets run at once (default 2).
# FUZZ_WORK: where the grown corpora are kept between runs (default: a
# temporary directory, removed at the end).
# FUZZ_KEEP: a directory to copy crashing inputs into.
set -u
SECONDS_EACH=${1:-60}
HERE=$(cd "$(dirname "$0")" && pwd)
TOP=$(dirname "$HERE")
BUILD=${FUZZ_BUILD:-$TOP/BUILD-fuzz}
JOBS=${FUZZ_JOBS:-2}
CXX=${FUZZ_CXX:-clang++-14}

if ! command -v "$CXX" > /dev/null 2>&1; then
    echo "fuzz: $CXX not found (Debian packages clang-14 and libclang-rt-14-dev)" >&2
    exit 1
fi
LOGS=$(mktemp -d /tmp/koprax-fuzz-logs-XXXXXX)
trap 'rm -rf "$LOGS"' EXIT
cmake -S "$HERE" -B "$BUILD" -DCMAKE_CXX_COMPILER="$CXX" > "$LOGS/configure.log" 2>&1 ||
    { cat "$LOGS/configure.log"; exit 1; }
cmake --build "$BUILD" -j"$(nproc)" > "$LOGS/build.log" 2>&1 || { cat "$LOGS/build.log"; exit 1; }

targets=()
for bin in "$BUILD"/*_fuzz; do
    [ -x "$bin" ] && targets+=("$(basename "$bin")")
done
[ ${#targets[@]} -gt 0 ] || { echo "fuzz: no targets built" >&2; exit 1; }

run_one() {
    local t=$1
    local seeds=$HERE/corpus/${t%_fuzz}
    local work=${FUZZ_WORK:-$LOGS}/$t.corpus
    mkdir -p "$work" "$LOGS/$t.crashes"
    # New inputs go to a scratch corpus; the seeds in the repo stay as they are.
    "$BUILD/$t" -max_total_time="$SECONDS_EACH" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$LOGS/$t.crashes/" \
        "$work" "$seeds" > "$LOGS/$t.log" 2>&1
    echo $? > "$LOGS/$t.rc"
}

running=0
for t in "${targets[@]}"; do
    run_one "$t" &
    running=$((running + 1))
    if [ "$running" -ge "$JOBS" ]; then
        wait -n
        running=$((running - 1))
    fi
done
wait

failed=0
printf '%-16s %14s %8s\n' target executions crashes
for t in "${targets[@]}"; do
    execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$LOGS/$t.log" | grep -o '[0-9]*$')
    crashes=$(find "$LOGS/$t.crashes" -type f | wc -l)
    rc=$(cat "$LOGS/$t.rc")
    printf '%-16s %14s %8s\n' "$t" "${execs:-?}" "$crashes"
    if [ "$rc" -ne 0 ] || [ "$crashes" -ne 0 ]; then
        failed=1
        echo "---- $t (exit $rc):"
        grep -A 30 -m 1 -E 'ERROR|runtime error|fuzz check failed|deadly signal|timeout' "$LOGS/$t.log" | head -40
        for f in "$LOGS/$t.crashes"/*; do
            [ -f "$f" ] || continue
            echo "input $(basename "$f"): $(od -An -tx1 -v "$f" | head -c 600 | tr -s ' \n' ' ')"
            if [ -n "${FUZZ_KEEP:-}" ]; then
                mkdir -p "$FUZZ_KEEP" && cp "$f" "$FUZZ_KEEP/$t-$(basename "$f")"
            fi
        done
    fi
done
exit $failed
