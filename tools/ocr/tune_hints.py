#!/usr/bin/python3
"""Finds a font's hints (koprax-mkfont --hints) by letting the reader judge.

Each trial makes the font with every letter given one of its candidate
adjustments at random, prints a page of words of its own (syllables of the
Vietnamese spelling dictionary, Debian hunspell-vi, drawn at random for the
trial, none of them from the measured texts), reads it back and counts, for
every letter, the places where it was read right. After all trials each
letter keeps the candidate read right most often among those that beat
the letter as it was (drawn without hints, or with the hints of --start)
by a clear margin.

The measured texts (tools/ocr/texts, the bundled sample) are not used here,
so that the figures of docs/LEGIBILITY.md stay a fair test.

Usage:
  tune_hints.py [--trials N] [--seed S] [--start HINTS] FONT OUT.hints
  tune_hints.py --validate N FONT HINTS
FONT is ZO-Couri, ZO-Palat or ZO-Chanc: its koprax-mkfont settings are
those of fonts/make-fonts.sh; for another font, name it and give
--source OUTLINE and --mkfont-args="OPTIONS". Each round of the bundled fonts' hints
started from the last (--start); --validate measures a set of hints on
pages of words drawn with seeds no round uses.
"""

import argparse
import collections
import itertools
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
import unicodedata
from concurrent.futures import ProcessPoolExecutor

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import koprax_ocr as ocr  # noqa: E402

DICTIONARY = "/usr/share/hunspell/vi_VN.dic"


def make_settings(font):
    """The font's koprax-mkfont arguments, read from fonts/make-fonts.sh."""
    script = open(os.path.join(ocr.SOURCE, "fonts", "make-fonts.sh")).read()
    for line in script.splitlines():
        if line.startswith('"$mkfont"') and ('"$out/%s.prf"' % font) in line:
            words = line.split()[1:]
            args, source = [], None
            i = 0
            while i < len(words):
                w = words[i]
                if w.startswith('"$src/'):
                    source = w[6:-1]
                elif w.startswith('"$out/') or w.startswith('"$here/'):
                    pass
                elif w == "--hints":
                    i += 1
                else:
                    args.append(w)
                i += 1
            return args, os.path.join(ocr.TEXGYRE, source)
    raise SystemExit("%s is not made by fonts/make-fonts.sh" % font)


def candidates(ch):
    """The adjustments tried for letter ch, the letter as it was first."""
    nfd = unicodedata.normalize("NFD", ch)
    hat = any(m in nfd for m in "\u0302\u0306")
    tone = any(m in nfd for m in "\u0300\u0301\u0303\u0309")
    out = [{}]
    if tone:
        for r, u in itertools.product((-3, 0, 3, 6), (-3, 0, 3, 6)):
            if r or u:
                out.append({"tone-right": r, "tone-up": u})
        for size in (80, 130, 160, 200):
            out.append({"tone-size": size})
            out.append({"tone-size": size, "tone-up": 3})
        out.append({"dots": 5})
        out.append({"dots": 5, "tone-up": 3})
    if hat:
        for u in (-3, 3):
            out.append({"hat-up": u})
        if tone:
            # The hat aside one way and the tone the other, for capitals whose
            # marks have no room to stack.
            for r in (-3, 3):
                out.append({"hat-right": r, "tone-right": -2 * r})
            out.append({"hat-up": -3, "tone-up": 3})
            out.append({"hat-up": -3, "tone-right": 3})
    if "\u0323" in nfd:
        for r, u in ((-3, 0), (3, 0), (0, -3), (0, 3), (3, 3), (-3, -3)):
            out.append({"dot-right": r, "dot-up": u})
        for size in (130, 160, 200):
            out.append({"dot-size": size})
            out.append({"dot-size": size, "dot-up": -3})
        for r in (-6, 6):
            out.append({"dot-right": r, "dot-size": 160})
    if "\u031b" in nfd:
        out.append({"horn": 1})
        out.append({"horn": 2})
    if tone or hat:
        for low in (3, 6, 9):
            out.append({"lower": low})
    return out


def hint_line(ch, h):
    return ch + "".join(" %s=%d" % kv for kv in sorted(h.items()) if kv[1])


