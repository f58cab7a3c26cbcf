#!/bin/sh
# Installs the Debian packages KOPRAX needs to build it and, with the
# argument "tests", what the tests need as well
# (a font for koprax-mkfont's tests, tmux for the terminal tests, the manual
# checkers, clang for fuzzing, the OCR reader for the legibility test, a
# print server for the filter's tests, the Debian package tools); apt is skipped when everything is
# there already.
set -e
PACKAGES="build-essential cmake pkg-config libncurses-dev libgtest-dev libfreetype-dev libpng-dev libutf8proc-dev libcups2-dev libpappl-dev libjpeg-dev fonts-texgyre"
TEST_PACKAGES="fonts-noto-mono tmux mandoc man-db clang-14 libclang-rt-14-dev tesseract-ocr tesseract-ocr-vie hunspell-vi python3 python3-pil cups cups-client cups-bsd cups-ipp-utils dpkg-dev debhelper fakeroot lintian"
[ "$1" = tests ] && PACKAGES="$PACKAGES $TEST_PACKAGES"
[ -n "$KOPRAX_EXTRA_PACKAGES" ] && PACKAGES="$PACKAGES $KOPRAX_EXTRA_PACKAGES"
missing=""
for p in $PACKAGES; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
    echo "Installing:$missing"
    SUDO=""
    [ "$(id -u)" -ne 0 ] && SUDO=sudo
    $SUDO apt-get update -q
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q $missing
fi
