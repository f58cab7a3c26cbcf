#!/bin/bash
# KOPRAX benchmarks: builds KOPRAX (Release), makes its own inputs, times
# printing, memory, conversion, the menu and the tools against plain copying
# and the usual Linux tools, and prints one table of medians with min and max.
#
# Usage: bench/run.sh [BUILD_DIR]     (default: BUILD-bench beside the sources)
# Environment:
#   BENCH_RUNS=N        least timed runs per command (default 10)
#   BENCH_CONVERT_MB=N  size of the conversion input in MiB (default 100)
#   BENCH_NO_SETUP=1    do not look for missing Debian packages
#   BENCH_NO_BUILD=1    use BUILD_DIR as it is
#   BENCH_TABLE=FILE    also write the table (Markdown) to FILE
set -eu

# The whole script is read before it runs, so that editing it during a run
# cannot change the run.
main() {

SRC=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${1:-$SRC/BUILD-bench}
mkdir -p "$BUILD"
BUILD=$(cd "$BUILD" && pwd)
RUNS=${BENCH_RUNS:-10}
CONVERT_MB=${BENCH_CONVERT_MB:-100}
LINES_PER_PAGE=54   # the initial settings: Letter, 1-inch margins, 6 lines/inch

say() { printf '%s\n' "$*" >&2; }
die() { say "bench: $*"; exit 1; }

# ---- tools and build ----
if [ -z "${BENCH_NO_SETUP:-}" ]; then
    KOPRAX_EXTRA_PACKAGES="hyperfine paps ghostscript time fonts-dejavu-core ${KOPRAX_EXTRA_PACKAGES:-}" \
        sh "$SRC/scripts/setup.sh" >&2
fi
for tool in hyperfine paps gs iconv /usr/bin/time c++; do
    command -v "$tool" >/dev/null 2>&1 || die "$tool is missing (run without BENCH_NO_SETUP)"
done
if [ -z "${BENCH_NO_BUILD:-}" ]; then
    say "Building KOPRAX (Release) in $BUILD"
    # A fresh folder gets no tests; an existing one keeps its choice.
    tests=
    [ -f "$BUILD/CMakeCache.txt" ] || tests=-DKOPRAX_TESTS=OFF
    cmake -S "$SRC" -B "$BUILD" -DCMAKE_BUILD_TYPE=Release $tests >/dev/null
    cmake --build "$BUILD" -j "$(nproc)" --target koprax koprax-mkfont koprax-preview koprax-cups >/dev/null
fi
KOPRAX=$BUILD/koprax
[ -x "$KOPRAX" ] || die "no $KOPRAX"
PTYMENU=$BUILD/bench/ptymenu
mkdir -p "$BUILD/bench"
if [ ! -x "$PTYMENU" ] || [ "$SRC/bench/ptymenu.cpp" -nt "$PTYMENU" ]; then
    c++ -O2 -o "$PTYMENU" "$SRC/bench/ptymenu.cpp" -lutil
fi
PASSES=$BUILD/bench/passes
if [ ! -x "$PASSES" ] || [ "$SRC/bench/passes.cpp" -nt "$PASSES" ]; then
    c++ -O2 -o "$PASSES" "$SRC/bench/passes.cpp"
fi

# Everything runs in a fresh directory on the build's disk, so that KOPRAX's
# printer file and the copy it is held against go to the same disk.
WORK=$(mktemp -d "$BUILD/bench/work.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
cd "$WORK"

# The settings a fresh run starts with, naming the text file of the menu runs.
write_par() { printf '0 1 10 0 1 9999 1 216 216 0 32 0 5 0 1 %s . ' "$1" > KOPRAX.PAR; }

# The printing runs need ZO-Courier: the bundled font beside the binary, else
# the sources' fonts/, else one made here with the font maker.
if ! ls "$BUILD"/fonts/*.prf >/dev/null 2>&1; then
    if ls "$SRC"/fonts/*.prf >/dev/null 2>&1; then
        cp "$SRC"/fonts/*.prf "$SRC"/fonts/*.p24 .
    elif [ -x "$BUILD/koprax-mkfont" ]; then
        "$BUILD/koprax-mkfont" "$(fc-match -f '%{file}' 'TeX Gyre Cursor')" ZO-Couri.prf > /dev/null \
            || die "no bundled fonts, and koprax-mkfont could not make one"
    else
        die "no bundled fonts in $BUILD/fonts or $SRC/fonts"
    fi
fi

# ---- helpers ----
# median min max of the numbers on standard input (one a line)
stats() { sort -g | awk '{ v[NR] = $1 } END {
    if (NR == 0) { print "- - -"; exit }
    m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
    print m, v[1], v[NR] }'; }
# hyperfine's CSV row N (1-based) as "median min max" in milliseconds
hf_row() { awk -F, -v row="$2" 'NR == row + 1 { printf "%.6g %.6g %.6g\n", $4 * 1000, $7 * 1000, $8 * 1000 }' "$1"; }
# time one or more shell commands; the CSV lands in $1
bench() {
    local csv=$1 runs=$2
    shift 2
    hyperfine --style none --shell sh --warmup 1 --min-runs "$runs" --export-csv "$csv" "$@" \
        > "$csv.log" 2>&1 || { cat "$csv.log" >&2; die "a timed command failed"; }
}
size_of() { stat -c %s "$1"; }
# the same bytes as the reference after the timed runs
same() { cmp -s "$1" "$2" || die "$1 differs from the first run's $2"; }
fmt_ms() {  # "median min max" in ms -> "12.3 ms (11.9-13.0)"
    awk -v m="$1" -v lo="$2" -v hi="$3" 'function f(x) {
        if (x >= 1000) return sprintf("%.2f s", x / 1000)
        if (x >= 100) return sprintf("%.0f ms", x)
        if (x >= 10) return sprintf("%.1f ms", x)
        return sprintf("%.2f ms", x) }
        BEGIN { printf "%s (%s - %s)", f(m), f(lo), f(hi) }'
}
fmt_bytes() {
    awk -v b="$1" 'BEGIN {
        if (b >= 1048576) printf "%.1f MiB", b / 1048576
        else if (b >= 1024) printf "%.1f KiB", b / 1024
        else printf "%d B", b }'
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.3g", a / b; else print "-" }'; }
holds() { awk -v c="$1" 'BEGIN { print (c ? "yes" : "**no**") }'; }

ROWS=$WORK/rows
: > "$ROWS"
row() { printf '| %s | %s | %s | %s | %s | %s | %s |\n' "$@" >> "$ROWS"; }

# ---- inputs ----
say "Making the inputs"
for p in 1 10 100; do
    "$SRC/bench/gen_text.sh" "$p" "$LINES_PER_PAGE" > "in$p.txt"
done
PAPS_FONT="DejaVu Sans Mono"
# paps laid out like KOPRAX's initial settings, so that both put the same 54
# lines on each page: Letter, 6 lines per inch, 1-inch margins, and 10 point
# DejaVu Sans Mono, which is 12 characters per inch. The top margin is 2
# points short of the inch because paps wants room for the last line's
# descenders inside the bottom margin's inch.
PAPS="paps --font='$PAPS_FONT 10' --paper=letter --lpi=6 --top-margin=70 --bottom-margin=72 --left-margin=72 --right-margin=36"
GS="gs -q -sDEVICE=eps9high"

# ---- 1. printing ----
write_par none
for p in 1 10 100; do
    pages="$p pages"; [ "$p" -eq 1 ] && pages="1 page"
    say "Printing $pages"
    printf ' ' | KOPRAX_PRN="ref$p.prn" "$KOPRAX" "in$p.txt" > /dev/null \
        || die "koprax did not print in$p.txt"
    [ -s "ref$p.prn" ] || die "koprax printed nothing for in$p.txt"
    sh -c "iconv -f VISCII -t UTF-8 in$p.txt | $PAPS > ref$p.ps"
    paps_pages=$(grep -c '^%%Page:' "ref$p.ps" || true)
    runs=$RUNS
    [ "$p" -eq 100 ] && runs=3   # the pipeline takes seconds per run here
    bench "print$p.csv" "$runs" \
        "printf ' ' | KOPRAX_PRN=out$p.prn '$KOPRAX' in$p.txt" \
        "cat ref$p.prn > copy$p.prn" \
        "iconv -f VISCII -t UTF-8 in$p.txt | $PAPS | $GS -o out$p.eps9 -"
    same "out$p.prn" "ref$p.prn"
    same "copy$p.prn" "ref$p.prn"
    # shellcheck disable=SC2046
    set -- $(hf_row "print$p.csv" 1); k_med=$1; k_min=$2; k_max=$3
    set -- $(hf_row "print$p.csv" 2); c_med=$1; c_min=$2; c_max=$3
    set -- $(hf_row "print$p.csv" 3); g_med=$1; g_min=$2; g_max=$3
    prn=$(size_of "ref$p.prn")
    eps=$(size_of "out$p.eps9")
    target=-; ok=-
    if [ "$p" -eq 100 ]; then
        target="<= 1.5"
        ok=$(holds "$(awk -v a="$k_med" -v b="$c_med" 'BEGIN { print (a / b <= 1.5) }')")
    fi
    row "Print $pages: koprax vs cat of its stream ($(fmt_bytes "$prn"))" \
        "$(fmt_ms "$k_med" "$k_min" "$k_max")" "$(fmt_ms "$c_med" "$c_min" "$c_max")" \
        "$(ratio "$k_med" "$c_med")" "$target" "$ok" ""
    row "Print $pages: koprax vs iconv, paps, gs eps9high" \
        "$(fmt_ms "$k_med" "$k_min" "$k_max")" "$(fmt_ms "$g_med" "$g_min" "$g_max")" \
        "$(ratio "$k_med" "$g_med")" - - \
        "bytes/page: koprax $(fmt_bytes $((prn / p))), gs $(fmt_bytes $((eps / (paps_pages > 0 ? paps_pages : 1)))) ($paps_pages $( [ "$paps_pages" -eq 1 ] && echo page || echo pages))"
done

# ---- 1b. printing from UTF-8 ----
say "Printing 100 pages from UTF-8"
iconv -f VISCII -t UTF-8 in100.txt > in100.utf8
bench print_utf8.csv "$RUNS" \
    "printf ' ' | KOPRAX_PRN=utf8.prn '$KOPRAX' in100.utf8" \
    "printf ' ' | KOPRAX_PRN=out100.prn '$KOPRAX' in100.txt"
# Its lines fit the width, so nothing wraps: the very same stream.
same utf8.prn ref100.prn
set -- $(hf_row print_utf8.csv 1); u_med=$1; u_min=$2; u_max=$3
set -- $(hf_row print_utf8.csv 2); v_med=$1; v_min=$2; v_max=$3
row "Print 100 pages: from UTF-8 vs from VISCII" \
    "$(fmt_ms "$u_med" "$u_min" "$u_max")" "$(fmt_ms "$v_med" "$v_min" "$v_max")" \
    "$(ratio "$u_med" "$v_med")" "<= 1.3" \
    "$(holds "$(awk -v a="$u_med" -v b="$v_med" 'BEGIN { print (a / b <= 1.3) }')")" \
    "the same printer stream"

# ---- 1c. printing on 24 pins ----
# The same 100 pages with KOPRAX_HEAD=24: two ESC * 40 passes a line in
# place of four ESC Z ones, held against cat of its own stream as above.
say "Printing 100 pages on 24 pins"
printf ' ' | KOPRAX_HEAD=24 KOPRAX_PRN=ref24.prn "$KOPRAX" in100.txt > /dev/null \
    || die "koprax did not print in100.txt on 24 pins"
bench print24.csv 3 \
    "printf ' ' | KOPRAX_HEAD=24 KOPRAX_PRN=out24.prn '$KOPRAX' in100.txt" \
    "cat ref24.prn > copy24.prn"
same out24.prn ref24.prn
same copy24.prn ref24.prn
set -- $(hf_row print24.csv 1); t_med=$1; t_min=$2; t_max=$3
set -- $(hf_row print24.csv 2); tc_med=$1; tc_min=$2; tc_max=$3
set -- $("$PASSES" ref100.prn); b9=$1; p9=$2
set -- $("$PASSES" ref24.prn); b24=$1; p24=$2
row "Print 100 pages on 24 pins: koprax vs cat of its stream ($(fmt_bytes "$b24"))" \
    "$(fmt_ms "$t_med" "$t_min" "$t_max")" "$(fmt_ms "$tc_med" "$tc_min" "$tc_max")" \
    "$(ratio "$t_med" "$tc_med")" "<= 1.5" \
    "$(holds "$(awk -v a="$t_med" -v b="$tc_med" 'BEGIN { print (a / b <= 1.5) }')")" \
    "per page: 9 pins $(fmt_bytes $((b9 / 100))) in $((p9 / 100)) passes, 24 pins $(fmt_bytes $((b24 / 100))) in $((p24 / 100)) passes"

# ---- 1d. the print server filter through a pipe ----
# As the spooler runs it, the filter writes into a pipe; it keeps no more
# than a window ahead of the printer there (for quick cancels), which must
# cost little against writing a file: 1,000 pages through a pipe into cat
# against the same to a file.
FILTER=$BUILD/koprax-cups
if [ -x "$FILTER" ]; then
    say "The print server filter: 1,000 pages through a pipe and to a file"
    "$SRC/bench/gen_text.sh" 1000 "$LINES_PER_PAGE" > in1000.txt
    "$FILTER" 1 bench bench 1 "" in1000.txt > cups_ref.prn 2> /dev/null || die "koprax-cups failed"
    bench cups.csv 5 \
        "'$FILTER' 1 bench bench 1 '' in1000.txt 2> /dev/null | cat > cups_pipe.prn" \
        "'$FILTER' 1 bench bench 1 '' in1000.txt > cups_file.prn 2> /dev/null"
    same cups_pipe.prn cups_ref.prn
    same cups_file.prn cups_ref.prn
    set -- $(hf_row cups.csv 1); p_med=$1; p_min=$2; p_max=$3
    set -- $(hf_row cups.csv 2); f_med=$1; f_min=$2; f_max=$3
    row "koprax-cups 1,000 pages: through a pipe vs to a file ($(fmt_bytes "$(size_of cups_ref.prn)"))" \
        "$(fmt_ms "$p_med" "$p_min" "$p_max")" "$(fmt_ms "$f_med" "$f_min" "$f_max")" \
        "$(ratio "$p_med" "$f_med")" "<= 2" \
        "$(holds "$(awk -v a="$p_med" -v b="$f_med" 'BEGIN { print (a / b <= 2) }')")" \
        "the pipe read by cat, as a spooler's backend reads it"
    rm -f in1000.txt cups_*.prn
else
    row "koprax-cups 1,000 pages: through a pipe vs to a file" "not built" - - - - ""
fi

# ---- 2. memory ----
say "Peak resident size"
printf ' ' > space.key
for p in 1 100; do
    : > "rss$p"
    for _ in 1 2 3 4 5; do
        KOPRAX_PRN="mem$p.prn" /usr/bin/time -f %M -a -o "rss$p" "$KOPRAX" "in$p.txt" \
            < space.key > /dev/null || die "koprax failed under time"
    done
done
for p in 24_1 24_100; do
    : > "rss$p"
    for _ in 1 2 3 4 5; do
        KOPRAX_HEAD=24 KOPRAX_PRN="mem$p.prn" /usr/bin/time -f %M -a -o "rss$p" "$KOPRAX" "in${p#24_}.txt" \
            < space.key > /dev/null || die "koprax failed under time"
    done
done
for p in u100; do
    : > "rss$p"
    for _ in 1 2 3 4 5; do
        KOPRAX_PRN="mem$p.prn" /usr/bin/time -f %M -a -o "rss$p" "$KOPRAX" in100.utf8 \
            < space.key > /dev/null || die "koprax failed under time"
    done
done
set -- $(stats < rssu100); ru=$1; rulo=$2; ruhi=$3
set -- $(stats < rss1); r1=$1; r1lo=$2; r1hi=$3
set -- $(stats < rss100); r100=$1; r100lo=$2; r100hi=$3
fmt_kib() { awk -v m="$1" -v lo="$2" -v hi="$3" 'BEGIN { printf "%.2f MiB (%.2f - %.2f)", m / 1024, lo / 1024, hi / 1024 }'; }
row "Peak RSS: 100 pages vs 1 page" "$(fmt_kib "$r100" "$r100lo" "$r100hi")" \
    "$(fmt_kib "$r1" "$r1lo" "$r1hi")" "$(ratio "$r100" "$r1")" "within 5%, < 8 MiB" \
    "$(holds "$(awk -v a="$r100" -v b="$r1" 'BEGIN { d = a / b; print (d <= 1.05 && d >= 0.95 && a < 8192 && b < 8192) }')")" ""
set -- $(stats < rss24_1); s1=$1; s1lo=$2; s1hi=$3
set -- $(stats < rss24_100); s100=$1; s100lo=$2; s100hi=$3
row "Peak RSS on 24 pins: 100 pages vs 1 page" "$(fmt_kib "$s100" "$s100lo" "$s100hi")" \
    "$(fmt_kib "$s1" "$s1lo" "$s1hi")" "$(ratio "$s100" "$s1")" "within 5%, < 8 MiB" \
    "$(holds "$(awk -v a="$s100" -v b="$s1" 'BEGIN { d = a / b; print (d <= 1.05 && d >= 0.95 && a < 8192 && b < 8192) }')")" ""
row "Peak RSS: 100 pages from UTF-8 vs from VISCII" "$(fmt_kib "$ru" "$rulo" "$ruhi")" \
    "$(fmt_kib "$r100" "$r100lo" "$r100hi")" "$(ratio "$ru" "$r100")" "within 5%" \
    "$(holds "$(awk -v a="$ru" -v b="$r100" 'BEGIN { d = a / b; print (d <= 1.05 && d >= 0.95) }')")" ""

# ---- 3. conversion ----
say "Making the $CONVERT_MB MiB conversion input"
"$SRC/bench/gen_text.sh" 400 "$LINES_PER_PAGE" > chunk.txt
chunk=$(size_of chunk.txt)
n=$(( CONVERT_MB * 1048576 / chunk + 1 ))
: > big.txt
i=0
while [ $i -lt $n ]; do cat chunk.txt; i=$((i + 1)); done | head -c $((CONVERT_MB * 1048576)) > big.txt
# The same prose in UTF-8, whole chunks up to the size, and its VISCII twin.
iconv -f VISCII -t UTF-8 chunk.txt > chunk.utf8
n=$(( CONVERT_MB * 1048576 / $(size_of chunk.utf8) + 1 ))
i=0
while [ $i -lt $n ]; do cat chunk.utf8; i=$((i + 1)); done > text.utf8
i=0
while [ $i -lt $n ]; do cat chunk.txt; i=$((i + 1)); done > twin.txt
rm -f chunk.txt chunk.utf8
write_par big.txt
say "Converting $CONVERT_MB MiB"
# The menu from standard input: C, the output name, Enter, then Quit.
printf 'Cref.zo\rq' | "$KOPRAX" > /dev/null || die "the menu run failed"
[ -s ref.zo ] || die "Convert wrote nothing"
bench convert.csv 5 \
    "printf 'Cout.zo\rq' | '$KOPRAX'" \
    "iconv -f VISCII -t UTF-8 big.txt > big.utf8"
same out.zo ref.zo
set -- $(hf_row convert.csv 1); k_med=$1; k_min=$2; k_max=$3
set -- $(hf_row convert.csv 2); c_med=$1; c_min=$2; c_max=$3
row "Convert $CONVERT_MB MiB: koprax vs iconv -f VISCII -t UTF-8" \
    "$(fmt_ms "$k_med" "$k_min" "$k_max")" "$(fmt_ms "$c_med" "$c_min" "$c_max")" \
    "$(ratio "$k_med" "$c_med")" "<= 1" \
    "$(holds "$(awk -v a="$k_med" -v b="$c_med" 'BEGIN { print (a <= b) }')")" \
    "$(awk -v b="$(size_of big.txt)" -v t="$k_med" 'BEGIN { printf "%.0f MiB/s", b / 1048576 / (t / 1000) }')"
rm -f big.txt big.utf8 ref.zo out.zo

say "Decoding $CONVERT_MB MiB of UTF-8"
# Convert reads the UTF-8 file through the decoder; iconv does the decoding
# alone, into VISCII.
write_par twin.txt
printf 'Ctwin.zo\rq' | "$KOPRAX" > /dev/null || die "the menu run failed"
rm -f twin.txt
write_par text.utf8
bench decode.csv 5 \
    "printf 'Cout.zo\rq' | '$KOPRAX'" \
    "iconv -f UTF-8 -t VISCII text.utf8 > text.viscii"
same out.zo twin.zo
set -- $(hf_row decode.csv 1); k_med=$1; k_min=$2; k_max=$3
set -- $(hf_row decode.csv 2); c_med=$1; c_min=$2; c_max=$3
row "Convert $(fmt_bytes "$(size_of text.utf8)") of UTF-8: koprax vs iconv -f UTF-8 -t VISCII" \
    "$(fmt_ms "$k_med" "$k_min" "$k_max")" "$(fmt_ms "$c_med" "$c_min" "$c_max")" \
    "$(ratio "$k_med" "$c_med")" "<= 1" \
    "$(holds "$(awk -v a="$k_med" -v b="$c_med" 'BEGIN { print (a <= b) }')")" \
    "the same ZOVA file as from the VISCII twin"
rm -f text.utf8 text.viscii twin.zo out.zo

# ---- 4. the menu ----
say "The menu under a pseudo terminal"
write_par none
TERM=xterm-256color LANG=C.UTF-8 LC_ALL=C.UTF-8 "$PTYMENU" -r "$RUNS" -m 20 "$KOPRAX" > menu.txt \
    || die "the menu did not run or quit cleanly under the pseudo terminal"
set -- $(awk '$1 == "first_ms" { print $2 }' menu.txt | stats); s_med=$1; s_min=$2; s_max=$3
set -- $(awk '$1 == "down_bytes" { print $2 }' menu.txt | stats); d_med=$1; d_min=$2; d_max=$3
first_bytes=$(awk '$1 == "first_bytes" { print $2; exit }' menu.txt)
row "Menu: start to first full screen" "$(fmt_ms "$s_med" "$s_min" "$s_max")" - - - - \
    "$(fmt_bytes "$first_bytes") for the first screen (80x25, xterm-256color, UTF-8)"
row "Menu: bytes to the terminal per Down key" "$d_med B ($d_min - $d_max)" - - "< 300" \
    "$(holds "$(awk -v m="$d_max" 'BEGIN { print (m < 300) }')")" "20 moves a run, the highest counts"

# ---- 5. the tools ----
say "The tools"
MKFONT=$BUILD/koprax-mkfont
PREVIEW=$BUILD/koprax-preview
outline=$(fc-match -f '%{file}' 'TeX Gyre Cursor' 2>/dev/null || true)
[ -f "$outline" ] || outline=$(fc-match -f '%{file}' "$PAPS_FONT")
if [ -x "$MKFONT" ]; then
    "$MKFONT" "$outline" ref.prf > /dev/null || die "koprax-mkfont failed on $outline"
    bench mkfont.csv "$RUNS" "'$MKFONT' '$outline' out.prf"
    same out.prf ref.prf
    set -- $(hf_row mkfont.csv 1)
    row "koprax-mkfont: one font" "$(fmt_ms "$1" "$2" "$3")" - - - - "from $(basename "$outline")"
else
    row "koprax-mkfont: one font" "not built" - - - - ""
fi
if [ -x "$PREVIEW" ]; then
    "$PREVIEW" ref10.prn ref > /dev/null || die "koprax-preview failed"
    bench preview.csv "$RUNS" "'$PREVIEW' ref10.prn out"
    sheets=$(ls out-*.png | wc -l)
    for f in ref-*.png; do same "out-${f#ref-}" "$f"; done
    set -- $(hf_row preview.csv 1)
    row "koprax-preview: 10 pages" "$(fmt_ms "$1" "$2" "$3")" - - - - "$sheets PNG sheets at the default resolution"
else
    row "koprax-preview: 10 pages" "not built" - - - - ""
fi

# ---- the table ----
cpu=$(awk -F': ' '/^model name/ { print $2; exit }' /proc/cpuinfo)
os=$(. /etc/os-release 2>/dev/null && printf '%s' "${PRETTY_NAME:-Linux}")
{
    printf 'Machine: %s, %s cores, %s, kernel %s; %s\n\n' "$cpu" "$(nproc)" "$os" "$(uname -r)" "$(date -u '+%Y-%m-%d %H:%M UTC')"
    printf '| Measurement | KOPRAX median (min - max) | Compared with, median (min - max) | Ratio | Target | Holds | Notes |\n'
    printf '|---|---|---|---|---|---|---|\n'
    cat "$ROWS"
} > table.md
cat table.md
[ -n "${BENCH_TABLE:-}" ] && cp table.md "$BENCH_TABLE"
exit 0
}

main "$@"
