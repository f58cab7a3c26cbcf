#!/bin/bash
# The Debian package: built by scripts/package.sh into BUILD_DIR/deb, its
# contents where Debian keeps them (against the list below), lintian with no
# error and no warning. With KOPRAX_TEST_INSTALL=1 (scripts/test.sh sets it
# as root on a machine without koprax installed, as CI machines are) it is
# installed with apt-get and used from an empty directory: the version, the
# bundled sample printed to a file with the bundled fonts, the filter and
# its printer descriptions in a private spooler's model list and printing;
# then purged, leaving no file of it. Exit 77 (skipped) where the package
# tools are not installed.
set -u
. "$(dirname "$0")/../e2e/lib/check.sh"
. "$(dirname "$0")/../e2e/lib/cupsd.sh"
BUILD=$(cd "$1" && pwd)
SOURCE=$(cd "$2" && pwd)
for prog in dpkg-buildpackage dh lintian; do
    command -v "$prog" > /dev/null 2>&1 ||
        { echo "skipped: $prog is not installed (scripts/setup.sh tests)"; exit 77; }
done
OUT=$BUILD/deb
"$SOURCE/scripts/package.sh" "$OUT" > "$BUILD/package.log" 2>&1 ||
    { tail -40 "$BUILD/package.log"; echo "FAIL the package was not built"; exit 1; }
VERSION=$("$BUILD/koprax" --version | awk '{print $2}')
DEB=$(ls "$OUT"/koprax_"$VERSION"_*.deb 2> /dev/null)
check "koprax_${VERSION}_ARCH.deb made, with the program's version" test -f "$DEB"
[ -f "$DEB" ] || exit 1

# Every file of the package (directories aside), where Debian keeps it.
EXPECTED=$(cat <<'LIST'
./lib/systemd/system/koprax-printer-app.service
./usr/bin/koprax
./usr/bin/koprax-mkfont
./usr/bin/koprax-preview
./usr/bin/koprax-printer-app
./usr/lib/cups/filter/koprax-cups
./usr/share/doc/koprax/COPYING.fonts
./usr/share/doc/koprax/README.md.gz
./usr/share/doc/koprax/changelog.gz
./usr/share/doc/koprax/copyright
./usr/share/koprax/fonts/ZO-Chanc.p24
./usr/share/koprax/fonts/ZO-Chanc.prf
./usr/share/koprax/fonts/ZO-Couri.p24
./usr/share/koprax/fonts/ZO-Couri.prf
./usr/share/koprax/fonts/ZO-Palat.p24
./usr/share/koprax/fonts/ZO-Palat.prf
./usr/share/man/man1/koprax-mkfont.1.gz
./usr/share/man/man1/koprax-preview.1.gz
./usr/share/man/man1/koprax.1.gz
./usr/share/man/man8/koprax-cups.8.gz
./usr/share/man/man8/koprax-printer-app.8.gz
./usr/share/ppd/koprax/koprax-24pin.ppd
./usr/share/ppd/koprax/koprax-9pin.ppd
LIST
)
GOT=$(dpkg-deb -c "$DEB" | awk '$1 !~ /^d/ {print $6}' | sort)
check "the package's files are the expected ones" test "$GOT" = "$EXPECTED"
[ "$GOT" = "$EXPECTED" ] || diff <(echo "$EXPECTED") <(echo "$GOT")
check "the runtime dependencies found by dh_shlibdeps" \
    sh -c "dpkg-deb -f '$DEB' Depends | grep -q 'libcups2' && dpkg-deb -f '$DEB' Depends | grep -q 'libc6'"

# lintian: no error, no warning (overrides only with their reason).
lintian --pedantic --info "$OUT"/koprax_"$VERSION"_*.changes > "$OUT/lintian.txt" 2>&1
check "lintian: no errors and no warnings" sh -c "! grep -E '^(E|W): ' '$OUT/lintian.txt'"
grep -E '^(E|W): ' "$OUT/lintian.txt"

if [ "${KOPRAX_TEST_INSTALL:-0}" != 1 ]; then
    echo "not installed: set KOPRAX_TEST_INSTALL=1 to install, use and purge the package"
    exit $fails
fi
if dpkg-query -W -f='${Status}' koprax 2> /dev/null | grep -q "install ok installed"; then
    echo "not installed: koprax is installed on this machine already, and stays as it is"
    exit $fails
fi

