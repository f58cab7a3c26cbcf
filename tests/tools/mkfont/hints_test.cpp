// A font's hints: the text they are read from, and the one letter each
// changes, its tone or its hat moved and nothing else; a sign moved whole.
#include "mkfont_support.h"

#include "print/print.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>

TEST(Hints, ReadOneLetterALine)
{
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
    EXPECT_EQ(0, hints.at(0xE0).ToneUp);     // à with nothing: as drawn
    const LetterHint& u = hints.at(0x1EE5);  // ụ
    EXPECT_EQ(-3, u.DotRight);
    EXPECT_EQ(2, u.DotUp);
    EXPECT_EQ(150, u.DotSize);
    EXPECT_EQ(2, u.Horn);
    // A sign or digit takes up= and apart= alone.
    ASSERT_TRUE(ParseHints("- up=-2\n7 up=3\n\" apart=2 up=1\n", hints, error)) << error;
    EXPECT_EQ(-2, hints.at('-').Up);
    EXPECT_EQ(3, hints.at('7').Up);
    EXPECT_EQ(2, hints.at('"').Apart);
    EXPECT_EQ(1, hints.at('"').Up);
}

TEST(Hints, RefuseWhatTheyCannotMean)
{
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"b tone-up=1\n",
         "line 1: a hint starts with one Vietnamese letter with marks, or a sign or digit"},
        {"\xc4\x91 tone-up=1\n",
         "line 1: a hint starts with one Vietnamese letter with marks, or a sign or digit"},  // đ
        {"\xe1\xbb\x93\xe1\xbb\x93 tone-up=1\n",
         "line 1: a hint starts with one Vietnamese letter with marks, or a sign or digit"},
        {"\xe1\xbb\x93 tone-up\n", "line 1: a setting is written name=number"},
        {"\xc3\xa0\n\xe1\xbb\x93 tone-down=1\n", "line 2: unknown setting tone-down"},
        {"\xe1\xbb\x93 tone-up=13\n", "line 1: tone-up needs a whole number from -12 to 12"},
        {"\xe1\xbb\x93 tone-size=1.5\n", "line 1: tone-size needs a whole number from 50 to 200"},
        {"\xe1\xbb\x93 dots=\n", "line 1: dots needs a whole number from 1 to 8"},
        {"\xe1\xbb\x9b horn=3\n", "line 1: horn needs a whole number from 0 to 2"},
        {"\xe1\xbb\x93 tone-up=99999999999999999999\n",
         "line 1: tone-up needs a whole number from -12 to 12"},
        {"\xe1\xbb",
         "line 1: a hint starts with one Vietnamese letter with marks, or a sign or digit"},
        {"\xe0\x83\xa0 tone-up=1\n",
         "line 1: a hint starts with one Vietnamese letter with marks, or a sign or digit"},  // à, overlong
        {"\xc3\xa4 tone-up=1\n",
         "line 1: a hint starts with one Vietnamese letter with marks, or a sign or digit"},  // ä: not in the font
        {"\xc3\xa0 tone-up=1\n\xc3\xa0 tone-right=1\n", "line 2: the letter has a hint already"},
        {"- tone-up=1\n", "line 1: a sign or digit takes up= and apart= alone"},
        {"- up=7\n", "line 1: up needs a whole number from -6 to 6"},
        {"\" apart=-4\n", "line 1: apart needs a whole number from -3 to 6"},
        {"\xc3\xa0 up=1\n", "line 1: unknown setting up"},
        {"\xc3\xa0 apart=1\n", "line 1: unknown setting apart"},
        {"-- up=1\n",
         "line 1: a hint starts with one Vietnamese letter with marks, or a sign or digit"},
    };
    for (auto& c : cases) {
        std::map<uint32_t, LetterHint> hints;
        std::string error;
        EXPECT_FALSE(ParseHints(c.text, hints, error)) << c.text;
        EXPECT_EQ(c.error, error) << c.text;
    }
}

TEST(Hints, HatLetterOfEachKind)
{
    const struct {
        uint32_t ch, hat;
    } cases[] = {
        {0x1EA5, 0xE2}, {0x1EA4, 0xC2}, {0x1EAD, 0xE2}, {0x1EAE, 0x102}, {0x1EB7, 0x103},
        {0x1EBF, 0xEA}, {0x1EC6, 0xCA}, {0x1ED3, 0xF4}, {0x1ED8, 0xD4},  {0xE2, 0xE2},
        {0x103, 0x103}, {0xE1, 0},      {0x1EDB, 0},    {0x1EA1, 0},     {'a', 0},
    };
    for (auto& c : cases)
        EXPECT_EQ(c.hat, HatLetter(c.ch)) << std::hex << c.ch;
}

