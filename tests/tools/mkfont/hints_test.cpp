// A font's hints: the text they are read from, and the one letter each
// changes, its tone or its hat moved and nothing else; a sign moved whole.
#include "mkfont_support.h"

#include "print/print.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>

TEST(Hints, ReadOneLetterALine) {
    std::map<uint32_t, LetterHint> hints;
    std::string error;
    ASSERT_TRUE(ParseHints("\xEF\xBB\xBF# ZO-Test\n\n"
                           "\xe1\xbb\x93 tone-right=3 tone-up=-2   # \xe1\xbb\x93\n"
                           "\xe1\xba\xa4\ttone-size=130 hat-up=3 lower=6 dots=5\r\n"
                           "\xc3\xa0\r\n"
                           "\xe1\xbb\xa5 dot-right=-3 dot-up=2 dot-size=150 horn=2\n",
                           hints, error))
        << error;
    ASSERT_EQ(4u, hints.size());
    const LetterHint& o = hints.at(0x1ED3);  // ồ
    EXPECT_EQ(3, o.ToneRight);
    EXPECT_EQ(-2, o.ToneUp);
    EXPECT_EQ(100, o.ToneSize);
    const LetterHint& a = hints.at(0x1EA4);  // Ấ
    EXPECT_EQ(130, a.ToneSize);
    EXPECT_EQ(3, a.HatUp);
    EXPECT_EQ(6, a.Lower);
    EXPECT_EQ(5, a.Dots);
    EXPECT_EQ(0, hints.at(0xE0).ToneUp);  // à with nothing: as drawn
    const LetterHint& u = hints.at(0x1EE5);  // ụ
    EXPECT_EQ(-3, u.DotRight);
    EXPECT_EQ(2, u.DotUp);
    EXPECT_EQ(150, u.DotSize);
    EXPECT_EQ(2, u.Horn);
    // A sign or digit takes up= alone.
    ASSERT_TRUE(ParseHints("- up=-2\n7 up=3\n", hints, error)) << error;
    EXPECT_EQ(-2, hints.at('-').Up);
    EXPECT_EQ(3, hints.at('7').Up);
}

TEST(Hints, RefuseWhatTheyCannotMean) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"b tone-up=1\n", "line 1: a hint starts with one Vietnamese letter with marks, or a sign or digit"},
        {"\xc4\x91 tone-up=1\n", "line 1: a hint starts with one Vietnamese letter with marks, or a sign or digit"},  // đ
        {"\xe1\xbb\x93\xe1\xbb\x93 tone-up=1\n", "line 1: a hint starts with one Vietnamese letter with marks, or a sign or digit"},
        {"\xe1\xbb\x93 tone-up\n", "line 1: a setting is written name=number"},
        {"\xc3\xa0\n\xe1\xbb\x93 tone-down=1\n", "line 2: unknown setting tone-down"},
        {"\xe1\xbb\x93 tone-up=13\n", "line 1: tone-up needs a whole number from -12 to 12"},
        {"\xe1\xbb\x93 tone-size=1.5\n", "line 1: tone-size needs a whole number from 50 to 200"},
        {"\xe1\xbb\x93 dots=\n", "line 1: dots needs a whole number from 1 to 8"},
        {"\xe1\xbb\x9b horn=3\n", "line 1: horn needs a whole number from 0 to 2"},
        {"\xe1\xbb\x93 tone-up=99999999999999999999\n", "line 1: tone-up needs a whole number from -12 to 12"},
        {"\xe1\xbb", "line 1: a hint starts with one Vietnamese letter with marks, or a sign or digit"},
        {"\xe0\x83\xa0 tone-up=1\n", "line 1: a hint starts with one Vietnamese letter with marks, or a sign or digit"},  // à, overlong
        {"\xc3\xa4 tone-up=1\n", "line 1: a hint starts with one Vietnamese letter with marks, or a sign or digit"},  // ä: not in the font
        {"\xc3\xa0 tone-up=1\n\xc3\xa0 tone-right=1\n", "line 2: the letter has a hint already"},
        {"- tone-up=1\n", "line 1: a sign or digit takes up=number alone"},
        {"- up=7\n", "line 1: up needs a whole number from -6 to 6"},
        {"\xc3\xa0 up=1\n", "line 1: unknown setting up"},
        {"-- up=1\n", "line 1: a hint starts with one Vietnamese letter with marks, or a sign or digit"},
    };
    for (auto& c : cases) {
        std::map<uint32_t, LetterHint> hints;
        std::string error;
        EXPECT_FALSE(ParseHints(c.text, hints, error)) << c.text;
        EXPECT_EQ(c.error, error) << c.text;
    }
}

