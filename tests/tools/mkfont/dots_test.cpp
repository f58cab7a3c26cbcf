// Choosing printer dots from a glyph's ink: the spaced default keeps the
// strokes whole with no pin firing in neighbouring columns, the adjacent
// option sets every dot whose area is inked.
#include "mkfont_support.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Fine cell of a row and column position (both may be fractional).
int FineX(double col) { return (int)((col + FineMargin) * 3); }
int FineY(double row) { return (int)((row + FineMargin) * 3); }

// Ink over columns [c0, c1) and rows [r0, r1).
void Fill(FineRaster& r, double c0, double c1, double r0, double r1)
{
    for (int y = FineY(r0); y < FineY(r1); y++)
        for (int x = FineX(c0); x < FineX(c1); x++)
            r.Ink[y][x] = 1;
}

int AdjacentPairs(const GlyphBits& g)
{
    int n = 0;
    for (int p = 0; p < 2; p++)
        for (int c = 0; c + 1 < GlyphColumns; c++)
            n += __builtin_popcount(g.Word[p][c] & g.Word[p][c + 1]);
    return n;
}

// Share of the target's ink cells that the printed dots cover, and the
// printed ink outside the target, in cells.
struct Match {
    double covered;
    int spill;
};
Match Compare(const FineRaster& target, const GlyphBits& g)
{
    static FineRaster printed;
    PaintDots(g, printed);
    int ink = 0, hit = 0, spill = 0;
    for (int y = 0; y < FineHeight; y++)
        for (int x = 0; x < FineWidth; x++) {
            bool t = target.Ink[y][x] >= 0.5f, p = printed.Ink[y][x] > 0;
            ink += t;
            hit += t && p;
            spill += p && !t;
        }
    return {ink ? (double)hit / ink : 1.0, spill};
}

// What a 9-pin printer makes of a pass: the second of two neighbouring dots
// of one pin is not printed.
GlyphBits AsPrinted(const GlyphBits& sent)
{
    GlyphBits out = sent;
    for (int p = 0; p < 2; p++)
        for (int c = 1; c < GlyphColumns; c++)
            out.Word[p][c] &= (uint16_t)~out.Word[p][c - 1];
    return out;
}

}  // namespace

TEST(PlaceDots, ShapesKeepTheirInkWithoutNeighbouringDots)
{
    struct Shape {
        const char* name;
        double c0, c1, r0, r1;
    } shapes[] = {
        {"solid block", 2, 16, 6, 30},
        {"hairline bar one row high", 1, 18, 20.5, 21.5},
        {"bar between two pin rows", 1, 18, 13, 15},
        {"stem one column wide", 8, 9, 3, 44},
        {"stem two and a half columns wide", 8, 10.5, 3, 44},
    };
    static FineRaster r;
    static GlyphBits g;
    for (auto& s : shapes) {
        SCOPED_TRACE(s.name);
        memset(&r, 0, sizeof r);
        Fill(r, s.c0, s.c1, s.r0, s.r1);
        PlaceDots(r, 0, 18, g);
        EXPECT_EQ(0, AdjacentPairs(g));
        Match m = Compare(r, g);
        EXPECT_GE(m.covered, 0.8);
        // What the printer prints is what was sent.
        Match printed = Compare(r, AsPrinted(g));
        EXPECT_EQ(m.covered, printed.covered);
    }
}

TEST(PlaceDots, NothingBeyondTheLastColumn)
{
    static FineRaster r;
    static GlyphBits g;
    memset(&r, 0, sizeof r);
    Fill(r, 14, 24, 5, 40);  // ink right up to the cell's edge
    for (int adjacent : {0, 1}) {
        int last = adjacent ? 19 : 18;
        PlaceDots(r, adjacent, last, g);
        for (int p = 0; p < 2; p++)
            for (int c = last + 1; c < GlyphColumns; c++)
                EXPECT_EQ(0, g.Word[p][c]) << adjacent << " column " << c;
        EXPECT_NE(0, g.Word[0][last] | g.Word[1][last]) << "the last column is still used";
    }
}

TEST(PlaceDots, AdjacentOptionUsesNeighbouringColumnsWhereTheyFitBetter)
{
    static FineRaster r;
    static GlyphBits spaced, adjacent;
    memset(&r, 0, sizeof r);
    // As wide as two dots one column apart.
    Fill(r, 7.4, 11.6, 3, 44);
    PlaceDots(r, 0, 18, spaced);
    PlaceDots(r, 1, 19, adjacent);
    EXPECT_EQ(0, AdjacentPairs(spaced));
    EXPECT_GT(AdjacentPairs(adjacent), 0);
    EXPECT_GT(Compare(r, adjacent).covered, Compare(r, spaced).covered);
}

TEST(PlaceDots, NoInkNoDots)
{
    static FineRaster r;
    static GlyphBits g;
    memset(&r, 0, sizeof r);
    for (int adjacent : {0, 1}) {
        PlaceDots(r, adjacent, 19, g);
        for (int c = 0; c < GlyphColumns; c++)
            EXPECT_EQ(0, g.Word[0][c] | g.Word[1][c]);
    }
}

// Over whole fonts: the spaced dots cover the outline as well as dots
// chosen freely do, at the same weight; the freely chosen dots lose weight
// when a 9-pin printer prints them.
TEST(PlaceDots, StrokesKeepTheirWeight)
{
    struct Case {
        const char* font;
        double width;
    } cases[] = {{"cursor-regular", 85}, {"chorus-mediumitalic", 95}, {"pagella-regular", 78}};
    double covSpaced = 0, covFree = 0;
    long areaSpaced = 0, areaFree = 0, areaFreePrinted = 0;
    int n = 0;
    static FineRaster r, painted;
    static GlyphBits g;
    auto area = [](const GlyphBits& bits) {
        PaintDots(bits, painted);
        long a = 0;
        for (int y = 0; y < FineHeight; y++)
            for (int x = 0; x < FineWidth; x++)
                a += painted.Ink[y][x] > 0;
        return a;
    };
    for (auto& c : cases) {
        MkfontOptions o;
        o.WidthPct = c.width;
        MkfontLayout spacedLayout;
        if (!OpenTexGyre(c.font, o, spacedLayout))
            return;
        o.AdjacentDots = 1;
        MkfontLayout freeLayout = PlanLayout(o);
        for (int v = 0; v < 256; v++) {
            if (!VisciiHasPicture(v))
                continue;
            DrawCharacter(VisciiUnicode[v], spacedLayout, 0, r);
            PlaceDots(r, 0, spacedLayout.LastColumn, g);
            covSpaced += Compare(r, g).covered;
            areaSpaced += area(g);
            DrawCharacter(VisciiUnicode[v], freeLayout, 0, r);
            PlaceDots(r, 1, freeLayout.LastColumn, g);
            covFree += Compare(r, g).covered;
            areaFree += area(g);
            areaFreePrinted += area(AsPrinted(g));
            n++;
        }
        CloseSourceFont();
    }
    covSpaced /= n, covFree /= n;
    printf("covered %.3f / %.3f, area %ld / %ld / %ld\n", covSpaced, covFree, areaSpaced, areaFree,
           areaFreePrinted);
    EXPECT_GE(covSpaced, 0.9);
    EXPECT_GE(covSpaced, covFree - 0.01);
    EXPECT_NEAR(1.0, (double)areaSpaced / areaFree, 0.03);
    EXPECT_GT(areaSpaced, areaFreePrinted);
}
