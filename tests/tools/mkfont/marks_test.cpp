// Letters with marks: the base letter each is drawn from, and marks that
// keep dots of their own on both heads' grids even where the outline's
// strokes are too thin for the ink measure alone to keep them.
#include "mkfont_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

TEST(Marks, EachVietnameseLetterHasItsBaseLetter)
{
    const struct {
        uint32_t ch, base;
    } cases[] = {
        {0x1EA5, 'a'},   {0x1EA4, 'A'}, {0x0103, 'a'},   {0x00C2, 'A'}, {0x1EC7, 'e'},
        {0x00EC, 0x131}, {0x00CC, 'I'}, {0x1ECB, 0x131}, {0x01A1, 'o'}, {0x1EDA, 'O'},
        {0x01B0, 'u'},   {0x1EEA, 'U'}, {0x1EF5, 'y'},   {0x1EF4, 'Y'}, {0x00FD, 'y'},
        {0x0169, 'u'},   {0x0111, 0},   {0x0110, 0},     {'a', 0},      {'Z', 0},
        {0x00C3, 'A'},   {0x1EF9, 'y'},
    };
    for (auto& c : cases)
        EXPECT_EQ(c.base, BaseLetter(c.ch)) << std::hex << c.ch;
    // Every letter of VISCII beyond ASCII has one, but for the two d's,
    // whose bar is the letter's own.
    int letters = 0;
    for (int v = 0; v < 256; v++) {
        uint32_t u = VisciiUnicode[v];
        if (u < 0x80 || u == 0x110 || u == 0x111)
            continue;
        uint32_t b = BaseLetter(u);
        EXPECT_NE(0u, b) << std::hex << u;
        letters++;
    }
    EXPECT_EQ(132, letters);
}

namespace {

// Rows (fine cells) and count of the dots of a glyph.
struct Rows {
    int top = 1 << 20, bottom = -1;
};

Rows RowsOf(const DotGrid& g, const GlyphDots& d)
{
    Rows r;
    for (int p = 0; p < g.Passes; p++)
        for (int k = 0; k < g.Pins; k++)
            for (int c = 0; c < g.Columns; c++)
                if (d.On[p][k][c]) {
                    int x, y;
                    GridDotCentre(g, p, k, c, x, y);
                    r.top = std::min(r.top, y), r.bottom = std::max(r.bottom, y);
                }
    return r;
}

// Dots above the top of rows, or below its bottom.
int Beyond(const DotGrid& g, const GlyphDots& d, const Rows& base, int above)
{
    int n = 0;
    for (int p = 0; p < g.Passes; p++)
        for (int k = 0; k < g.Pins; k++)
            for (int c = 0; c < g.Columns; c++)
                if (d.On[p][k][c]) {
                    int x, y;
                    GridDotCentre(g, p, k, c, x, y);
                    if (above ? y < base.top : y > base.bottom)
                        n++;
                }
    return n;
}

}  // namespace

// The letter ch with its marks and, apart, the base letter it stands on,
// both placed on one grid; false when ch has no marks to split off.
bool PlaceBaseAndLetter(uint32_t ch, uint32_t base, const MkfontLayout& layout, int weight,
                        const DotGrid& grid, int adjacent, int last, GlyphDots& baseDots,
                        GlyphDots& letter)
{
    static FineRaster r;
    DrawCharacter(base, layout, weight, r);
    PlaceGridDots(r, grid, adjacent, last, baseDots);
    if (!SplitLetter(ch, layout, weight))
        return false;
    PlaceLetter(grid, adjacent, last, letter);
    return true;
}

TEST(Marks, KeepDotsOfTheirOwnOnBothGridsAtSmallSizes)
{
    // At 7 points the strokes of a sans serif's marks are thinner than a
    // third of a dot: the ink measure alone drops many of them.
    MkfontOptions o;
    o.SizePt = 7;
    MkfontLayout layout;
    if (!OpenTexGyre("heros-regular", o, layout))
        return;
    // The letters with one mark above, with a dot below, and the base
    // letters they stand on.
    const struct {
        uint32_t ch, base;
        int above;
    } cases[] = {
        {0x00E0, 'a', 1}, {0x00E1, 'a', 1}, {0x1EA3, 'a', 1}, {0x00E3, 'a', 1}, {0x0103, 'a', 1},
        {0x00E2, 'a', 1}, {0x00F2, 'o', 1}, {0x00F5, 'o', 1}, {0x00F9, 'u', 1}, {0x1EBD, 'e', 1},
        {0x00C0, 'A', 1}, {0x00C3, 'A', 1}, {0x1ECE, 'O', 1}, {0x00DA, 'U', 1}, {0x1EA1, 'a', 0},
        {0x1EB9, 'e', 0}, {0x1ECD, 'o', 0}, {0x1EE5, 'u', 0}, {0x1EA0, 'A', 0},
    };
    // A 24-pin dot has about a third of a 9-pin one's area; with no pin in
    // neighbouring columns a row's dots stand 1/180 inch apart and cover a
    // little more each, so eight of them are as much mark as three.
    const struct {
        const DotGrid* grid;
        int adjacent, last, above, below;
    } grids[] = {{&Grid9, 0, 18, 3, 2}, {&Grid24, 0, 28, 8, 6}, {&Grid24, 1, 29, 9, 6}};
    static GlyphDots letter, base;
    for (auto& g : grids) {
        for (auto& c : cases) {
            SCOPED_TRACE(testing::Message()
                         << std::hex << "U+" << c.ch << " on " << g.grid->Pins << " pins");
            ASSERT_TRUE(PlaceBaseAndLetter(c.ch, c.base, layout, 0, *g.grid, g.adjacent, g.last,
                                           base, letter));
            Rows rows = RowsOf(*g.grid, base);
            EXPECT_GE(Beyond(*g.grid, letter, rows, c.above), c.above ? g.above : g.below);
        }
    }
    CloseSourceFont();
}