TEST(Hints, HatLetterOfEachKind) {
    const struct {
        uint32_t ch, hat;
    } cases[] = {
        {0x1EA5, 0xE2}, {0x1EA4, 0xC2}, {0x1EAD, 0xE2}, {0x1EAE, 0x102}, {0x1EB7, 0x103}, {0x1EBF, 0xEA},
        {0x1EC6, 0xCA}, {0x1ED3, 0xF4}, {0x1ED8, 0xD4}, {0xE2, 0xE2},    {0x103, 0x103},  {0xE1, 0},
        {0x1EDB, 0},    {0x1EA1, 0},    {'a', 0},
    };
    for (auto& c : cases) EXPECT_EQ(c.hat, HatLetter(c.ch)) << std::hex << c.ch;
}

TEST(Hints, TellTheHatFromTheTone) {
    // The circumflex or breve is where the letter with only it has it; the
    // other marks above are tones, each moved by its own settings. In each
    // font most of the letters with both hold them apart.
    const struct {
        const char* font;
        double width;
    } fonts[] = {{"cursor-regular", 85}, {"pagella-regular", 78}, {"chorus-mediumitalic", 95}};
    const struct {
        uint32_t ch;
        int hats;  // -1: as many as the marks above
    } cases[] = {
        {0x1EA5, 1}, {0x1EA7, 1}, {0x1EAB, 1}, {0x1EAF, 1}, {0x1EB1, 1}, {0x1EBF, 1}, {0x1ED3, 1}, {0x1ED7, 1},
        {0x1EA4, 1}, {0x1EB4, 1}, {0x1EC4, 1}, {0x1ED6, 1}, {0x1EAD, -1}, {0xE2, -1}, {0x102, -1},
        {0xE1, 0},   {0x1EDB, 0}, {0x1EF9, 0}, {0xC0, 0},
    };
    for (auto& f : fonts) {
        MkfontOptions o;
        o.WidthPct = f.width;
        o.Weight = 1;
        MkfontLayout layout;
        if (!OpenTexGyre(f.font, o, layout)) return;
        int apart = 0;
        for (auto& c : cases) {
            SCOPED_TRACE(testing::Message() << f.font << std::hex << " U+" << c.ch);
            ASSERT_TRUE(SplitLetter(c.ch, layout, 1));
            int above, hats;
            SplitMarks(above, hats);
            EXPECT_GE(above, 1);
            // A tone that touches its hat makes one mark with it, taken for
            // whichever covers more of it.
            if (c.hats == 1 && above == 1) continue;
            EXPECT_EQ(c.hats < 0 ? above : c.hats, hats) << "marks above: " << above;
            apart += c.hats == 1;
        }
        EXPECT_GE(apart, 6) << f.font;
        CloseSourceFont();
    }
}

namespace {

// Rows (fine cells, top and bottom) of a glyph's 9-pin dots in columns
// from..to.
void DotRows(const GlyphBits& g, int from, int to, int& top, int& bottom) {
    static GlyphDots d;
    GlyphToDots(g, d);
    top = 1 << 20, bottom = -1;
    for (int p = 0; p < Grid9.Passes; p++)
        for (int k = 0; k < Grid9.Pins; k++)
            for (int c = from; c <= to; c++)
                if (d.On[p][k][c]) {
                    int x, y;
                    GridDotCentre(Grid9, p, k, c, x, y);
                    top = std::min(top, y), bottom = std::max(bottom, y);
                }
}

}  // namespace

TEST(Hints, MoveTheMarksOfTheirLetterOnly) {
    MkfontOptions o;
    o.WidthPct = 85;
    o.Weight = 1;
    MkfontLayout layout;
    if (!OpenTexGyre("cursor-regular", o, layout)) return;
    static GlyphBits plain[256], hinted[256];
    static Glyph24 plain24[256], hinted24[256];
    std::string warnings, error;
    ResetHints();
    BuildStore(o, layout, plain, plain24, warnings);
    // ố: its acute two rows higher and two columns to the right;
    // Â: its circumflex two rows higher.
    ASSERT_TRUE(ParseHints("\xe1\xbb\x91 tone-up=6 tone-right=6\n\xc3\x82 hat-up=6\n", Hints, error)) << error;
    BuildStore(o, layout, hinted, hinted24, warnings);
    ResetHints();
    CloseSourceFont();
    const int o_ = Translate[0xAF], A_ = Translate[0xC2];  // ố, Â in VISCII
    int changed = 0;
    for (int g = 0; g < 256; g++) {
        bool same = !memcmp(&plain[g], &hinted[g], sizeof plain[g]) &&
                    !memcmp(&plain24[g], &hinted24[g], sizeof plain24[g]);
        if (g == o_ || g == A_)
            EXPECT_FALSE(same) << g;
        else
            changed += !same;
    }
    EXPECT_EQ(0, changed) << "glyphs without hints changed";
    // The acute of ố stands in the right-hand columns, above the circumflex:
    // moved up, its top dot is higher; the body of o is where it was.
    int top0, bottom0, top1, bottom1;
    DotRows(plain[o_], 0, 18, top0, bottom0);
    DotRows(hinted[o_], 0, 18, top1, bottom1);
    EXPECT_EQ(bottom0, bottom1);
    EXPECT_LE(top1, top0 - 3);
    // The circumflex of Â moved up: the letter's top rises, its base stays.
    DotRows(plain[A_], 0, 18, top0, bottom0);
    DotRows(hinted[A_], 0, 18, top1, bottom1);
    EXPECT_EQ(bottom0, bottom1);
    EXPECT_LE(top1, top0 - 3);
}

