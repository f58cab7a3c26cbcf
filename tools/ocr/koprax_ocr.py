#!/usr/bin/python3
"""Legibility of a KOPRAX font measured by optical character recognition.

A text is printed by KOPRAX with one font, the printer stream is drawn at
300 dpi by koprax-preview, Tesseract reads the pages back with its
Vietnamese data (page segmentation mode 6, one block of text), and the
reading is compared with the text: the character error rate is the edit
distance over the lines divided by the number of characters printed.

The same text can instead be typeset from an outline font (Pillow's
FreeType text drawing, 300 dpi, six lines per inch), to compare a KOPRAX
page with the outline it was drawn from.

Usage:
  koprax_ocr.py [options] FONT TEXT...
FONT is a bundled font (ZO-Couri, ZO-Chanc, ZO-Palat) or a .prf file;
TEXT files are UTF-8, or VISCII (the bundled sample).
"""

import argparse
import collections
import os
import shutil
import subprocess
import sys
import tempfile
import unicodedata
from concurrent.futures import ThreadPoolExecutor

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.normpath(os.path.join(HERE, "..", ".."))
TEXGYRE = os.environ.get("TEXGYRE_DIR", "/usr/share/texmf/fonts/opentype/public/tex-gyre")

# The outline each bundled font is made from and the size it is made at
# (fonts/make-fonts.sh); the outline pages are typeset at the same size.
OUTLINES = {
    "ZO-Couri": ("texgyrecursor-regular.otf", 12.0),
    "ZO-Chanc": ("texgyrechorus-mediumitalic.otf", 12.0),
    "ZO-Palat": ("texgyrepagella-regular.otf", 11.5),
}

DPI = 300
# Settings for the print: the defaults (letter paper, one inch margins and
# offset, elite pitch, six lines per inch) with the font "Others", whose
# file is copied into the job's directory under this name.
JOB_FONT = "OCRFONT"
JOB_PARAMS = "3 1 10 0 1 9999 1 216 216 0 32 0 5 0 1 job.txt . " + JOB_FONT


def read_text(path):
    """The text of a file as Unicode: UTF-8 when it is valid UTF-8, else
    VISCII (the bundled sample)."""
    data = open(path, "rb").read()
    try:
        return data.decode("utf-8")
    except UnicodeDecodeError:
        pass
    out = subprocess.run(["iconv", "-f", "VISCII", "-t", "UTF-8"], input=data,
                         stdout=subprocess.PIPE, check=True).stdout
    return out.decode("utf-8")


def to_viscii(text):
    return subprocess.run(["iconv", "-f", "UTF-8", "-t", "VISCII"], input=text.encode("utf-8"),
                          stdout=subprocess.PIPE, check=True).stdout


# ---- the pages ----

def koprax_pages(text, prf, build, work, head=9):
    """Prints text with the font file prf (and its 24-pin companion beside
    it, for head 24); the sheets' PNG paths at 300 dpi."""
    build = os.path.abspath(build)
    shutil.copyfile(prf, os.path.join(work, JOB_FONT + ".prf"))
    if head == 24:
        shutil.copyfile(prf[:-4] + ".p24", os.path.join(work, JOB_FONT + ".p24"))
    with open(os.path.join(work, "job.txt"), "wb") as f:
        f.write(to_viscii(text))
    with open(os.path.join(work, "KOPRAX.PAR"), "w") as f:
        f.write(JOB_PARAMS)
    env = dict(os.environ, KOPRAX_PRN="job.prn", KOPRAX_HEAD=str(head))
    subprocess.run([os.path.join(build, "koprax"), "job.txt"], cwd=work, env=env, input=b" ",
                   stdout=subprocess.DEVNULL, check=True)
    subprocess.run([os.path.join(build, "koprax-preview"), "--paper", "letter", "--dpi", str(DPI),
                    "--head", str(head), "job.prn", "sheet"], cwd=work, check=True, stdout=subprocess.DEVNULL)
    pages = sorted((n for n in os.listdir(work) if n.startswith("sheet-") and n.endswith(".png")),
                   key=lambda n: int(n[6:-4]))
    return [os.path.join(work, n) for n in pages]