TEST(Hints, TellTheHatFromTheTone)
{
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
        {0x1EA5, 1}, {0x1EA7, 1}, {0x1EAB, 1}, {0x1EAF, 1}, {0x1EB1, 1}, {0x1EBF, 1},  {0x1ED3, 1},
        {0x1ED7, 1}, {0x1EA4, 1}, {0x1EB4, 1}, {0x1EC4, 1}, {0x1ED6, 1}, {0x1EAD, -1}, {0xE2, -1},
        {0x102, -1}, {0xE1, 0},   {0x1EDB, 0}, {0x1EF9, 0}, {0xC0, 0},
    };
    for (auto& f : fonts) {
        MkfontOptions o;
        o.WidthPct = f.width;
        o.Weight = 1;
        MkfontLayout layout;
        if (!OpenTexGyre(f.font, o, layout))
            return;
        int apart = 0;
        for (auto& c : cases) {
            SCOPED_TRACE(testing::Message() << f.font << std::hex << " U+" << c.ch);
            ASSERT_TRUE(SplitLetter(c.ch, layout, 1));
            int above, hats;
            SplitMarks(above, hats);
            EXPECT_GE(above, 1);
            // A tone that touches its hat makes one mark with it, taken for
            // whichever covers more of it.
            if (c.hats == 1 && above == 1)
                continue;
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
void DotRows(const GlyphBits& g, int from, int to, int& top, int& bottom)
{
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

TEST(Hints, MoveTheMarksOfTheirLetterOnly)
{
    MkfontOptions o;
    o.WidthPct = 85;
    o.Weight = 1;
    MkfontLayout layout;
    if (!OpenTexGyre("cursor-regular", o, layout))
        return;
    static GlyphBits plain[256], hinted[256];
    static Glyph24 plain24[256], hinted24[256];
    std::string warnings, error;
    ResetHints();
    BuildStore(o, layout, plain, plain24, warnings);
    // ố: its acute two rows higher and two columns to the right;
    // Â: its circumflex two rows higher.
    ASSERT_TRUE(
        ParseHints("\xe1\xbb\x91 tone-up=6 tone-right=6\n\xc3\x82 hat-up=6\n", Hints, error))
        << error;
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
std::set<int> Rows9(const GlyphBits& g)
{
    std::set<int> rows;
    for (int p = 0; p < 2; p++)
        for (int c = 0; c < GlyphColumns; c++)
            for (int k = 0; k < GlyphPins; k++)
                if ((g.Word[p][c] >> (15 - k)) & 1)
                    rows.insert(3 * k + p);
    return rows;
}

// Each sign's 9-pin and 24-pin glyphs made with and without a hint of the
// bundled settings; false when the outline font is not installed.
struct SignGlyphs {
    GlyphBits plain, hinted;
    int changed = 0;  // other glyphs that the hint changed, on either head
    bool moved24 = false;
};
bool MakeSign(const char* font, double width, bool capitalsAsDrawn, const char* hint, uint32_t sign,
              SignGlyphs& out)
{
    std::string src = TexGyre(font), error;
    if (src.empty() || !OpenSourceFont(src, error))
        return false;
    MkfontOptions o;
    o.WidthPct = width;
    o.Weight = 1;
    o.CapitalsAsDrawn = capitalsAsDrawn;
    MkfontLayout layout = PlanLayout(o);
    static GlyphBits plain[256], hinted[256];
    static Glyph24 plain24[256], hinted24[256];
    std::string warnings;
    ResetHints();
    BuildStore(o, layout, plain, plain24, warnings);
    EXPECT_TRUE(ParseHints(hint, Hints, error)) << error;
    BuildStore(o, layout, hinted, hinted24, warnings);
    ResetHints();
    CloseSourceFont();
    const int g = Translate[sign];
    out.plain = plain[g];
    out.hinted = hinted[g];
    out.moved24 = memcmp(&plain24[g], &hinted24[g], sizeof plain24[g]) != 0;
    out.changed = 0;
    for (int h = 0; h < 256; h++)
        if (h != g)
            out.changed += memcmp(&plain[h], &hinted[h], sizeof plain[h]) != 0 ||
                           memcmp(&plain24[h], &hinted24[h], sizeof plain24[h]) != 0;
    return true;
}

// The first and last column that hold a dot.
std::pair<int, int> Reach(const GlyphBits& g)
{
    int first = GlyphColumns, last = -1;
    for (int c = 0; c < GlyphColumns; c++)
        if (g.Word[0][c] | g.Word[1][c])
            first = std::min(first, c), last = c;
    return {first, last};
}

// The bundled font's glyph of a sign.
GlyphBits Bundled(const char* file, uint32_t sign)
{
    std::vector<GlyphBits> glyphs =
        PrfGlyphs(ReadBytes(std::string(KOPRAX_SOURCE_DIR) + "/fonts/" + file));
    EXPECT_EQ(256u, glyphs.size());
    return glyphs.size() == 256 ? glyphs[Translate[sign]] : GlyphBits{};
}

}  // namespace

TEST(Hints, MoveASignWholeOntoARowOfDots)
{
    // ZO-Courier's hyphen falls between two rows of dots, which the
    // neighbour rule fills by turns: a wavy pair of rows 1/108 inch apart,
    // read as ~ or =. Two thirds of a row lower it is one straight row, as
    // long as it was, on both heads, and nothing else changes.
    SignGlyphs s;
    if (!MakeSign("cursor-regular", 85, false, "- up=-2\n", '-', s))
        GTEST_SKIP() << "fonts-texgyre is not installed";
    std::set<int> before = Rows9(s.plain), after = Rows9(s.hinted);
    ASSERT_EQ(2u, before.size());
    EXPECT_EQ(2, *before.rbegin() - *before.begin()) << "the wavy pair as drawn";
    ASSERT_EQ(1u, after.size());
    EXPECT_GT(*after.begin(), *before.begin()) << "lower";
    EXPECT_NEAR(Reach(s.plain).first, Reach(s.hinted).first, 3);
    EXPECT_NEAR(Reach(s.plain).second, Reach(s.hinted).second, 3);
    EXPECT_TRUE(s.moved24) << "the 24-pin one moves too";
    EXPECT_EQ(0, s.changed) << "glyphs without hints changed";
    EXPECT_EQ(after, Rows9(Bundled("ZO-Couri.prf", '-')));
}

TEST(Hints, SetTheStrokesOfASignApart)
{
    // ZO-Chancery's quotation mark: two strokes 1/120 inch apart, less than
    // a dot, print as one and read as an apostrophe. Set apart, a column
    // of paper stands between them in every row.
    SignGlyphs s;
    if (!MakeSign("chorus-mediumitalic", 95, true, "\" apart=2\n", '"', s))
        GTEST_SKIP() << "fonts-texgyre is not installed";
    // The narrowest span of a row's dots, in columns.
    auto Narrowest = [](const GlyphBits& g) {
        static GlyphDots d;
        GlyphToDots(g, d);
        int narrowest = 1 << 20;
        for (int p = 0; p < 2; p++)
            for (int k = 0; k < GlyphPins; k++) {
                int first = -1, last = -1;
                for (int c = 0; c < GlyphColumns; c++)
                    if (d.On[p][k][c])
                        last = c, first = first < 0 ? c : first;
                if (first >= 0)
                    narrowest = std::min(narrowest, last - first);
            }
        return narrowest;
    };
    EXPECT_LE(Narrowest(s.plain), 2) << "the strokes as drawn";
    EXPECT_GE(Narrowest(s.hinted), 3);
    EXPECT_EQ(Rows9(s.plain), Rows9(s.hinted)) << "at the same height";
    EXPECT_TRUE(s.moved24);
    EXPECT_EQ(0, s.changed) << "glyphs without hints changed";
    const GlyphBits bundled = Bundled("ZO-Chanc.prf", '"');
    EXPECT_EQ(0, memcmp(&s.hinted, &bundled, sizeof s.hinted))
        << "the bundled ZO-Chancery has it so";
}

TEST(Hints, AFileThatCannotBeReadStopsTheRun)
{
    ScratchDir dir;
    WriteBytes(dir.File("bad.hints"), "\xe1\xbb\x91 tone-up=40\n");
    std::string src = TexGyre("cursor-regular");
    if (src.empty())
        GTEST_SKIP() << "fonts-texgyre is not installed";
    const struct {
        std::string hints, message;
    } cases[] = {
        {dir.File("bad.hints"),
         dir.File("bad.hints") + ": line 1: tone-up needs a whole number from -12 to 12"},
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