namespace {

// The rows (1/216 inch) that the 9-pin dots of a glyph stand in.
std::set<int> Rows9(const GlyphBits& g) {
    std::set<int> rows;
    for (int p = 0; p < 2; p++)
        for (int c = 0; c < GlyphColumns; c++)
            for (int k = 0; k < GlyphPins; k++)
                if ((g.Word[p][c] >> (15 - k)) & 1) rows.insert(3 * k + p);
    return rows;
}

}  // namespace

TEST(Hints, MoveASignWholeOntoARowOfDots) {
    // ZO-Courier's hyphen falls between two rows of dots, which the
    // neighbour rule fills by turns: a wavy pair of rows 1/108 inch apart,
    // read as ~ or =. Two thirds of a row lower it is one straight row, on
    // both heads, and nothing else changes.
    std::string src = TexGyre("cursor-regular");
    if (src.empty()) GTEST_SKIP() << "fonts-texgyre is not installed";
    std::string error;
    ASSERT_TRUE(OpenSourceFont(src, error)) << error;
    MkfontOptions o;
    o.WidthPct = 85;
    o.Weight = 1;
    MkfontLayout layout = PlanLayout(o);
    static GlyphBits plain[256], hinted[256];
    static Glyph24 plain24[256], hinted24[256];
    std::string warnings;
    ResetHints();
    BuildStore(o, layout, plain, plain24, warnings);
    ASSERT_TRUE(ParseHints("- up=-2\n", Hints, error)) << error;
    BuildStore(o, layout, hinted, hinted24, warnings);
    ResetHints();
    CloseSourceFont();
    const int hyphen = Translate['-'];
    std::set<int> before = Rows9(plain[hyphen]), after = Rows9(hinted[hyphen]);
    ASSERT_EQ(2u, before.size());
    EXPECT_EQ(2, *before.rbegin() - *before.begin()) << "the wavy pair as drawn";
    ASSERT_EQ(1u, after.size());
    EXPECT_GT(*after.begin(), *before.begin()) << "lower";
    // As long as it was, within a dot at either end.
    auto Reach = [](const GlyphBits& g) {
        int first = GlyphColumns, last = -1;
        for (int c = 0; c < GlyphColumns; c++)
            if (g.Word[0][c] | g.Word[1][c]) first = std::min(first, c), last = c;
        return std::make_pair(first, last);
    };
    EXPECT_NEAR(Reach(plain[hyphen]).first, Reach(hinted[hyphen]).first, 3);
    EXPECT_NEAR(Reach(plain[hyphen]).second, Reach(hinted[hyphen]).second, 3);
    EXPECT_NE(0, memcmp(&plain24[hyphen], &hinted24[hyphen], sizeof plain24[hyphen])) << "the 24-pin one moves too";
    int changed = 0;
    for (int g = 0; g < 256; g++)
        if (g != hyphen)
            changed += memcmp(&plain[g], &hinted[g], sizeof plain[g]) != 0 ||
                       memcmp(&plain24[g], &hinted24[g], sizeof plain24[g]) != 0;
    EXPECT_EQ(0, changed) << "glyphs without hints changed";
    // The bundled ZO-Courier has it so.
    std::vector<GlyphBits> bundled = PrfGlyphs(ReadBytes(std::string(KOPRAX_SOURCE_DIR) + "/fonts/ZO-Couri.prf"));
    ASSERT_EQ(256u, bundled.size());
    EXPECT_EQ(after, Rows9(bundled[hyphen]));
}

TEST(Hints, AFileThatCannotBeReadStopsTheRun) {
    ScratchDir dir;
    WriteBytes(dir.File("bad.hints"), "\xe1\xbb\x91 tone-up=40\n");
    std::string src = TexGyre("cursor-regular");
    if (src.empty()) GTEST_SKIP() << "fonts-texgyre is not installed";
    const struct {
        std::string hints, message;
    } cases[] = {
        {dir.File("bad.hints"), dir.File("bad.hints") + ": line 1: tone-up needs a whole number from -12 to 12"},
        {dir.File("none.hints"), dir.File("none.hints") + ": No such file or directory"},
    };
    for (auto& c : cases) {
        MkfontOptions o;
        o.Input = src;
        o.Output = dir.File("out.prf");
        o.HintsPath = c.hints;
        std::string message;
        EXPECT_EQ(1, RunMkfont(o, message));
        EXPECT_EQ(c.message, message);
    }
    EXPECT_EQ(std::vector<std::string>{"bad.hints"}, dir.Names()) << "no font is written";
}
