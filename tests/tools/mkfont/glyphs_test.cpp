// The glyphs a font maker run writes: in the right glyph numbers, legible
// and distinct, inside the columns both pitches print, and free of dots
// that a 9-pin printer would skip.
#include "mkfont_support.h"

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "print/print.h"

#include <cctype>
#include <cmath>
#include <cstring>
#include <algorithm>
#include <set>

namespace {


bool Blank(const GlyphBits& g)
{
    for (int p = 0; p < 2; p++)
        for (int c = 0; c < GlyphColumns; c++)
            if (g.Word[p][c])
                return false;
    return true;
}

std::vector<GlyphBits> MakeFont(MkfontOptions options, const ScratchDir& dir,
                                std::string* bytes = nullptr)
{
    options.Output = dir.File("test.prf");
    std::string message;
    EXPECT_EQ(0, RunMkfont(options, message)) << message;
    std::string b = ReadBytes(options.Output);
    if (bytes)
        *bytes = b;
    return PrfGlyphs(b);
}

// A picture of one glyph in blocks of one column by one row, each the
// share of its area that is ink.
typedef std::vector<float> Blocks;
const int BlockW = FineWidth / 3, BlockH = FineHeight / 3;

Blocks ToBlocks(const FineRaster& r)
{
    Blocks b(BlockW * BlockH, 0.0f);
    for (int y = 0; y < FineHeight; y++)
        for (int x = 0; x < FineWidth; x++)
            b[(y / 3) * BlockW + x / 3] += r.Ink[y][x] / 9.0f;
    return b;
}

// What the printer lays down for a glyph.
Blocks Printed(const GlyphBits& g)
{
    static FineRaster r;
    PaintDots(g, r);
    return ToBlocks(r);
}

// FreeType's own rendering of ch on the fine raster (720 x 648 per inch),
// placed as the font maker places a 10-point monospaced glyph: advance
// centred on column 9, baseline on row 36.
Blocks Reference(FT_Face face, uint32_t ch)
{
    static FineRaster r;
    memset(&r, 0, sizeof r);
    if (FT_Load_Char(face, ch, FT_LOAD_RENDER | FT_LOAD_NO_HINTING) == 0) {
        FT_GlyphSlot s = face->glyph;
        int x0 = 3 * (9 + FineMargin) + s->bitmap_left - (int)lround(s->advance.x / 64.0 / 2);
        int y0 = 3 * (36 + FineMargin) - s->bitmap_top;
        for (unsigned j = 0; j < s->bitmap.rows; j++)
            for (unsigned i = 0; i < s->bitmap.width; i++) {
                int x = x0 + (int)i, y = y0 + (int)j;
                if (x >= 0 && x < FineWidth && y >= 0 && y < FineHeight)
                    r.Ink[y][x] = s->bitmap.buffer[j * s->bitmap.pitch + i] / 255.0f;
            }
    }
    return ToBlocks(r);
}

double Distance(const Blocks& a, const Blocks& b)
{
    double d = 0;
    for (size_t i = 0; i < a.size(); i++)
        d += std::fabs(a[i] - b[i]);
    return d;
}

}  // namespace

TEST(GlyphOrder, EachGlyphLooksMostLikeItsOwnCharacter)
{
    std::string source = TexGyre("cursor-regular");
    if (source.empty())
        GTEST_SKIP() << "fonts-texgyre is not installed";
    ScratchDir dir;
    MkfontOptions options;
    options.Input = source;
    options.SizePt = 10;
    options.Baseline = 36;
    std::vector<GlyphBits> font = MakeFont(options, dir);

    FT_Library lib;
    FT_Face face;
    ASSERT_EQ(0, FT_Init_FreeType(&lib));
    ASSERT_EQ(0, FT_New_Face(lib, source.c_str(), 0, &face));
    ASSERT_EQ(0, FT_Set_Char_Size(face, 0, 10 * 64, 720, 648));
    // Every character with a picture is a candidate for every glyph.
    std::vector<int> bytes;
    std::vector<Blocks> refs;
    for (int v = 0; v < 256; v++) {
        if (!VisciiHasPicture(v))
            continue;
        bytes.push_back(v);
        refs.push_back(Reference(face, VisciiUnicode[v]));
    }
    int wrong = 0;
    for (size_t i = 0; i < bytes.size(); i++) {
        // The letters; Courier's digit 1 and letter l differ too little.
        uint32_t ch = VisciiUnicode[bytes[i]];
        if (ch < 0x80 && !isalpha((int)ch))
            continue;
        Blocks printed = Printed(font[Translate[bytes[i]]]);
        size_t best = 0;
        double bestScore = 1e30;
        for (size_t j = 0; j < bytes.size(); j++) {
            double s = Distance(printed, refs[j]);
            if (s < bestScore)
                bestScore = s, best = j;
        }
        if (best != i) {
            wrong++;
            ADD_FAILURE() << "the glyph of VISCII " << std::hex << bytes[i] << " (U+"
                          << VisciiUnicode[bytes[i]] << ") looks most like U+"
                          << VisciiUnicode[bytes[best]];
        }
    }
    EXPECT_EQ(0, wrong);
    FT_Done_Face(face);
    FT_Done_FreeType(lib);
}

