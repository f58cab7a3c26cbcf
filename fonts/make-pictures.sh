#!/bin/bash
# Draws the sample text as printed with each bundled font, with the print
# preview of a build tree: fonts/pictures/ZO-Couri.png, ZO-Chanc.png and
# ZO-Palat.png (one letter-size sheet each, 144 dots per inch).
# Usage: fonts/make-pictures.sh [BUILD_DIR]   (default: BUILD)
set -e
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../BUILD}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$here/pictures"
cp "$here/../samples/sample.txt" "$work/"
cd "$work"
i=0
for font in ZO-Couri ZO-Chanc ZO-Palat; do
    # The default settings with font number $i.
    rm -f KOPRAX.PAR
    [ $i -gt 0 ] && printf '%d 1 10 0 1 9999 1 216 216 0 32 0 5 0 1 sample.txt . ' $i > KOPRAX.PAR
    printf ' ' | KOPRAX_PRN=$font.prn "$build/koprax" sample.txt > /dev/null
    "$build/koprax-preview" --paper letter "$font.prn" "$font"
    cp "$font-1.png" "$here/pictures/$font.png"
    i=$((i + 1))
done
