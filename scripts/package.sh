#!/bin/sh
# Builds the Debian package koprax_VERSION_ARCH.deb into BUILD/deb/ (or the
# directory given): installs the build dependencies with apt-get when
# something is missing, copies the source as git has it (without build
# directories) to OUT/src, and runs dpkg-buildpackage there, so that the
# source tree itself stays clean.
set -e
cd "$(dirname "$0")/.."
top=$(pwd)

# What building a package needs, and the package's own Build-Depends.
need="build-essential dpkg-dev debhelper fakeroot lintian"
need="$need $(sed -n '/^Build-Depends:/,/^[A-Z]/p' debian/control | sed -e '1s/^Build-Depends://' -e '/^[A-Z]/d' \
    | tr ',' '\n' | sed -e 's/(.*)//' -e 's/[[:space:]]//g' | grep -v '^debhelper-compat$' | grep -v '^$' | tr '\n' ' ')"
KOPRAX_EXTRA_PACKAGES="$need" scripts/setup.sh

out=${1:-$top/BUILD/deb}
# Only what an earlier run made here goes: OUT may be any directory.
mkdir -p "$out"
rm -rf "$out/src" "$out"/koprax_*.deb "$out"/koprax_*.changes "$out"/koprax_*.buildinfo
mkdir -p "$out/src/koprax"
out=$(cd "$out" && pwd)
# The files of the source as they stand (tracked, and new ones not ignored).
if git -C "$top" rev-parse --git-dir > /dev/null 2>&1; then
    git -C "$top" ls-files -z --cached --others --exclude-standard |
        (cd "$top" && xargs -0 cp --parents -t "$out/src/koprax" 2>/dev/null || true)
else
    tar -C "$top" --exclude='./BUILD*' -cf - . | tar -C "$out/src/koprax" -xf -
fi
cd "$out/src/koprax"
DEB_BUILD_OPTIONS="parallel=$(nproc) noautodbgsym ${DEB_BUILD_OPTIONS:-}" dpkg-buildpackage -us -uc -b
mv ../*.deb ../*.changes ../*.buildinfo "$out/"
ls "$out"/*.deb
