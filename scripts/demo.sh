#!/bin/sh
# Sets up, builds and prints the bundled sample. With a printer configured
# (KOPRAX_PRN set) it goes there; otherwise into BUILD/sample.prn, drawn as
# page images BUILD/sample-1.png, ... by the preview.
set -e
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake -S . -B BUILD -DCMAKE_BUILD_TYPE=Release
cmake --build BUILD -j
cd BUILD
if [ -n "$KOPRAX_PRN" ]; then
    printf ' ' | ./koprax ../samples/sample.txt
else
    rm -f sample.prn sample-*.png
    printf ' ' | KOPRAX_PRN=sample.prn ./koprax ../samples/sample.txt
    ./koprax-preview sample.prn sample
    echo "Printer bytes in BUILD/sample.prn; pages drawn as:"
    ls -1 sample-*.png
fi
