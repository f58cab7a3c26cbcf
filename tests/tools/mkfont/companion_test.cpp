// The 24-pin companion that each font maker run writes beside its .prf:
// its name, its format, letters inked and distinct, every glyph's ink
// where its 9-pin twin's is, and no pin in two neighbouring columns.
#include "mkfont_support.h"

#include <gtest/gtest.h>

#include "print/print.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>

namespace {

TEST(Companion, NamedAfterItsPrf)
{
    const struct {
        const char* prf;
        const char* companion;
    } cases[] = {
        {"FONT.prf", "FONT.p24"},     {"dir/My.PRF", "dir/My.p24"},     {"font", "font.p24"},
        {"font.ttf", "font.ttf.p24"}, {"a.prf/font", "a.prf/font.p24"},
    };
    for (auto& c : cases)
        EXPECT_EQ(c.companion, CompanionPath(c.prf)) << c.prf;
}

// Where a glyph's dots stand, in inches from the top left of its cell.
struct Box {
    double left = 1e9, right = -1e9, top = 1e9, bottom = -1e9;
    int dots = 0;
    void Add(double x, double y)
    {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
        dots++;
    }
};

Box Box9(const GlyphBits& g)
{
    Box b;
    for (int p = 0; p < 2; p++)
        for (int c = 0; c < GlyphColumns; c++)
            for (int k = 0; k < GlyphPins; k++)
                if ((g.Word[p][c] >> (15 - k)) & 1)
                    b.Add(c / 240.0, (3 * k + p) / 216.0);
    return b;
}

Box Box24(const std::string& bytes, int g)
{
    Box b;
    const unsigned char* rec = (const unsigned char*)bytes.data() + CompanionHeaderBytes + 216 * g;
    for (int c = 0; c < 36; c++)
        for (int r = 0; r < 48; r++)
            if ((rec[6 * c + r / 8] >> (7 - r % 8)) & 1)
                b.Add(c / 360.0, r / 180.0);
    return b;
}

struct Made {
    std::string name, prf, p24;
};

// A font made here as name.prf with the options o, and its companion.
Made MakeFont(const ScratchDir& dir, const std::string& name, MkfontOptions o)
{
    o.Output = dir.File((name + ".prf").c_str());
    std::string message;
    EXPECT_EQ(0, RunMkfont(o, message)) << message;
    EXPECT_NE(std::string::npos, message.find(name + ".p24")) << message;
    return Made{name, ReadBytes(o.Output), ReadBytes(dir.File((name + ".p24").c_str()))};
}

// The bundled fonts as committed, and one made here, bold and narrow.
std::vector<Made> Fonts(const ScratchDir& dir)
{
    std::vector<Made> fonts;
    for (const char* f : {"ZO-Couri", "ZO-Chanc", "ZO-Palat"}) {
        std::string base = std::string(KOPRAX_SOURCE_DIR) + "/fonts/" + f;
        fonts.push_back({f, ReadBytes(base + ".prf"), ReadBytes(base + ".p24")});
    }
    std::string src = TexGyre("termes-bold");
    if (!src.empty()) {
        MkfontOptions o;
        o.Input = src;
        o.WidthPct = 70;
        o.Weight = 3;
        fonts.push_back(MakeFont(dir, "termes-bold", o));
    }
    return fonts;
}

TEST(Companion, LettersInkedDistinctAndWhereTheirTwinsAre)
{
    ScratchDir dir;
    for (const Made& f : Fonts(dir)) {
        SCOPED_TRACE(f.name);
        ASSERT_EQ((size_t)CompanionBytes, f.p24.size());
        EXPECT_EQ(0, memcmp(f.p24.data(), CompanionHeader, CompanionHeaderBytes));
        std::vector<GlyphBits> twins = PrfGlyphs(f.prf);
        std::set<int> used;
        std::set<std::string> seen;
        int letters = 0;
        for (int v = 0; v < 256; v++) {
            if (!VisciiHasPicture(v))
                continue;
            int g = Translate[v];
            used.insert(g);
            std::string rec = f.p24.substr(CompanionHeaderBytes + 216 * g, 216);
            EXPECT_TRUE(seen.insert(rec).second)
                << "VISCII " << v << " looks like another character";
            letters += VisciiUnicode[v] >= 0x80;
            Box b = Box24(f.p24, g), t = Box9(twins[g]);
            ASSERT_GT(b.dots, 0) << "VISCII " << v << " has an empty glyph";
            // The pica cell's last 6 columns stay empty, as in the .prf.
            EXPECT_LT(b.right, 30 / 360.0) << "VISCII " << v;
            // Each edge of the ink within one 9-pin dot (1/72 inch) of the
            // twin's: the same baseline, size and place in the cell.
            const double dot = 1 / 72.0;
            EXPECT_NEAR(t.left, b.left, dot) << "VISCII " << v;
            EXPECT_NEAR(t.right, b.right, dot) << "VISCII " << v;
            EXPECT_NEAR(t.top, b.top, dot) << "VISCII " << v;
            EXPECT_NEAR(t.bottom, b.bottom, dot) << "VISCII " << v;
        }
        EXPECT_EQ(134, letters);
        for (int g = 0; g < 256; g++)
            if (!used.count(g)) {
                EXPECT_EQ(0, Box24(f.p24, g).dots) << "glyph " << g << " should be blank";
            }
    }
}

// A companion glyph's column as one word: bit 47 the top pin.
uint64_t Column24(const std::string& p24, int g, int c)
{
    const unsigned char* col =
        (const unsigned char*)p24.data() + CompanionHeaderBytes + 216 * g + 6 * c;
    uint64_t w = 0;
    for (int b = 0; b < 6; b++)
        w = w << 8 | col[b];
    return w;
}

// Pins that fire in two neighbouring columns of the companion, within its
// glyphs and from any glyph to any next one at elite (columns 0-29) and at
// pica (0-35).
long NeighbouringPins24(const std::string& p24)
{
    long pairs = 0;
    uint64_t first = 0, lastElite = 0, lastPica = 0;
    for (int g = 0; g < 256; g++) {
        for (int c = 0; c + 1 < Columns24; c++)
            pairs += __builtin_popcountll(Column24(p24, g, c) & Column24(p24, g, c + 1));
        first |= Column24(p24, g, 0);
        lastElite |= Column24(p24, g, 29);
        lastPica |= Column24(p24, g, 35);
    }
    return pairs + __builtin_popcountll(first & lastElite) + __builtin_popcountll(first & lastPica);
}

// ESC * 40 prints 360 columns per inch but no pin in two neighbouring ones:
// the companion keeps to that as the .prf keeps to it at 240, unless
// --adjacent-dots lifts the rule for both heads.
TEST(Companion, NoPinFiresInNeighbouringColumnsAtEitherPitch)
{
    ScratchDir dir;
    for (const Made& f : Fonts(dir)) {
        SCOPED_TRACE(f.name);
        ASSERT_EQ((size_t)CompanionBytes, f.p24.size());
        EXPECT_EQ(0, NeighbouringPins24(f.p24));
        for (int g = 0; g < 256; g++)
            EXPECT_EQ(0u, Column24(f.p24, g, 29))
                << "glyph " << g << " inked in elite's last column";
    }
    std::string src = TexGyre("cursor-regular");
    if (src.empty())
        GTEST_SKIP() << "fonts-texgyre is not installed";
    MkfontOptions o;
    o.Input = src;
    o.WidthPct = 85;
    o.AdjacentDots = 1;
    std::string p24 = MakeFont(dir, "adjacent", o).p24;
    ASSERT_EQ((size_t)CompanionBytes, p24.size());
    EXPECT_GT(NeighbouringPins24(p24), 1000) << "--adjacent-dots fills the strokes on 24 pins too";
}

// A weight of the companion's own changes the companion only: the .prf is
// the one of its --weight, and the companion drawn at the other weight has
// as much less ink as thinner strokes give, each glyph still in its place.
TEST(Companion, WeightOfItsOwnLeavesThePrfAlone)
{
    std::string src = TexGyre("cursor-regular");
    if (src.empty())
        GTEST_SKIP() << "fonts-texgyre is not installed";
    ScratchDir dir;
    auto Make = [&](const char* name, int weight, int weight24) {
        MkfontOptions o;
        o.Input = src;
        o.WidthPct = 85;
        o.Weight = weight;
        o.Weight24 = weight24;
        return MakeFont(dir, name, o);
    };
    Made bold = Make("bold", 1, -1), split = Make("split", 1, 0);
    EXPECT_EQ(bold.prf, split.prf) << "the .prf follows --weight alone";
    std::vector<GlyphBits> twins = PrfGlyphs(split.prf);
    long boldDots = 0, splitDots = 0;
    for (int v = 0; v < 256; v++) {
        if (!VisciiHasPicture(v))
            continue;
        int g = Translate[v];
        Box b = Box24(bold.p24, g), s = Box24(split.p24, g), t = Box9(twins[g]);
        boldDots += b.dots;
        splitDots += s.dots;
        ASSERT_GT(s.dots, 0) << "VISCII " << v;
        EXPECT_NEAR(t.top, s.top, 1 / 72.0) << "VISCII " << v;
        EXPECT_NEAR(t.left, s.left, 1 / 72.0) << "VISCII " << v;
    }
    EXPECT_LT(splitDots, boldDots * 0.9) << "thinner strokes in the companion";
}

// The 24-pin grid reads the raster where the sheet has it: a bar of ink
// gives dots just inside its edges, and prints solid inside, with every
// dot where neighbours print and with no pin in two neighbouring columns
// (each row's dots staggered against the next row's) where they do not.
TEST(Companion, GridDotsStandWhereTheInkIs)
{
    static FineRaster r, painted;
    memset(&r, 0, sizeof r);
    // Ink from 4/240 to 10/240 inch across and 12/216 to 30/216 down.
    for (int y = 3 * (12 + FineMargin); y < 3 * (30 + FineMargin); y++)
        for (int x = 3 * (4 + FineMargin); x < 3 * (10 + FineMargin); x++)
            r.Ink[y][x] = 1;
    static GlyphDots d24;
    for (int adjacent : {1, 0}) {
        SCOPED_TRACE(adjacent ? "adjacent dots" : "no neighbouring dots");
        PlaceGridDots(r, Grid24, adjacent, adjacent ? 29 : 28, d24);
        Box b24;
        int pairs = 0;
        for (int k = 0; k < Pins24; k++)
            for (int c = 0; c < Columns24Max; c++) {
                if (d24.On[0][k][c])
                    b24.Add(c / 360.0, k / 180.0);
                if (c + 1 < Columns24Max)
                    pairs += d24.On[0][k][c] && d24.On[0][k][c + 1];
            }
        // The dots' centres lie about half a dot inside the ink's edges
        // (a column further out or in where rows are staggered).
        const double dot24 = 1 / 254.0, across = adjacent ? 1 / 360.0 : 1 / 180.0;
        EXPECT_NEAR(4 / 240.0 + dot24, b24.left, across);
        EXPECT_NEAR(10 / 240.0 - dot24, b24.right, across);
        EXPECT_NEAR(12 / 216.0 + dot24, b24.top, 1 / 180.0);
        EXPECT_NEAR(30 / 216.0 - dot24, b24.bottom, 1 / 180.0);
        if (adjacent) {
            // Every 24-pin dot inside the bar is set.
            for (int k = 0; k < Pins24; k++)
                for (int c = 0; c < Columns24Max; c++) {
                    double x = c / 360.0, y = k / 180.0;
                    bool inside = x > 4 / 240.0 + 2 * dot24 && x < 10 / 240.0 - 2 * dot24 &&
                                  y > 12 / 216.0 + 2 * dot24 && y < 30 / 216.0 - 2 * dot24;
                    if (inside) {
                        EXPECT_TRUE(d24.On[0][k][c]) << c << "," << k;
                    }
                }
        } else {
            EXPECT_EQ(0, pairs);
        }
        // Printed, the bar is solid: of the fine cells a dot inside its
        // edges, at most one in fifty is left white.
        PaintGridDots(Grid24, d24, painted);
        int holes = 0, cells = 0;
        for (int y = 3 * (12 + FineMargin) + 3; y < 3 * (30 + FineMargin) - 3; y++)
            for (int x = 3 * (4 + FineMargin) + 3; x < 3 * (10 + FineMargin) - 3; x++, cells++)
                holes += painted.Ink[y][x] == 0;
        EXPECT_LE(holes * 50, cells);
    }
}

}  // namespace
