#!/usr/bin/python3
"""The hint finder's own logic, without the reader: which candidate a
letter keeps, the pages it prints, the hint lines it writes and the font
settings it reads from fonts/make-fonts.sh.

Usage: tune_hints_test.py SOURCE_DIR
"""

import os
import random
import sys
import unittest

sys.path.insert(0, os.path.join(sys.argv.pop(1) if len(sys.argv) > 1 else ".", "tools", "ocr"))
import tune_hints as th  # noqa: E402


class Choose(unittest.TestCase):
    def test_the_best_of_those_that_beat_the_letter(self):
        cases = [
            # [right, seen] per candidate, the letter as it was first; the index kept
            ([[50, 100], [57, 100], [62, 100]], 2),        # not the first to pass the margin
            ([[50, 100], [62, 100], [57, 100]], 1),
            ([[50, 100], [54, 100], [55, 100]], 0),        # none by the margin
            ([[50, 100], [19, 19], [55, 100]], 0),         # too few readings to judge
            ([[50, 100], [30, 30], [80, 100]], 1),         # 30 of 30, counted with a little of .5
            ([[0, 0], [20, 40], [10, 40]], 1),             # the letter as it was never seen
            ([[90, 100], [100, 100]], 1),
        ]
        for stats, want in cases:
            with self.subTest(stats=stats):
                self.assertEqual(want, th.choose(stats, 0.06)[0])


class Pages(unittest.TestCase):
    def test_every_small_letter_thrice_and_each_pair_of_lines_in_capitals(self):
        letters = ["á", "ố", "ự", "Á", "Ố", "Ự"]
        by_letter = {"á": ["cá", "lá"], "ố": ["số"], "ự": ["tự", "lực"]}
        text = th.trial_text(random.Random(3), letters, by_letter, per_letter=3, line_words=2)
        lines = text.rstrip("\n").split("\n")
        words = " ".join(lines).split()
        for ch in "áốự":
            self.assertGreaterEqual(sum(w.count(ch) for w in words), 3, ch)
            self.assertGreaterEqual(sum(w.count(ch.upper()) for w in words), 3, ch)
        # Two lines of small letters, then the same two in capitals.
        for i in range(0, len(lines) - 3, 4):
            self.assertEqual([x.upper() for x in lines[i:i + 2]], lines[i + 2:i + 4])


class HintLines(unittest.TestCase):
    def test_settings_sorted_and_zeros_left_out(self):
        self.assertEqual("ố tone-right=3 tone-size=130",
                         th.hint_line("ố", {"tone-size": 130, "tone-up": 0, "tone-right": 3}))
        self.assertEqual("ố", th.hint_line("ố", {}))

    def test_hints_of_signs_carried_over_as_they_are(self):
        # The finder tries letters only; a sign's hint from the hints it
        # starts from goes on into every trial and into what it writes.
        start = {"-": {"up": -2}, "ố": {"tone-up": 3}, ".": {}}
        self.assertEqual(["- up=-2"], th.kept_as_they_are(start, ["ố", "á"]))
        self.assertEqual([], th.kept_as_they_are({"ố": {"tone-up": 3}}, ["ố"]))


class Settings(unittest.TestCase):
    def test_each_bundled_font_as_make_fonts_makes_it(self):
        for font, otf in (("ZO-Couri", "texgyrecursor-regular.otf"), ("ZO-Palat", "texgyrepagella-regular.otf"),
                          ("ZO-Chanc", "texgyrechorus-mediumitalic.otf")):
            with self.subTest(font=font):
                args, source = th.make_settings(font)
                self.assertEqual(otf, os.path.basename(source))
                self.assertIn("--width", args)
                self.assertNotIn("--hints", args)
                self.assertFalse([a for a in args if "$" in a or a.endswith(".hints")], args)


if __name__ == "__main__":
    unittest.main()
