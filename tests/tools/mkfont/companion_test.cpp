// The 24-pin companion that each font maker run writes beside its .prf:
// its name, its format, letters inked and distinct, and every glyph's ink
// where its 9-pin twin's is.
#include "mkfont_support.h"

#include <gtest/gtest.h>

#include "print/print.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>

namespace {

TEST(Companion, NamedAfterItsPrf) {
    const struct { const char* prf; const char* companion; } cases[] = {
        {"FONT.prf", "FONT.p24"},
        {"dir/My.PRF", "dir/My.p24"},
        {"font", "font.p24"},
        {"font.ttf", "font.ttf.p24"},
        {"a.prf/font", "a.prf/font.p24"},
    };
    for (auto& c : cases) EXPECT_EQ(c.companion, CompanionPath(c.prf)) << c.prf;
}

// Where a glyph's dots stand, in inches from the top left of its cell.
struct Box {
    double left = 1e9, right = -1e9, top = 1e9, bottom = -1e9;
    int dots = 0;
    void Add(double x, double y) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
        dots++;
    }
};

Box Box9(const GlyphBits& g) {
    Box b;
    for (int p = 0; p < 2; p++)
        for (int c = 0; c < GlyphColumns; c++)
            for (int k = 0; k < GlyphPins; k++)
                if ((g.Word[p][c] >> (15 - k)) & 1) b.Add(c / 240.0, (3 * k + p) / 216.0);
    return b;
}

Box Box24(const std::string& bytes, int g) {
    Box b;
    const unsigned char* rec = (const unsigned char*)bytes.data() + CompanionHeaderBytes + 216 * g;
    for (int c = 0; c < 36; c++)
        for (int r = 0; r < 48; r++)
            if ((rec[6 * c + r / 8] >> (7 - r % 8)) & 1) b.Add(c / 360.0, r / 180.0);
    return b;
}

struct Made {
    std::string name, prf, p24;
};

// The bundled fonts as committed, and one made here, bold and narrow.
std::vector<Made> Fonts(const ScratchDir& dir) {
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
        o.Output = dir.File("bold.prf");
        std::string message;
        EXPECT_EQ(0, RunMkfont(o, message)) << message;
        EXPECT_NE(std::string::npos, message.find("bold.p24")) << message;
        fonts.push_back({"termes-bold", ReadBytes(o.Output), ReadBytes(dir.File("bold.p24"))});
    }
    return fonts;
}

TEST(Companion, LettersInkedDistinctAndWhereTheirTwinsAre) {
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
            if (!VisciiHasPicture(v)) continue;
            int g = Translate[v];
            used.insert(g);
            std::string rec = f.p24.substr(CompanionHeaderBytes + 216 * g, 216);
            EXPECT_TRUE(seen.insert(rec).second) << "VISCII " << v << " looks like another character";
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

// A weight of the companion's own changes the companion only: the .prf is
// the one of its --weight, and the companion drawn at the other weight has
// as much less ink as thinner strokes give, each glyph still in its place.
TEST(Companion, WeightOfItsOwnLeavesThePrfAlone) {
    std::string src = TexGyre("cursor-regular");
    if (src.empty()) GTEST_SKIP() << "fonts-texgyre is not installed";
    ScratchDir dir;
    auto Make = [&](const char* name, int weight, int weight24) {
        MkfontOptions o;
        o.Input = src;
        o.WidthPct = 85;
        o.Weight = weight;
        o.Weight24 = weight24;
        o.Output = dir.File(name);
        std::string message;
        EXPECT_EQ(0, RunMkfont(o, message)) << message;
        return Made{name, ReadBytes(o.Output), ReadBytes(CompanionPath(o.Output))};
    };
    Made bold = Make("bold.prf", 1, -1), split = Make("split.prf", 1, 0);
    EXPECT_EQ(bold.prf, split.prf) << "the .prf follows --weight alone";
    std::vector<GlyphBits> twins = PrfGlyphs(split.prf);
    long boldDots = 0, splitDots = 0;
    for (int v = 0; v < 256; v++) {
        if (!VisciiHasPicture(v)) continue;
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
// gives dots just inside its edges, and solid inside.
TEST(Companion, GridDotsStandWhereTheInkIs) {
    static FineRaster r;
    memset(&r, 0, sizeof r);
    // Ink from 4/240 to 10/240 inch across and 12/216 to 30/216 down.
    for (int y = 3 * (12 + FineMargin); y < 3 * (30 + FineMargin); y++)
        for (int x = 3 * (4 + FineMargin); x < 3 * (10 + FineMargin); x++) r.Ink[y][x] = 1;
    static GlyphDots d24;
    PlaceGridDots(r, Grid24, 1, 29, d24);
    Box b24;
    for (int k = 0; k < Pins24; k++)
        for (int c = 0; c < Columns24Max; c++)
            if (d24.On[0][k][c]) b24.Add(c / 360.0, k / 180.0);
    // The dots' centres lie about half a dot inside the ink's edges.
    const double dot24 = 1 / 254.0;
    EXPECT_NEAR(4 / 240.0 + dot24, b24.left, 1 / 360.0);
    EXPECT_NEAR(10 / 240.0 - dot24, b24.right, 1 / 360.0);
    EXPECT_NEAR(12 / 216.0 + dot24, b24.top, 1 / 180.0);
    EXPECT_NEAR(30 / 216.0 - dot24, b24.bottom, 1 / 180.0);
    // Every 24-pin dot inside the bar is set: a solid area stays solid.
    for (int k = 0; k < Pins24; k++)
        for (int c = 0; c < Columns24Max; c++) {
            double x = c / 360.0, y = k / 180.0;
            bool inside = x > 4 / 240.0 + 2 * dot24 && x < 10 / 240.0 - 2 * dot24 &&
                          y > 12 / 216.0 + 2 * dot24 && y < 30 / 216.0 - 2 * dot24;
            if (inside) {
                EXPECT_TRUE(d24.On[0][k][c]) << c << "," << k;
            }
        }
}

}  // namespace