def outline_pages(text, otf, size_pt, work):
    """Typesets text from an outline font as the print lays it out: letter
    sheets, one inch margins and offset, six lines per inch."""
    from PIL import Image, ImageDraw, ImageFont
    font = ImageFont.truetype(otf, round(size_pt * DPI / 72))
    width, height = int(8.5 * DPI), int(11 * DPI)
    pitch = DPI // 6
    per_page = (height - 2 * DPI) // pitch
    lines = text.split("\n")
    paths = []
    for start in range(0, max(len(lines), 1), per_page):
        page = Image.new("L", (width, height), 255)
        draw = ImageDraw.Draw(page)
        for i, line in enumerate(lines[start:start + per_page]):
            # Baseline where a line of the print has it, about 3/4 of the
            # pitch below the line's top.
            draw.text((DPI, DPI + i * pitch + pitch * 3 // 4), line, font=font, fill=0, anchor="ls")
        path = os.path.join(work, "outline-%d.png" % (len(paths) + 1))
        page.save(path, dpi=(DPI, DPI))
        paths.append(path)
    return paths


def read_pages(paths):
    """Tesseract's reading of the pages, in order."""
    env = dict(os.environ, OMP_THREAD_LIMIT="1")

    def one(path):
        return subprocess.run(["tesseract", path, "-", "-l", "vie", "--psm", "6"], env=env,
                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, check=True).stdout.decode("utf-8")
    with ThreadPoolExecutor(max_workers=min(8, len(paths) or 1)) as pool:
        return "\n".join(pool.map(one, paths))


# ---- comparing a reading with the text ----

def lines_of(text):
    """Non-empty lines, composed (NFC), spaces collapsed; the form pages are
    compared in, since blank lines and indents are not read."""
    out = []
    for line in unicodedata.normalize("NFC", text).split("\n"):
        line = " ".join(line.split())
        if line:
            out.append(line)
    return out


def align(a, b):
    """Edit distance between strings a and b and the pairs of the cheapest
    alignment: (char of a or '', char of b or '') for every edit."""
    n, m = len(a), len(b)
    prev = list(range(m + 1))
    rows = [prev]
    for i in range(1, n + 1):
        cur = [i] + [0] * m
        ai = a[i - 1]
        for j in range(1, m + 1):
            cur[j] = min(prev[j] + 1, cur[j - 1] + 1, prev[j - 1] + (ai != b[j - 1]))
        rows.append(cur)
        prev = cur
    edits = []
    pairs = []
    i, j = n, m
    while i > 0 or j > 0:
        d = rows[i][j]
        if i > 0 and j > 0 and d == rows[i - 1][j - 1] + (a[i - 1] != b[j - 1]):
            pairs.append((a[i - 1], b[j - 1]))
            if a[i - 1] != b[j - 1]:
                edits.append((a[i - 1], b[j - 1]))
            i, j = i - 1, j - 1
        elif i > 0 and d == rows[i - 1][j] + 1:
            pairs.append((a[i - 1], ""))
            edits.append((a[i - 1], ""))
            i -= 1
        else:
            pairs.append(("", b[j - 1]))
            edits.append(("", b[j - 1]))
            j -= 1
    pairs.reverse()
    edits.reverse()
    return rows[n][m], edits, pairs


def compare(truth, reading):
    """(errors, characters, edits, pairs) of a reading against the text.
    Lines are matched first, so that a lost or split line costs its own
    characters and no more; matched runs of lines are aligned character by
    character."""
    import difflib
    t, r = lines_of(truth), lines_of(reading)
    errors, chars = 0, sum(len(x) for x in t)
    edits, pairs = [], []
    sm = difflib.SequenceMatcher(None, t, r, autojunk=False)
    for op, i0, i1, j0, j1 in sm.get_opcodes():
        if op == "equal":
            for line in t[i0:i1]:
                pairs.extend((c, c) for c in line)
            continue
        d, e, p = align("\n".join(t[i0:i1]), "\n".join(r[j0:j1]))
        errors += d
        edits.extend(x for x in e if x != ("\n", "") and x != ("", "\n"))
        pairs.extend(p)
    return errors, chars, edits, pairs


def base_of(ch):
    """The letter without its marks (ộ -> o, Ư -> U, đ -> d)."""
    if ch in "đĐ":
        return "d" if ch == "đ" else "D"
    return "".join(c for c in unicodedata.normalize("NFD", ch) if not unicodedata.combining(c))


def vietnamese_letters():
    """The 134 letters with marks that VISCII holds, lower case first."""
    low = []
    for cp in list(range(0xC0, 0x1B1)) + list(range(0x1EA0, 0x1EFA)):
        ch = chr(cp)
        if not ch.islower() or ch == "ß":
            continue
        b = base_of(ch)
        if len(b) == 1 and b in "adeiouy" and b != ch:
            # Vietnamese marks only: breve, circumflex, horn, the five tones.
            marks = set(unicodedata.normalize("NFD", ch)[1:])
            if marks <= set("\u0306\u0302\u031b\u0300\u0301\u0309\u0303\u0323") or ch == "đ":
                low.append(ch)
    low = [c for c in low if c in VISCII_LETTERS]
    return low + [c.upper() for c in low]


def _viscii_letters():
    table = bytes(range(256))
    s = subprocess.run(["iconv", "-f", "VISCII", "-t", "UTF-8"], input=table, stdout=subprocess.PIPE,
                       check=True).stdout.decode("utf-8")
    return {c for c in s if ord(c) >= 0x80}


VISCII_LETTERS = _viscii_letters()


def sibling_misreadings(pairs):
    """(letter printed, letter read) for each Vietnamese letter read as
    another with the same base: a mark lost, gained or mistaken."""
    letters = set(vietnamese_letters())
    out = []
    for a, b in pairs:
        if a in letters or (a and b in letters):
            if a and b and a != b and base_of(a) == base_of(b):
                out.append((a, b))
    return out


# The punctuation and signs of the printer's character set (ASCII but the
# letters, digits and the space).
PUNCTUATION = "".join(chr(c) for c in range(0x21, 0x7F) if not chr(c).isalnum())


def punctuation_readings(pairs):
    """For each mark of PUNCTUATION printed: [places, places read as
    itself, Counter of what the others were read as]."""
    out = {}
    for a, b in pairs:
        if a and a in PUNCTUATION:
            entry = out.setdefault(a, [0, 0, collections.Counter()])
            entry[0] += 1
            if b == a:
                entry[1] += 1
            else:
                entry[2][b] += 1
    return out


def measure(font, texts, build, outline=False, keep=None, head=9):
    """Pages of all texts: (errors, characters, edits, pairs, readings)."""
    totals = [0, 0, [], []]
    readings = []
    for i, path in enumerate(texts):
        text = read_text(path)
        work = tempfile.mkdtemp(prefix="koprax-ocr-")
        try:
            if outline:
                otf, size = OUTLINES[font]
                pages = outline_pages(text, os.path.join(TEXGYRE, otf), size, work)
            else:
                prf = font if font.endswith(".prf") else os.path.join(SOURCE, "fonts", font + ".prf")
                pages = koprax_pages(text, prf, build, work, head)
            reading = read_pages(pages)
            if keep:
                os.makedirs(keep, exist_ok=True)
                stem = "%s-%d-%s" % (os.path.basename(font).replace(".prf", ""), i, "outline" if outline else "koprax")
                for k, p in enumerate(pages):
                    shutil.copyfile(p, os.path.join(keep, "%s-%d.png" % (stem, k + 1)))
                with open(os.path.join(keep, stem + ".ocr.txt"), "w") as f:
                    f.write(reading)
        finally:
            shutil.rmtree(work, ignore_errors=True)
        e, c, ed, pa = compare(text, reading)
        totals[0] += e
        totals[1] += c
        totals[2].extend(ed)
        totals[3].extend(pa)
        readings.append(reading)
    return totals[0], totals[1], totals[2], totals[3], readings


def show(ch):
    if ch == "":
        return "(none)"
    if ch == " ":
        return "(space)"
    return ch


def main():
    ap = argparse.ArgumentParser(description="Character error rate of a KOPRAX font read by OCR.")
    ap.add_argument("font", help="ZO-Couri, ZO-Chanc, ZO-Palat or a .prf file")
    ap.add_argument("texts", nargs="+", help="UTF-8 .txt files, or VISCII files")
    ap.add_argument("--build", default=os.path.join(SOURCE, "BUILD"), help="build tree with koprax and koprax-preview")
    ap.add_argument("--outline", action="store_true", help="read the outline font typeset instead of the KOPRAX page")
    ap.add_argument("--head", type=int, choices=(9, 24), default=9,
                    help="the print head: 9 pins (the .prf) or 24 (its companion .p24)")
    ap.add_argument("--top", type=int, default=12, help="how many confusions to list")
    ap.add_argument("--keep", help="directory to keep the page images and readings in")
    args = ap.parse_args()
    if args.outline and args.font not in OUTLINES:
        ap.error("--outline needs one of the bundled font names")
    errors, chars, edits, pairs, _ = measure(args.font, args.texts, args.build, args.outline, args.keep, args.head)
    rate = 100.0 * errors / max(chars, 1)
    what = " (outline)" if args.outline else " (24-pin)" if args.head == 24 else ""
    print("%s%s: character error rate %.2f %% (%d errors in %d characters)" % (args.font, what, rate, errors, chars))
    counts = collections.Counter(edits)
    for (a, b), n in counts.most_common(args.top):
        print("  %4d  %s read as %s" % (n, show(a), show(b)))
    marks = collections.Counter(sibling_misreadings(pairs))
    if marks:
        print("letters read as another of the same base: " +
              ", ".join("%s as %s (%d)" % (a, b, n) for (a, b), n in marks.most_common()))
    signs = punctuation_readings(pairs)
    if signs:
        print("punctuation read as itself: " + ", ".join(
            "%s %d of %d%s" % (m, right, places, "".join(
                " (as %s %d)" % (show(b), n) for b, n in others.most_common()))
            for m, (places, right, others) in sorted(signs.items())))


if __name__ == "__main__":
    try:
        main()
    except BrokenPipeError:
        sys.exit(1)