namespace {

struct FontCase {
    const char* name;
    std::vector<GlyphBits> glyphs;
    size_t size;
};

// The bundled fonts as committed, and fonts made here from other outline
// fonts with other options.
std::vector<FontCase> FontsToCheck(const ScratchDir& dir)
{
    std::vector<FontCase> cases;
    for (const char* f : {"ZO-Couri.prf", "ZO-Chanc.prf", "ZO-Palat.prf"}) {
        std::string bytes = ReadBytes(std::string(KOPRAX_SOURCE_DIR) + "/fonts/" + f);
        cases.push_back({f, PrfGlyphs(bytes), bytes.size()});
    }
    struct Made {
        const char* font;
        double size, width;
        int weight;
    } made[] = {
        {"termes-bold", 0, 100, 3}, {"heros-regular", 11, 100, 0}, {"schola-italic", 9, 60, 2}};
    for (auto& m : made) {
        std::string src = TexGyre(m.font);
        if (src.empty())
            continue;
        MkfontOptions o;
        o.Input = src;
        o.SizePt = m.size;
        o.WidthPct = m.width;
        o.Weight = m.weight;
        o.Output = dir.File((std::string(m.font) + ".prf").c_str());
        std::string message;
        EXPECT_EQ(0, RunMkfont(o, message)) << message;
        std::string bytes = ReadBytes(o.Output);
        cases.push_back({m.font, PrfGlyphs(bytes), bytes.size()});
    }
    return cases;
}

}  // namespace

TEST(FontFiles, LettersAreInkedDistinctAndTheRestBlank)
{
    ScratchDir dir;
    for (const FontCase& f : FontsToCheck(dir)) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(24576u, f.size);
        std::set<int> used;
        std::set<std::vector<uint16_t>> seen;
        for (int v = 0; v < 256; v++) {
            if (!VisciiHasPicture(v))
                continue;
            int g = Translate[v];
            used.insert(g);
            EXPECT_FALSE(Blank(f.glyphs[g])) << "VISCII " << v << " has an empty glyph";
            std::vector<uint16_t> words(&f.glyphs[g].Word[0][0],
                                        &f.glyphs[g].Word[0][0] + 2 * GlyphColumns);
            // Distinct from every other glyph, its base letter among them.
            EXPECT_TRUE(seen.insert(words).second)
                << "VISCII " << v << " looks like another character";
        }
        for (int g = 0; g < 256; g++)
            if (!used.count(g)) {
                EXPECT_TRUE(Blank(f.glyphs[g])) << "glyph " << g << " should be blank";
            }
    }
}

TEST(FontFiles, NoPinFiresInNeighbouringColumnsAtEitherPitch)
{
    ScratchDir dir;
    for (const FontCase& f : FontsToCheck(dir)) {
        SCOPED_TRACE(f.name);
        for (int p = 0; p < 2; p++) {
            uint16_t first = 0, lastElite = 0, lastPica = 0;
            for (int g = 0; g < 256; g++) {
                const uint16_t* w = f.glyphs[g].Word[p];
                for (int c = 20; c < GlyphColumns; c++)
                    EXPECT_EQ(0, w[c]) << "glyph " << g << " inked in column " << c;
                for (int c = 0; c + 1 < GlyphColumns; c++)
                    EXPECT_EQ(0, w[c] & w[c + 1])
                        << "glyph " << g << " pass " << p << " columns " << c << "-" << c + 1;
                first |= w[0];
                lastElite |= w[19];
                lastPica |= w[23];
            }
            // Any glyph may follow any other: column 0 of the next against
            // column 19 (elite) or 23 (pica) of this one.
            EXPECT_EQ(0, first & lastElite) << "pass " << p << " at elite";
            EXPECT_EQ(0, first & lastPica) << "pass " << p << " at pica";
        }
    }
}