def kept_as_they_are(start, letters):
    """The hint lines of start for characters the finder does not try (the
    signs, such as a hyphen moved onto a row of dots): carried over whole."""
    return [hint_line(ch, h) for ch, h in start.items() if ch not in letters and h]


def read_hints(path):
    """A hints file as {letter: {setting: value}}."""
    hints = {}
    for line in open(path, encoding="utf-8"):
        line = line.split("#", 1)[0].split()
        if line:
            hints[line[0]] = {k: int(v) for k, v in (w.split("=") for w in line[1:])}
    return hints


def dictionary_words(excluded):
    words = []
    for line in open(DICTIONARY, encoding="utf-8"):
        w = line.strip().split("/")[0]
        if w and w.islower() and w.isalpha() and w not in excluded and all(c in ocr.VISCII_LETTERS or c.isascii() for c in w):
            words.append(w)
    return words


def trial_text(rng, letters, by_letter, per_letter=3, line_words=11):
    """Words holding each small letter per_letter times, some with
    punctuation or a number after them, in pairs of lines of
    small letters followed by the same two lines in capitals: small letters
    stand under the descenders of a line above, capitals under descenders
    and under capitals."""
    chosen = []
    for ch in letters:
        if ch.islower():
            pool = by_letter.get(ch) or [ch]
            chosen.extend(rng.choice(pool) for _ in range(per_letter))
    rng.shuffle(chosen)
    # Punctuation, quotes and numbers as running text has them, since the
    # reader takes a line with them otherwise than one without.
    for i, w in enumerate(chosen):
        r = rng.random()
        if r < 0.08:
            chosen[i] = w + ","
        elif r < 0.12:
            chosen[i] = w + "."
        elif r < 0.15:
            chosen[i] = '"' + w + '"'
        elif r < 0.17:
            chosen[i] = "(" + w + ")"
        elif r < 0.19:
            chosen[i] = w + " " + str(rng.randrange(1, 2000))
    small = [" ".join(chosen[i:i + line_words]) for i in range(0, len(chosen), line_words)]
    lines = []
    for i in range(0, len(small), 2):
        lines.extend(small[i:i + 2])
        lines.extend(x.upper() for x in small[i:i + 2])
    return "\n".join(lines) + "\n"


def choose(stats, margin):
    """(index, rate) of the candidate to keep from [right, seen] counts, the
    letter as it was first: the one read right most often of those that beat
    it by margin, 0 when none does. A candidate's rate is counted with a
    little of the letter as it was, so that a few lucky readings do not win;
    one seen fewer than 20 times is not judged."""
    base = stats[0][0] / max(stats[0][1], 1)
    best, best_rate = 0, base
    for i, (r, s) in enumerate(stats):
        if i == 0 or s < 20:
            continue
        rate = (r + 5 * base) / (s + 5)
        if rate > base + margin and rate > best_rate:
            best, best_rate = i, rate
    return best, best_rate


