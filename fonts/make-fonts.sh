#!/bin/sh
# Makes the three bundled fonts again, each .prf with its 24-pin companion
# .p24, from the TeX Gyre outline fonts (Debian package fonts-texgyre) with
# the font maker of a build tree, each with its hints (fonts/*.hints: the
# letters whose marks read better moved, found by tools/ocr/tune_hints.py).
# Usage: fonts/make-fonts.sh [BUILD_DIR [OUT_DIR]]
# (defaults: BUILD, and fonts/ itself)
set -e
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../BUILD}
mkfont=$build/koprax-mkfont
out=${2:-$here}
src=${TEXGYRE_DIR:-/usr/share/texmf/fonts/opentype/public/tex-gyre}
if [ ! -x "$mkfont" ]; then
    echo "make-fonts.sh: $mkfont not found; build KOPRAX first" >&2
    exit 1
fi
if [ ! -d "$src" ]; then
    echo "make-fonts.sh: $src not found; install fonts-texgyre" >&2
    exit 1
fi
"$mkfont" --width 85 --weight 1 --weight-24 0 --hints "$here/ZO-Couri.hints" "$src/texgyrecursor-regular.otf" "$out/ZO-Couri.prf"
"$mkfont" --width 95 --weight 1 --capitals-as-drawn --hints "$here/ZO-Chanc.hints" "$src/texgyrechorus-mediumitalic.otf" "$out/ZO-Chanc.prf"
"$mkfont" --width 78 --weight 1 --hints "$here/ZO-Palat.hints" "$src/texgyrepagella-regular.otf" "$out/ZO-Palat.prf"