WORK=$(mktemp -d /tmp/koprax-package-XXXXXX)
PIDS=()
finish() {
    for pid in "${PIDS[@]}"; do kill "$pid" 2> /dev/null; done
    for pid in "${PIDS[@]}"; do wait "$pid" 2> /dev/null; done
    dpkg-query -W koprax > /dev/null 2>&1 && DEBIAN_FRONTEND=noninteractive apt-get purge -y -q koprax > /dev/null 2>&1
    rm -rf "$WORK"
}
trap finish EXIT
trap 'exit 1' INT TERM HUP
chmod 755 "$WORK"
DEBIAN_FRONTEND=noninteractive apt-get install -y -q "$DEB" > "$WORK/install.log" 2>&1
check "apt-get install ./koprax_*.deb" dpkg-query -W koprax
grep -q "install ok installed" <(dpkg-query -W -f='${Status}' koprax 2> /dev/null) ||
    { tail -20 "$WORK/install.log"; exit 1; }
FILES=$(dpkg -L koprax)
check "the printer application's service installed, not enabled" \
    sh -c "[ -f /lib/systemd/system/koprax-printer-app.service ] && [ -z \"\$(find /etc/systemd/system -name koprax-printer-app.service 2>/dev/null)\" ]"
check "the service starts the installed program" \
    grep -q '^ExecStart=/usr/bin/koprax-printer-app server' /lib/systemd/system/koprax-printer-app.service

mkdir "$WORK/empty" && cd "$WORK/empty"
check "koprax --version from an empty directory" sh -c "/usr/bin/koprax --version | grep -qx 'koprax $VERSION'"
cp "$SOURCE/samples/sample.txt" .
printf ' ' | KOPRAX_PRN=sample.prn /usr/bin/koprax sample.txt > print.log 2>&1
check "the bundled sample printed with the installed fonts" test -s sample.prn
check "the installed preview draws it without a dropped dot" \
    sh -c "/usr/bin/koprax-preview --count-dropped sample.prn page | grep -qx 'dropped dots: 0'"
check "no font missing" sh -c "! grep -qi 'not found\|can.t find' print.log"
rm -f KOPRAX.PAR

# A private spooler on 127.0.0.1 with the system's programs: its model list
# has both printer descriptions, and a queue made with one prints through
# the installed filter.
PATH=$PATH:/usr/sbin
if command -v cupsd > /dev/null 2>&1 && command -v lpinfo > /dev/null 2>&1; then
    cd "$WORK"
    mkdir -p cap
    spooler_files "$(cups-config --serverbin 2> /dev/null || echo /usr/lib/cups)"
    "$BUILD/koprax-test-capture" listen cap/q.port cap/q 0 > /dev/null 2>&1 &
    PIDS+=($!)
    wait_until 5 test -f cap/q.port
    spooler_start "$BUILD/koprax-test-capture" && PIDS+=("$CUPSD")
    lpinfo -m > models.txt 2>&1
    # The spooler names what it finds under /usr/share/ppd lsb/usr/...
    M9=$(awk '$1 ~ /\/koprax\/koprax-9pin\.ppd$/ {print $1}' models.txt)
    M24=$(awk '$1 ~ /\/koprax\/koprax-24pin\.ppd$/ {print $1}' models.txt)
    check "the spooler's model list has the 9-pin description" test -n "$M9"
    check "the spooler's model list has the 24-pin description" test -n "$M24"
    lpadmin -p dm9 -E -v "socket://127.0.0.1:$(cat cap/q.port)" -m "$M9" 2> lpadmin.log
    lp -d dm9 "$SOURCE/samples/sample.txt" > /dev/null 2>&1
    wait_until 60 test -s cap/q-1.prn
    # Drawn by the filter: bit images (ESC Z), not the text sent raw.
    check "a job prints through the installed filter" sh -c "od -An -tx1 -v cap/q-1.prn | tr -d ' \n' | grep -q '1b5a'"
else
    echo "skipped the spooler checks: cupsd or lpinfo is not installed"
fi

cd /
DEBIAN_FRONTEND=noninteractive apt-get purge -y -q koprax > "$WORK/purge.log" 2>&1
check "apt-get purge koprax" sh -c "! dpkg-query -W -f='\${Status}' koprax 2>/dev/null | grep -q installed"
left=""
# (Directories stay, /lib among them: a link to usr/lib on Debian 12.)
for f in $FILES; do
    if [ -f "$f" ] || { [ -L "$f" ] && [ ! -d "$f" ]; }; then left="$left $f"; fi
done
check "no file of the package left after the purge" test -z "$left"
[ -z "$left" ] || echo "left:$left"
exit $fails