TEST(Layout, TallestCapitalsAndDescendersFitWithTheBundledSettings)
{
    struct Case {
        const char* font;
        double width;
        int weight;
    } cases[] = {
        {"cursor-regular", 85, 1}, {"chorus-mediumitalic", 95, 1}, {"pagella-regular", 78, 1}};
    // Two stacked marks, a hook over a circumflex, descenders, a dot below one.
    const uint32_t tall[] = {0x1EA4, 0x1EB4, 0x1ED6, 0x1EA8, 'g', 'y', 0x1EF5, 0x1EF4};
    for (auto& c : cases) {
        SCOPED_TRACE(c.font);
        MkfontOptions o;
        o.WidthPct = c.width;
        o.Weight = c.weight;
        MkfontLayout layout;
        if (!OpenTexGyre(c.font, o, layout))
            return;
        EXPECT_LE(layout.EmRows, 36.0);
        EXPECT_GE(layout.EmRows, 30.0) << "small letters at six lines per inch";
        static FineRaster r;
        static GlyphBits g;
        for (uint32_t ch : tall) {
            EXPECT_EQ(0, DrawCharacter(ch, layout, c.weight, r)) << std::hex << ch << " is cut off";
            PlaceDots(r, 0, layout.LastColumn, g);
            // Both ends of the glyph are really used.
            int top = GlyphPins, bottom = -1;
            for (int p = 0; p < 2; p++)
                for (int col = 0; col < GlyphColumns; col++)
                    for (int k = 0; k < GlyphPins; k++)
                        if (g.Word[p][col] >> (15 - k) & 1)
                            top = std::min(top, k), bottom = std::max(bottom, k);
            if (ch >= 0x1EA4 && ch <= 0x1ED6) {
                EXPECT_LE(top, 2) << std::hex << ch;
            }
            if (ch == 'g' || ch == 'y' || ch == 0x1EF5) {
                EXPECT_GE(bottom, 13) << std::hex << ch;
            }
        }
        // A size the glyph rows cannot hold is reported.
        o.SizePt = 16;
        layout = PlanLayout(o);
        EXPECT_EQ(1, DrawCharacter(0x1EA4, layout, 0, r));
        CloseSourceFont();
    }
}

namespace {

// Extent and ink of one glyph: pins top and bottom, columns left and right,
// and the printed ink: its area, width and height in fine cells.
struct Extent {
    int top = GlyphPins, bottom = -1, left = GlyphColumns, right = -1;
    long area = 0;
    int width = 0, height = 0;
};

Extent Measure(const GlyphBits& g)
{
    Extent e;
    for (int p = 0; p < 2; p++)
        for (int c = 0; c < GlyphColumns; c++)
            for (int k = 0; k < GlyphPins; k++)
                if (g.Word[p][c] >> (15 - k) & 1) {
                    e.top = std::min(e.top, k), e.bottom = std::max(e.bottom, k);
                    e.left = std::min(e.left, c), e.right = std::max(e.right, c);
                }
    static FineRaster r;
    PaintDots(g, r);
    int x0 = FineWidth, x1 = -1, y0 = FineHeight, y1 = -1;
    for (int y = 0; y < FineHeight; y++)
        for (int x = 0; x < FineWidth; x++)
            if (r.Ink[y][x] > 0) {
                e.area++;
                x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y),
                y1 = std::max(y1, y);
            }
    e.width = x1 - x0 + 1;
    e.height = y1 - y0 + 1;
    return e;
}

}  // namespace

TEST(Options, ChangeTheGlyphsAsTheySay)
{
    std::string src = TexGyre("cursor-regular");
    if (src.empty())
        GTEST_SKIP() << "fonts-texgyre is not installed";
    ScratchDir dir;
    MkfontOptions base;
    base.Input = src;
    base.SizePt = 10;
    base.Baseline = 36;
    const int H = Translate['H'];
    Extent plain = Measure(MakeFont(base, dir)[H]);
    EXPECT_EQ(12, plain.bottom) << "H stands on the dots of the baseline row 36";

    MkfontOptions o = base;
    o.Baseline = 30;
    Extent e = Measure(MakeFont(o, dir)[H]);
    EXPECT_EQ(plain.bottom - 2, e.bottom) << "--baseline 30: two pins higher";
    EXPECT_EQ(plain.top - 2, e.top);

    o = base;
    o.SizePt = 6;
    e = Measure(MakeFont(o, dir)[H]);
    EXPECT_EQ(plain.bottom, e.bottom) << "--size keeps the baseline";
    EXPECT_NEAR(plain.height * 0.6, e.height, 4) << "--size 6: 60% as tall";
    EXPECT_NEAR(plain.width * 0.6, e.width, 4) << "and 60% as wide";

    o = base;
    o.WidthPct = 50;
    e = Measure(MakeFont(o, dir)[H]);
    EXPECT_NEAR(plain.width * 0.5, e.width, 4) << "--width 50: half as wide";
    EXPECT_NEAR(plain.height, e.height, 6) << "as tall as before, to a row or two";
    EXPECT_NEAR((plain.left + plain.right) / 2.0, (e.left + e.right) / 2.0, 1.0) << "still centred";

    o = base;
    o.Weight = 3;
    e = Measure(MakeFont(o, dir)[H]);
    EXPECT_GT(e.area, plain.area * 1.15) << "--weight 3: bolder";

    o = base;
    o.SizePt = 16;  // far too wide for the cell: narrowed to fit, never cut
    std::vector<GlyphBits> big = MakeFont(o, dir);
    e = Measure(big[Translate['M']]);
    EXPECT_GE(e.left, 0);
    EXPECT_LE(e.right, 18);
    EXPECT_GE(e.right - e.left, 16) << "M fills the cell";
}