def run_trial(args, settings, source, letters, cands, by_letter, seed):
    rng = random.Random(seed)
    # The letter as it was a quarter of the time, for a firm measure to beat.
    pick = {ch: 0 if len(cands[ch]) == 1 or rng.random() < 0.25 else rng.randrange(1, len(cands[ch]))
            for ch in letters}
    work = tempfile.mkdtemp(prefix="koprax-tune-")
    try:
        hints = os.path.join(work, "font.hints")
        with open(hints, "w", encoding="utf-8") as f:
            for ch in letters:
                h = dict(args.start.get(ch, {}))
                h.update(cands[ch][pick[ch]])
                if h:
                    f.write(hint_line(ch, h) + "\n")
            for line in kept_as_they_are(args.start, letters):
                f.write(line + "\n")
        prf = os.path.join(work, "font.prf")
        subprocess.run([os.path.join(args.build, "koprax-mkfont"), "--hints", hints] + settings + [source, prf],
                       check=True, stdout=subprocess.DEVNULL)
        text = trial_text(rng, letters, by_letter)
        page_dir = os.path.join(work, "page")
        os.mkdir(page_dir)
        pages = ocr.koprax_pages(text, prf, args.build, page_dir, args.head)
        reading = ocr.read_pages(pages)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    errors, chars, _, pairs = ocr.compare(text, reading)
    right = collections.Counter()
    seen = collections.Counter()
    for a, b in pairs:
        if a in pick:
            seen[a] += 1
            right[a] += a == b
    return pick, seen, right, errors / max(chars, 1)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("font")
    ap.add_argument("out")
    ap.add_argument("--trials", type=int, default=600)
    ap.add_argument("--jobs", type=int, default=max(1, (os.cpu_count() or 2) - 1))
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--head", type=int, choices=(9, 24), default=9)
    ap.add_argument("--start", help="hints to start from: a candidate's settings take the place of the letter's own")
    ap.add_argument("--source", help="the outline font, for a FONT that fonts/make-fonts.sh does not make")
    ap.add_argument("--mkfont-args", default="", help="its koprax-mkfont options, as one word (with --source)")
    ap.add_argument("--validate", type=int, metavar="N",
                    help="only measure: the mean error rate of N pages of other words with OUT as the hints")
    ap.add_argument("--build", default=os.path.join(ocr.SOURCE, "BUILD"))
    ap.add_argument("--margin", type=float, default=0.06,
                    help="how much more often than the letter as it was a candidate must be read right")
    args = ap.parse_args()
    args.start = read_hints(args.start) if args.start else {}
    if args.source:
        settings, source = args.mkfont_args.split(), args.source
    else:
        settings, source = make_settings(args.font)
    letters = ocr.vietnamese_letters()
    excluded = set()
    for path in [os.path.join(HERE, "texts", n) for n in os.listdir(os.path.join(HERE, "texts"))] + \
            [os.path.join(ocr.SOURCE, "samples", "sample.txt")]:
        excluded.update(w.lower() for w in re.findall(r"\w+", ocr.read_text(path)))
    words = dictionary_words(excluded)
    by_letter = {ch: [w for w in words if ch in w] for ch in letters if ch.islower()}
    if args.validate:
        args.start = read_hints(args.out)
        only = {ch: [{}] for ch in letters}
        with ProcessPoolExecutor(max_workers=args.jobs) as pool:
            # Pages of their own: seeds no tuning run draws.
            rates = list(pool.map(run_trial, *zip(*[(args, settings, source, letters, only, by_letter, 7 ** 9 + t)
                                                   for t in range(args.validate)])))
        mean = sum(r[3] for r in rates) / len(rates)
        print("%s: mean error rate %.2f %% over %d pages" % (args.out, 100 * mean, len(rates)))
        return
    cands = {ch: candidates(ch) for ch in letters}
    stats = {ch: [[0, 0] for _ in cands[ch]] for ch in letters}
    rates = []
    with ProcessPoolExecutor(max_workers=args.jobs) as pool:
        futures = [pool.submit(run_trial, args, settings, source, letters, cands, by_letter, args.seed * 100003 + t)
                   for t in range(args.trials)]
        for n, fut in enumerate(futures):
            pick, seen, right, rate = fut.result()
            rates.append(rate)
            for ch in letters:
                s = stats[ch][pick[ch]]
                s[0] += right[ch]
                s[1] += seen[ch]
            if (n + 1) % 50 == 0:
                print("%d trials, mean error rate %.2f %%" % (n + 1, 100 * sum(rates) / len(rates)), flush=True)
    chosen = {}
    report = []
    for ch in letters:
        base = stats[ch][0][0] / max(stats[ch][0][1], 1)
        best, best_rate = choose(stats[ch], args.margin)
        # What the letter was given to start from, with what won now.
        h = dict(args.start.get(ch, {}))
        if best:
            h.update(cands[ch][best])
        if h:
            chosen[ch] = h
        report.append("%s %.2f -> %.2f %s" % (ch, base, best_rate, hint_line(ch, cands[ch][best]) if best else ""))
    with open(args.out, "w", encoding="utf-8") as f:
        f.write("# %s: letters read right more often so (tools/ocr/tune_hints.py --trials %d --seed %d)\n"
                % (args.font, args.trials, args.seed))
        for ch in letters:
            if ch in chosen:
                f.write(hint_line(ch, chosen[ch]) + "\n")
        for line in kept_as_they_are(args.start, letters):
            f.write(line + "\n")
    print("\n".join(report))


if __name__ == "__main__":
    main()