TEST(Marks, TheHornStandsOutOfTheBowl)
{
    // The horn of ơ and ư at the bundled size is a bump on the bowl: some
    // of its dots must stand right of everything the base letter has.
    MkfontOptions o;
    o.WidthPct = 85;
    MkfontLayout layout;
    if (!OpenTexGyre("cursor-regular", o, layout))
        return;
    static GlyphDots letter, base;
    for (uint32_t ch : {0x01A1u, 0x01B0u, 0x01A0u, 0x01AFu}) {
        SCOPED_TRACE(testing::Message() << std::hex << "U+" << ch);
        ASSERT_TRUE(PlaceBaseAndLetter(ch, BaseLetter(ch), layout, 0, Grid9, 0, layout.LastColumn,
                                       base, letter));
        int baseRight = -1, out = 0;
        for (int p = 0; p < 2; p++)
            for (int k = 0; k < GlyphPins; k++)
                for (int c = 0; c < GlyphColumns; c++)
                    if (base.On[p][k][c])
                        baseRight = std::max(baseRight, c);
        for (int p = 0; p < 2; p++)
            for (int k = 0; k < GlyphPins; k++)
                for (int c = baseRight + 1; c < GlyphColumns; c++)
                    if (letter.On[p][k][c])
                        out++;
        EXPECT_GE(out, 1);
    }
    CloseSourceFont();
}

TEST(Marks, TheDotOfIPrintsRoundNotAsATone)
{
    // Where no pin may fire in neighbouring columns, a round dot falls as a
    // slanting pair, which reads as the acute of í; it is gathered into one
    // column.
    MkfontOptions o;
    o.WidthPct = 78;
    o.Weight = 1;
    MkfontLayout layout;
    if (!OpenTexGyre("pagella-regular", o, layout))
        return;
    static GlyphDots dotless, letter;
    for (uint32_t ch : {(uint32_t)'i', (uint32_t)'j'}) {
        SCOPED_TRACE(testing::Message() << (char)ch);
        ASSERT_TRUE(PlaceBaseAndLetter(ch, ch == 'i' ? 0x131 : 0x237, layout, 1, Grid9, 0,
                                       layout.LastColumn, dotless, letter));
        Rows stem = RowsOf(Grid9, dotless);
        int dots = 0, left = GlyphColumns, right = -1;
        for (int p = 0; p < 2; p++)
            for (int k = 0; k < GlyphPins; k++)
                for (int c = 0; c < GlyphColumns; c++) {
                    int x, y;
                    GridDotCentre(Grid9, p, k, c, x, y);
                    if (letter.On[p][k][c] && y < stem.top)
                        dots++, left = std::min(left, c), right = std::max(right, c);
                }
        EXPECT_GE(dots, 2);
        EXPECT_EQ(left, right) << "the dot spreads over columns " << left << "-" << right;
    }
    CloseSourceFont();
}

TEST(Marks, CapitalsKeepTheirMarksClearOfTheLineAbove)
{
    // At six lines per inch (36 rows) a glyph's top rows lie under the line
    // above, where its descenders reach: a capital's marks printed there
    // read as the dots below of that line. Capitals with marks are made a
    // little shorter so that their marks come down: ZO-Courier's all stand
    // below the deepest descender's dot (as the outline has them, up to 3
    // rows above it), ZO-Palatino's, whose stacked marks are taller than
    // the room, at most 6 rows above it (the outline's up to 10). Drawn
    // as the outline has them on request, they reach above it.
    const struct {
        const char* font;
        double width;
        int weight;
        int asDrawn;
        int lowest;  // fine cells (3 a row) below the descender's dot
    } cases[] = {{"cursor-regular", 85, 1, 0, 3},
                 {"pagella-regular", 78, 1, 0, -18},
                 {"cursor-regular", 85, 1, 1, 3}};
    for (auto& f : cases) {
        SCOPED_TRACE(testing::Message() << f.font << (f.asDrawn ? " as drawn" : ""));
        MkfontOptions o;
        o.WidthPct = f.width;
        o.Weight = f.weight;
        o.CapitalsAsDrawn = f.asDrawn;
        MkfontLayout layout;
        if (!OpenTexGyre(f.font, o, layout))
            return;
        static FineRaster r;
        static GlyphDots dots;
        int deepest = -1;
        for (uint32_t d : {'g', 'j', 'p', 'q', 'y'}) {
            DrawCharacter(d, layout, f.weight, r);
            PlaceGridDots(r, Grid9, 0, layout.LastColumn, dots);
            deepest = std::max(deepest, RowsOf(Grid9, dots).bottom);
        }
        const int above = deepest - 3 * 36;
        int capitals = 0, worst = 1 << 20;
        for (int v = 0; v < 256; v++) {
            uint32_t u = VisciiUnicode[v], b = BaseLetter(u);
            if (!b || b >= 'a')
                continue;
            ASSERT_TRUE(SplitLetter(u, layout, f.weight));
            PlaceLetter(Grid9, 0, layout.LastColumn, dots);
            int below = RowsOf(Grid9, dots).top - above;
            worst = std::min(worst, below);
            if (!f.asDrawn) {
                EXPECT_GE(below, f.lowest) << std::hex << "U+" << u;
            }
            capitals++;
        }
        EXPECT_EQ(66, capitals);
        if (f.asDrawn) {
            EXPECT_LT(worst, f.lowest) << "the option should leave the capitals as tall as drawn";
        }
        CloseSourceFont();
    }
}
