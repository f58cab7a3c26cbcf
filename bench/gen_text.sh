#!/bin/sh
# Writes PAGES pages of Vietnamese prose in VISCII to standard output: words
# drawn from bench/words.txt with a fixed seed, LINES lines of at most WIDTH
# characters a page, so every run and every machine gets the same text. The
# last line has no line end, so a print job ends on the last page instead of
# starting one more sheet.
# Usage: gen_text.sh PAGES [LINES [WIDTH [SEED]]]
set -e
here=$(dirname "$0")
pages=${1:?pages}
lines=${2:-54}
width=${3:-72}
seed=${4:-20261222}
# The words go to VISCII first, so that one byte is one character below.
iconv -f UTF-8 -t VISCII "$here/words.txt" | awk -v pages="$pages" -v lines="$lines" \
    -v width="$width" -v seed="$seed" '
# Park-Miller: exact in the doubles of every awk, so mawk and gawk agree.
function rnd(n) { state = (state * 16807) % 2147483647; return state % n }
function emit(s) { printf "%s%s", sep, s; sep = "\n" }
function word(   w) {
    w = words[rnd(nwords) + 1]
    if (capital) { w = toupper(substr(w, 1, 1)) substr(w, 2); capital = 0 }
    if (--left <= 0) {
        w = w (rnd(4) == 0 ? "," : ".")
        if (w ~ /\.$/) capital = 1
        left = 4 + rnd(11)
        if (w ~ /\.$/ && --sentences <= 0) { endpara = 1; sentences = 2 + rnd(5) }
    }
    return w
}
{ words[++nwords] = $0 }
END {
    state = seed % 2147483647; if (state <= 0) state = 1
    capital = 1; left = 4 + rnd(11); sentences = 2 + rnd(5)
    total = pages * lines; line = ""; n = 0
    while (n < total) {
        if (pending == "") pending = word()
        if (line == "") cand = pending; else cand = line " " pending
        if (length(cand) > width) { emit(line); n++; line = ""; continue }
        line = cand; pending = ""
        if (endpara) {
            endpara = 0
            emit(line); n++; line = ""
            if (n < total) { emit(""); n++ }
        }
    }
}'
