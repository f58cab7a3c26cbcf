#!/bin/bash
# The manual pages: free of lint and formatter warnings (under LANG=C too),
# every option of each program's --help described, the version the program
# reports, and installed under share/man/man1 where man finds them.
set -u
. "$(dirname "$0")/lib/check.sh"
e2e_start man "$1"
for tool in mandoc man; do
    command -v $tool > /dev/null || { echo "FAIL $tool is not installed (scripts/setup.sh tests)"; exit 1; }
done
version=$("$BUILD/koprax" --version | awk '{print $2}')

for prog in koprax koprax-mkfont koprax-preview; do
    page=$BUILD/man/$prog.1
    check "$prog.1 exists" test -s "$page" || continue
    check "$prog.1: no lint warnings" sh -c "mandoc -T lint -W warning '$page' > '$WORK/lint' 2>&1 && test ! -s '$WORK/lint'"
    sed 's/^/    /' "$WORK/lint"
    MANWIDTH=200 man --warnings -l "$page" > "$WORK/$prog.txt" 2> "$WORK/warn"
    check "$prog.1: man -l formats it without warnings" test ! -s "$WORK/warn"
    sed 's/^/    /' "$WORK/warn"
    # groff takes only ASCII as input (a raw letter is "invalid input"): the
    # Vietnamese letters are glyph escapes, shown in VIQR on an ASCII device,
    # so that the page formats without a warning under LANG=C too.
    check "$prog.1: source all ASCII" sh -c "! LC_ALL=C grep -n '[^ -~	]' '$page'"
    groff -man -Tutf8 -ww "$page" > /dev/null 2> "$WORK/warn"
    check "$prog.1: groff takes it without warnings" test ! -s "$WORK/warn"
    sed 's/^/    /' "$WORK/warn"
    LC_ALL=C MANWIDTH=200 man --warnings -l "$page" > "$WORK/$prog.ascii" 2> "$WORK/warn"
    check "$prog.1: LANG=C formats it without warnings" test ! -s "$WORK/warn"
    sed 's/^/    /' "$WORK/warn"
    text=$(col -b < "$WORK/$prog.txt")
    for section in NAME SYNOPSIS DESCRIPTION OPTIONS FILES ENVIRONMENT "EXIT STATUS" EXAMPLES; do
        check "$prog.1: section $section" grep -q "^$section\$" <<< "$text"
    done
    check "$prog.1: version $version" grep -q "KOPRAX $version" <<< "$text"
    # Each program reports its version as koprax does.
    for opt in -V --version; do
        check "$prog $opt says '$prog $version'" test "$("$BUILD/$prog" $opt 2>&1)" = "$prog $version"
    done
    # Every long option that --help lists is described.
    for opt in $("$BUILD/$prog" --help | grep -oE -- '--[a-z][a-z-]*' | sort -u); do
        check "$prog.1 describes $opt" grep -qF -- "$opt" <<< "$text"
    done
done
check "koprax-mkfont.1: the hint example's letter under LANG=C" grep -qF 'o^` tone-up=3' "$WORK/koprax-mkfont.ascii"
check "koprax-mkfont.1: the example font is where Debian puts it" \
    grep -qF /usr/share/texmf/fonts/opentype/public/tex-gyre/texgyrecursor-regular.otf "$WORK/koprax-mkfont.txt"
# koprax(1) says what KOPRAX prints today: both heads, every text code, and
# that a list entry is also chosen by its digit.
koprax_text=$(col -b < "$WORK/koprax.txt" | tr -s ' \n' '  ')
for said in "9-pin and 24-pin dot-matrix printers" "UTF-8 or another code iconv knows" \
            "360 by 180 on a 24-pin head" "(or its digit, for the pitch and the line spacing)"; do
    check "koprax.1 says: $said" grep -qF -- "$said" <<< "$koprax_text"
done
for var in KOPRAX_PRN KOPRAX_HEAD TERM; do
    check "koprax.1 names $var" grep -q "$var" "$WORK/koprax.txt"
done
# Every signal that ends a run, as README names them.
for sig in SIGINT SIGTERM SIGHUP SIGQUIT; do
    check "koprax.1 names $sig" grep -q "$sig" <<< "$koprax_text"
done

cmake --install "$BUILD" --prefix "$WORK/prefix" > /dev/null
for prog in koprax koprax-mkfont koprax-preview; do
    check "$prog.1 installed" test -s "$WORK/prefix/share/man/man1/$prog.1"
    check "man finds $prog" sh -c "MANWIDTH=80 man -M '$WORK/prefix/share/man' $prog 2> /dev/null | grep -q '^NAME'"
done

# section8 PROG WORD...: PROG's page of section 8 free of lint (even of
# style) and formatter warnings, with the version, each WORD described, and
# installed.
section8() {
    local prog=$1 page=$BUILD/man/$1.8 text word; shift
    check "$prog.8: no lint warnings, not even of style" sh -c "mandoc -T lint -W style '$page' > '$WORK/lint' 2>&1 && test ! -s '$WORK/lint'"
    sed 's/^/    /' "$WORK/lint"
    MANWIDTH=200 man --warnings -l "$page" > "$WORK/$prog.txt" 2> "$WORK/warn"
    check "$prog.8: man -l formats it without warnings" test ! -s "$WORK/warn"
    text=$(col -b < "$WORK/$prog.txt")
    check "$prog.8: version $version" grep -q "KOPRAX $version" <<< "$text"
    for word in "$@"; do
        check "$prog.8 describes $word" grep -qF -- "$word" <<< "$text"
    done
    check "$prog.8 installed" test -s "$WORK/prefix/share/man/man8/$prog.8"
}
# The print server's filter: every option of its printer descriptions.
section8 koprax-cups $(sed -n 's/^\*OpenUI \*\([^/]*\)\/.*/\1/p' "$BUILD/ppd/koprax-9pin.ppd" | grep -v PageRegion)
# The printer application: its drivers and every KOPRAX option of its
# printers, installed with its systemd unit (which names the program under
# the prefix the build was configured for).
section8 koprax-printer-app koprax_9pin koprax_24pin cpi lpi page-top page-bottom page-left \
    koprax-font koprax-page-numbers koprax-page-number-column koprax-first-page-number \
    koprax-tab-width koprax-charset font-directory
check "its systemd unit installed, starting the server" \
    grep -qE "^ExecStart=/.*/bin/koprax-printer-app server " "$WORK/prefix/lib/systemd/system/koprax-printer-app.service"

[ $fails -eq 0 ] || { echo "$fails check(s) failed"; exit 1; }
echo "all checks passed"
