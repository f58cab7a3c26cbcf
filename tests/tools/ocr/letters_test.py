#!/usr/bin/python3
"""The 134 letters read back by OCR from a page printed with each bundled font.

Every letter with marks is printed in a few words (tools/ocr/texts/
letters.txt), the page is previewed at 300 dpi and read by Tesseract with
its Vietnamese data. A letter is taken for another when the reader gives
a letter of the same base with other marks (or none) in at least as many
of its words as it gives the letter itself. The letters that the bundled
fonts do not yet tell apart are recorded in confused_letters.txt; any
other letter so taken fails the test, and a recorded letter that is now
read right is named so that it can come off the list.

Usage: letters_test.py BUILD_DIR SOURCE_DIR
Exit status 0 when it passes, 1 when it fails, 77 when the reader is not
installed.
"""

import collections
import os
import shutil
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

FONTS = ["ZO-Couri", "ZO-Palat", "ZO-Chanc"]


def confused_letters(ocr, font, build, text):
    """Letters of the page read as another of their base at least as often
    as right: {letter: (right, as another)}."""
    prf = os.path.join(ocr.SOURCE, "fonts", font + ".prf")
    _, _, _, pairs, _ = ocr.measure(prf, [text], build)
    letters = set(ocr.vietnamese_letters())
    counts = collections.defaultdict(lambda: [0, 0])
    for printed, read in pairs:
        if printed not in letters:
            continue
        if read == printed:
            counts[printed][0] += 1
        elif read and ocr.base_of(read) == ocr.base_of(printed):
            counts[printed][1] += 1
    return {ch: tuple(n) for ch, n in counts.items() if n[1] > 0 and n[1] >= n[0]}


def recorded(path):
    out = {}
    for line in open(path, encoding="utf-8"):
        line = line.split("#", 1)[0].split()
        if line:
            out[line[0]] = set(line[1:])
    return out


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    build, source = sys.argv[1], sys.argv[2]
    if not shutil.which("tesseract"):
        print("tesseract is not installed")
        return 77
    langs = subprocess.run(["tesseract", "--list-langs"], stdout=subprocess.PIPE,
                           stderr=subprocess.STDOUT).stdout.decode()
    if "vie" not in langs.split():
        print("Tesseract's Vietnamese data (tesseract-ocr-vie) is not installed")
        return 77
    sys.path.insert(0, os.path.join(source, "tools", "ocr"))
    import koprax_ocr as ocr
    text = os.path.join(source, "tools", "ocr", "texts", "letters.txt")
    # The page holds every letter in words of its own, twice or more.
    page = ocr.read_text(text)
    missing = [ch for ch in ocr.vietnamese_letters() if page.count(ch) < 2]
    if len(ocr.vietnamese_letters()) != 134 or missing:
        print("the letter page lacks words for: " + " ".join(missing))
        return 1
    known = recorded(os.path.join(os.path.dirname(os.path.abspath(__file__)), "confused_letters.txt"))
    with ThreadPoolExecutor(max_workers=len(FONTS)) as pool:
        found = dict(zip(FONTS, pool.map(lambda f: confused_letters(ocr, f, build, text), FONTS)))
    failed = False
    for font in FONTS:
        new = sorted(ch for ch in found[font] if ch not in known.get(font, set()))
        fixed = sorted(known.get(font, set()) - set(found[font]))
        for ch in new:
            right, other = found[font][ch]
            print("%s: %s is read as another letter of its base in %d of its words, right in %d"
                  % (font, ch, other, right))
        if new:
            failed = True
        if fixed:
            print("%s: now told apart (take them off confused_letters.txt): %s" % (font, " ".join(fixed)))
        print("%s: %d letters on record as not yet told apart" % (font, len(found[font]) - len(new)))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
