#!/bin/sh
# Sets up, builds and runs every test: a Release build, then the same tests
# under AddressSanitizer and UndefinedBehaviorSanitizer, then each fuzz
# target for a minute. "scripts/test.sh quick" stops after the Release
# tests.
set -e
cd "$(dirname "$0")/.."
scripts/setup.sh tests
# The package test installs and purges the package only where it may: as
# root (CI machines are fresh), and never over a koprax already installed.
if [ "$(id -u)" -eq 0 ]; then export KOPRAX_TEST_INSTALL=${KOPRAX_TEST_INSTALL:-1}; fi
cmake -S . -B BUILD -DCMAKE_BUILD_TYPE=Release
cmake --build BUILD -j
(cd BUILD && ctest --output-on-failure -j2)
[ "$1" = quick ] && exit 0
cmake -S . -B BUILD-san -DCMAKE_BUILD_TYPE=Debug -DKOPRAX_SANITIZE=ON
cmake --build BUILD-san -j
(cd BUILD-san && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j2)
fuzz/run.sh 60
