#!/bin/bash
# The editors from outside: key scripts on standard input of the menu change
# settings, and KOPRAX.PAR holds them after the end of input.
set -u
. "$(dirname "$0")/lib/check.sh"
e2e_start editors "$1"
fails=0
check() {  # check NAME EXPECTED ACTUAL
    if [ "$2" = "$3" ]; then
        echo "ok   $1"
    else
        echo "FAIL $1"
        echo "     expected: [$2]"
        echo "     actual:   [$3]"
        fails=$((fails + 1))
    fi
}
# Runs the menu with the keys (printf escapes: \000 starts an extended key)
# and no KOPRAX.PAR, then prints the parameter file.
run() {
    rm -f KOPRAX.PAR
    printf "$1" | timeout 20 "$KOPRAX" > out.txt 2> err.txt
    echo "exit $?: $(cat KOPRAX.PAR)"
}
UP='\000H' DOWN='\000P' LEFT='\000K' RIGHT='\000M'

# Every kind of editor, by hot key, in one run that ends with the input.
keys="1${RIGHT}${RIGHT}\r"        # left offset 12
keys+="i0"                        # pica
keys+="23"                        # line spacing entry 3
keys+="6${UP}${UP}\r"             # top margin 236
keys+="7${DOWN}\r"                # bottom margin 206
keys+="8y"                        # page numbers on
keys+="9${LEFT}\r"                # page-number column 31
keys+="0a"                        # A4
keys+="T8\r"                      # tab width 8
keys+="sY"                        # stop between pages
keys+="ndoc.txt\r"                # new file: page range reset
keys+="53\r"                      # first page 3: start page follows
keys+="3N7\r"                     # start at 7
keys+="4N20\r"                    # end after 20
keys+="dfonts\r"                  # font directory
keys+="Fomyfont\r"                # an "Others" font
check "editors by hot key" "exit 0: 3 0 12 3 7 20 3 236 206 1 31 1 8 1 1 doc.txt fonts myfont" \
    "$(run "$keys")"

# Enter on a line runs its editor: Down to the pitch line (item 0), Enter, 0.
check "editor by Enter" "exit 0: 0 0 10 0 1 9999 1 216 216 0 32 0 5 0 1 none . " \
    "$(run "${DOWN}${DOWN}${DOWN}\r0")"

# The custom paper length, and an editor cut off by the end of input gives
# its old value back (the tab width stays 5, the half-typed 4 is lost).
check "custom length, interrupted entry" \
    "exit 0: 0 1 10 0 1 9999 1 216 216 0 32 4 5 0 2386 none . " \
    "$(run "0o${UP}\rt4")"

# Esc in the length editor brings back the paper and the custom length; a
# margin above its maximum drops to it on the first Up; q then quits.
printf '0 1 10 0 1 9999 1 3000 216 0 32 0 5 0 1500 none . ' > KOPRAX.PAR
printf "0o${UP}${UP}\033" | timeout 20 "$KOPRAX" > out.txt 2>&1
printf "6${UP}\rq" | timeout 20 "$KOPRAX" > out.txt 2>&1
check "esc restores length, top margin clamped" \
    "0 1 10 0 1 9999 1 2160 216 0 32 0 5 0 1500 none . " "$(cat KOPRAX.PAR)"

# A start page below the first page is refused and asked for again; the end
# of input then ends the editor (no endless asking) with the old value.
printf '0 1 10 0 9 9999 5 216 216 0 32 0 5 0 1 none . ' > KOPRAX.PAR
printf "3N2\r" | timeout 20 "$KOPRAX" > out.txt 2>&1
check "refused start page, then end of input" "0 9" "$? $(cut -d' ' -f5 KOPRAX.PAR)"

[ "$fails" -eq 0 ]
