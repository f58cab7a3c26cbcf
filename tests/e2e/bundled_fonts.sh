#!/bin/bash
# The bundled fonts are found with the default font directory when the
# current directory holds none: the sample prints with each of the three,
# and the bit-image columns sent are those of the chosen font file.
# Args: BUILD_DIR SOURCE_DIR
set -u
source=$(cd "$2" && pwd)
. "$(dirname "$0")/lib/check.sh"
e2e_start bundled-fonts "$1"
fail=0
bad() { echo "FAIL: $*"; fail=1; }

hex() { od -An -tx1 -v "$@" | tr -s ' \n' ' ' | sed 's/^ //; s/ $//'; }

fonts=(ZO-Couri ZO-Chanc ZO-Palat)
# VISCII 0x84 is the capital A with circumflex and acute; its glyph number.
probe_glyph=$((0x82))
declare -A printed

# Pitch index 1 (elite, 20 columns) is the default; 0 is pica (24).
for i in 0 1 2; do
    for pitch in 1 0; do
        dir=$WORK/run$i$pitch
        mkdir "$dir"
        cp "$source/samples/sample.txt" "$dir/"
        printf '\x84\n' > "$dir/probe.txt"
        if [ "$i$pitch" != 01 ]; then
            # The settings of a default run with the font and pitch chosen.
            sed -E "s/^[0-9]+ [0-9]+ /$i $pitch /" "$WORK/run01/KOPRAX.PAR" > "$dir/KOPRAX.PAR"
        fi
        (cd "$dir" && printf ' ' | KOPRAX_PRN=out.prn "$BUILD/koprax" sample.txt > screen.txt 2>&1)
        rc=$?
        [ $rc -eq 0 ] || bad "font $i pitch $pitch: exit status $rc"
        [ -s "$dir/out.prn" ] || bad "font $i pitch $pitch: nothing printed"
        grep -q "find font" "$dir/screen.txt" && bad "font $i pitch $pitch: font not found"
        printed[$i$pitch]=$(cksum < "$dir/out.prn")
        # Drawn with the print head's limit, the sample loses no dot.
        if [ -x "$BUILD/koprax-preview" ]; then
            dropped=$("$BUILD/koprax-preview" --count-dropped "$dir/out.prn" "$dir/page" 2>&1)
            [ "$dropped" = "dropped dots: 0" ] || bad "font $i pitch $pitch: preview says '$dropped'"
        fi
        ls "$dir" | grep -qi '\.prf$' && bad "font $i: a font file appeared in the directory"

        # One glyph: the first pass sends the high bytes of its pass 0 words.
        (cd "$dir" && rm -f out.prn && printf ' ' | KOPRAX_PRN=out.prn "$BUILD/koprax" probe.txt > /dev/null 2>&1)
        sent=$(hex "$dir/out.prn")
        after=${sent#*1b 5a }
        [ "$after" != "$sent" ] || { bad "font $i pitch $pitch: no ESC Z in the probe"; continue; }
        read -r n1 n2 rest <<< "$after"
        width=$((0x$n1 + 256 * 0x$n2))
        want_width=$([ $pitch -eq 0 ] && echo 24 || echo 20)
        [ $width -eq $want_width ] || bad "font $i pitch $pitch: ESC Z for $width columns, not $want_width"
        got=$(echo "$rest" | cut -d' ' -f1-$width)
        record=($(hex -j $((96 * probe_glyph)) -N 48 "$source/fonts/${fonts[$i]}.prf"))
        want=""
        for ((c = 0; c < width; c++)); do want="$want${want:+ }${record[$((2 * c + 1))]}"; done
        [ "$got" = "$want" ] || bad "font $i pitch $pitch: columns sent [$got], font has [$want]"
        [ "$(echo "$want" | tr -d ' 0')" != "" ] || bad "font $i: the probe glyph is blank"
    done
done

[ "${printed[01]}" != "${printed[11]}" ] && [ "${printed[11]}" != "${printed[21]}" ] &&
    [ "${printed[01]}" != "${printed[21]}" ] || bad "the three fonts print the same bytes"

# The committed fonts are what the font maker makes of their sources now.
if [ -d /usr/share/texmf/fonts/opentype/public/tex-gyre ]; then
    mkdir "$WORK/made"
    if bash "$source/fonts/make-fonts.sh" "$BUILD" "$WORK/made" > "$WORK/made.log" 2>&1; then
        for f in "${fonts[@]}"; do
            for ext in prf p24; do
                cmp -s "$source/fonts/$f.$ext" "$WORK/made/$f.$ext" ||
                    bad "fonts/$f.$ext differs from what fonts/make-fonts.sh makes now"
            done
        done
    else
        bad "fonts/make-fonts.sh failed: $(tail -3 "$WORK/made.log")"
    fi
fi

# The install puts the fonts under share/koprax/fonts and the font maker in bin.
if cmake --install "$BUILD" --prefix "$WORK/prefix" > "$WORK/install.log" 2>&1; then
    for f in "${fonts[@]}"; do
        for ext in prf p24; do
            cmp -s "$source/fonts/$f.$ext" "$WORK/prefix/share/koprax/fonts/$f.$ext" ||
                bad "$f.$ext not installed in share/koprax/fonts"
        done
    done
    [ -x "$WORK/prefix/bin/koprax-mkfont" ] || bad "koprax-mkfont not installed in bin"
else
    bad "cmake --install failed: $(tail -3 "$WORK/install.log")"
fi

[ $fail -eq 0 ] && echo "bundled fonts: ok"
exit $fail
