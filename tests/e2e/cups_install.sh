#!/bin/bash
# The print server's files as cmake --install lays them out under a
# prefix: the filter in lib/cups/filter, the two printer descriptions where
# lpadmin -P finds them, both passing cupstestppd; the installed filter
# finds the installed fonts; the distribution option moves both to the
# system spooler's directories.
set -u
. "$(dirname "$0")/lib/check.sh"
SOURCE=$(cd "$2" && pwd)
if ! command -v cupstestppd > /dev/null 2>&1; then
    echo "skipped: cupstestppd is not installed (Debian package cups-client)"
    exit 77
fi
e2e_start e2e-cups-install "$1"
cmake --install "$BUILD" --prefix "$WORK/inst" > install.log 2>&1
check "installs" test $? -eq 0
FILTER=inst/lib/cups/filter/koprax-cups
check "filter in lib/cups/filter" test -x "$FILTER"
check "filter not writable by others" test -z "$(find "$FILTER" -perm /022)"

# cupstestppd looks for the filter in the spooler's own filter directory,
# below the root it is given.
SERVERBIN=$(cups-config --serverbin 2>/dev/null || echo /usr/lib/cups)
mkdir -p "root$SERVERBIN/filter"
ln -s "$WORK/$FILTER" "root$SERVERBIN/filter/koprax-cups"
for pins in 9 24; do
    ppd=inst/share/ppd/koprax/koprax-${pins}pin.ppd
    check "$pins-pin description installed" test -f "$ppd"
    cupstestppd -R "$WORK/root" "$ppd" > test-$pins.log 2>&1
    check "$pins-pin description passes cupstestppd" test $? -eq 0
    check "$pins-pin description sends text through koprax-cups" \
        grep -q '^\*cupsFilter: "text/plain 0 koprax-cups"' "$ppd"
    check "$pins-pin description sends untyped documents through koprax-cups" \
        grep -q '^\*cupsFilter: "application/octet-stream 0 koprax-cups"' "$ppd"
    # The print protocol's integers take no words: no custom choice.
    check "$pins-pin description: margins and offset in points only" \
        test -z "$(grep -E '^\*(Param)?Custompage-(top|bottom|left)' "$ppd")"
    check "$pins-pin description names its head" grep -q "^\*KopraxHead: \"$pins\"" "$ppd"
done
# Without the filter the check fails: it does look.
cupstestppd inst/share/ppd/koprax/koprax-9pin.ppd > nofilter.log 2>&1
check "cupstestppd misses an absent filter" grep -q 'Missing cupsFilter file' nofilter.log

# The installed filter finds the installed fonts, wherever the prefix is.
printf 'Ti\xd5ng Vi\xaat\n' > t.txt
"$BUILD/koprax-cups" 1 u t 1 "koprax-font=ZO-Chancery" t.txt > built.prn 2> /dev/null
mv inst moved
"moved/lib/cups/filter/koprax-cups" 1 u t 1 "koprax-font=ZO-Chancery" t.txt > installed.prn 2> err.txt
check "installed filter prints" test $? -eq 0
check "installed filter: the same stream" cmp -s built.prn installed.prn
check "installed filter: no warning" test -z "$(grep -v '^PAGE: ' err.txt)"

# The distribution's paths: the spooler's filter directory, /usr/share/ppd.
cmake -S "$SOURCE" -B cfg -DKOPRAX_TESTS=OFF -DKOPRAX_CUPS_SYSTEM_PATHS=ON > cfg.log 2>&1
check "configures with the system paths" test $? -eq 0
check "filter to the spooler's directory" grep -q "$SERVERBIN/filter" cfg/cmake_install.cmake
check "descriptions to /usr/share/ppd/koprax" grep -q "/usr/share/ppd/koprax" cfg/cmake_install.cmake

if [ "$fails" -ne 0 ]; then
    echo "$fails check(s) failed"
    cat test-9.log test-24.log
    exit 1
fi
echo "all checks passed"
