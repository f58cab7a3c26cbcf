// Choosing the dots of one glyph from its fine raster, on the dot grid of
// either print head. A 9-pin dot is 1/72 inch across: about 3 1/3 columns
// and 3 rows; a 24-pin dot about 0.2 mm. Each dot's ink is taken from the
// area it covers.
#include "tools/mkfont/mkfont.h"

#include <cmath>
#include <cstring>

// Missing a cell of ink costs twice as much as inking a cell of paper on
// 9 pins: thin strokes keep a dot when a third of its area is ink. The
// 24-pin head's dots, no nearer than 1/180 inch along a pin's row, read
// better a little lighter (measured by OCR, docs/LEGIBILITY.md).
const DotGrid Grid9 = {2,   GlyphPins,           GlyphColumns,        3.0, 9.0,
                       3.0, 240.0 / 144.0 * 3.0, 216.0 / 144.0 * 3.0, 2.0f};
const DotGrid Grid24 = {1, Pins24, Columns24Max, 2.0, 3.6, 0.0, 720.0 / 254.0, 648.0 / 254.0, 1.5f};

namespace {

struct Offset {
    int dx, dy;
};

// The fine cells one dot covers, relative to the cell right and below its
// centre: an ellipse of the grid's dot.
struct Footprint {
    const DotGrid* grid = nullptr;
    Offset cells[256];
    int size = 0;
};

const Footprint& FootprintOf(const DotGrid& grid)
{
    static Footprint nine, twentyFour;
    Footprint& f = &grid == &Grid24 ? twentyFour : nine;
    if (f.grid == &grid)
        return f;
    f.grid = &grid;
    f.size = 0;
    const double rx = grid.DotRx, ry = grid.DotRy;
    const int ny = (int)std::ceil(ry + 0.5), nx = (int)std::ceil(rx + 0.5);
    for (int dy = -ny; dy <= ny; dy++)
        for (int dx = -nx; dx <= nx; dx++) {
            double x = (dx + 0.5) / rx, y = (dy + 0.5) / ry;
            if (x * x + y * y <= 1.0 + 1e-9 && f.size < 256)
                f.cells[f.size++] = {dx, dy};
        }
    return f;
}

// Fine cell right and below the centre of the dot of pin k, pass p, column c.
inline int CentreX(const DotGrid& g, int c)
{
    return (int)std::lround(3 * FineMargin + g.ColumnStep * c);
}
inline int CentreY(const DotGrid& g, int p, int k)
{
    return (int)std::lround(3 * FineMargin + g.PinStep * k + g.PassStep * p);
}

struct Chooser {
    const FineRaster* target;
    const DotGrid* grid;
    const Footprint* foot;
    unsigned char count[FineHeight][FineWidth];
    bool on[MaxPasses][MaxPins][MaxColumns];
    int last;
    int neighbours;  // 1: a pin may fire in neighbouring columns

    // Change in cost when dot (p, k, c) is added (sign +1) or taken away (-1).
    float Change(int p, int k, int c, int sign)
    {
        float delta = 0;
        int x0 = CentreX(*grid, c), y0 = CentreY(*grid, p, k);
        for (int i = 0; i < foot->size; i++) {
            int x = x0 + foot->cells[i].dx, y = y0 + foot->cells[i].dy;
            float t = target->Ink[y][x];
            if (sign > 0) {
                if (count[y][x]++ == 0)
                    delta += (1 - t) - grid->MissCost * t;
            } else {
                if (--count[y][x] == 0)
                    delta += grid->MissCost * t - (1 - t);
            }
        }
        on[p][k][c] = sign > 0;
        return delta;
    }
    bool Free(int p, int k, int c, int except)
    {
        if (c < 0 || c > last || on[p][k][c])
            return false;
        if (neighbours)
            return true;
        if (c > 0 && c - 1 != except && on[p][k][c - 1])
            return false;
        if (c < last && c + 1 != except && on[p][k][c + 1])
            return false;
        return true;
    }
    bool AnyInk(int p, int k, int c)
    {
        int x0 = CentreX(*grid, c), y0 = CentreY(*grid, p, k);
        for (int i = 0; i < foot->size; i++)
            if (target->Ink[y0 + foot->cells[i].dy][x0 + foot->cells[i].dx] > 0)
                return true;
        return false;
    }
    // Tries moving the dot at (p, k, c) to (q, k, d); keeps it when the
    // cost drops.
    bool TryMove(int p, int k, int c, int q, int d)
    {
        if (!Free(q, k, d, q == p ? c : -1))
            return false;
        float delta = Change(p, k, c, -1) + Change(q, k, d, +1);
        if (delta < -1e-4f)
            return true;
        Change(q, k, d, -1);
        Change(p, k, c, +1);
        return false;
    }
    bool Improve(int p, int k, int c)
    {
        if (on[p][k][c]) {
            if (Change(p, k, c, -1) < -1e-4f)
                return true;
            Change(p, k, c, +1);
            // Along the pass, or over to the other pass where there is one.
            static const int moves[][2] = {{0, -1}, {0, 1}, {1, 0}, {1, -1}, {1, 1}};
            for (auto& m : moves) {
                if (m[0] && grid->Passes < 2)
                    continue;
                if (TryMove(p, k, c, m[0] ? 1 - p : p, c + m[1]))
                    return true;
            }
            return false;
        }
        if (!Free(p, k, c, -1) || !AnyInk(p, k, c))
            return false;
        if (Change(p, k, c, +1) < -1e-4f)
            return true;
        Change(p, k, c, -1);
        return false;
    }
};

// Mean ink over the area of dot (p, k, c).
float DotInk(const FineRaster& raster, const DotGrid& g, const Footprint& f, int p, int k, int c)
{
    float sum = 0;
    int x0 = CentreX(g, c), y0 = CentreY(g, p, k);
    for (int i = 0; i < f.size; i++)
        sum += raster.Ink[y0 + f.cells[i].dy][x0 + f.cells[i].dx];
    return sum / (float)f.size;
}

}  // namespace

void GridDotCentre(const DotGrid& grid, int p, int k, int c, int& x, int& y)
{
    x = CentreX(grid, c);
    y = CentreY(grid, p, k);
}

float GridDotInk(const FineRaster& raster, const DotGrid& grid, int p, int k, int c)
{
    return DotInk(raster, grid, FootprintOf(grid), p, k, c);
}

void PlaceGridDots(const FineRaster& raster, const DotGrid& grid, int adjacentDots, int lastColumn,
                   GlyphDots& dots)
{
    const Footprint& foot = FootprintOf(grid);
    memset(&dots, 0, sizeof dots);
    if (lastColumn > grid.Columns - 1)
        lastColumn = grid.Columns - 1;
    static Chooser ch;
    memset(&ch, 0, sizeof ch);
    ch.target = &raster;
    ch.grid = &grid;
    ch.foot = &foot;
    ch.last = lastColumn;
    ch.neighbours = adjacentDots;
    // Start from the dots whose area is at least a third ink...
    for (int p = 0; p < grid.Passes; p++)
        for (int k = 0; k < grid.Pins; k++)
            for (int c = 0; c <= lastColumn; c++)
                if (DotInk(raster, grid, foot, p, k, c) >= 1.0f / 3.0f && ch.Free(p, k, c, -1))
                    ch.Change(p, k, c, +1);
    // ... then add, drop or move single dots while that brings the printed
    // ink closer to the outline's; the two passes share the work.
    for (int sweep = 0; sweep < 60; sweep++) {
        bool changed = false;
        for (int k = 0; k < grid.Pins; k++)
            for (int p = 0; p < grid.Passes; p++)
                for (int c = 0; c <= lastColumn; c++)
                    if (ch.Improve(p, k, c))
                        changed = true;
        if (!changed)
            break;
    }
    memcpy(dots.On, ch.on, sizeof dots.On);
}

void PaintGridDots(const DotGrid& grid, const GlyphDots& dots, FineRaster& raster)
{
    const Footprint& foot = FootprintOf(grid);
    memset(&raster, 0, sizeof raster);
    for (int p = 0; p < grid.Passes; p++)
        for (int c = 0; c < grid.Columns; c++)
            for (int k = 0; k < grid.Pins; k++) {
                if (!dots.On[p][k][c])
                    continue;
                int x0 = CentreX(grid, c), y0 = CentreY(grid, p, k);
                for (int i = 0; i < foot.size; i++)
                    raster.Ink[y0 + foot.cells[i].dy][x0 + foot.cells[i].dx] = 1;
            }
}

void DotsToGlyph(const GlyphDots& dots, GlyphBits& glyph)
{
    memset(&glyph, 0, sizeof glyph);
    for (int p = 0; p < 2; p++)
        for (int k = 0; k < GlyphPins; k++)
            for (int c = 0; c < GlyphColumns; c++)
                if (dots.On[p][k][c])
                    glyph.Word[p][c] |= (uint16_t)(1u << (15 - k));
}

void GlyphToDots(const GlyphBits& glyph, GlyphDots& dots)
{
    memset(&dots, 0, sizeof dots);
    for (int p = 0; p < 2; p++)
        for (int k = 0; k < GlyphPins; k++)
            for (int c = 0; c < GlyphColumns; c++)
                dots.On[p][k][c] = (glyph.Word[p][c] >> (15 - k)) & 1;
}

void DotsToGlyph24(const GlyphDots& dots, Glyph24& glyph)
{
    memset(&glyph, 0, sizeof glyph);
    for (int k = 0; k < Pins24; k++)
        for (int c = 0; c < Columns24Max; c++)
            if (dots.On[0][k][c])
                glyph.Byte[c][k / 8] |= (uint8_t)(0x80 >> (k % 8));
}

void PlaceDots(const FineRaster& raster, int adjacentDots, int lastColumn, GlyphBits& glyph)
{
    static GlyphDots dots;
    PlaceGridDots(raster, Grid9, adjacentDots, lastColumn, dots);
    DotsToGlyph(dots, glyph);
}

void PaintDots(const GlyphBits& glyph, FineRaster& raster)
{
    static GlyphDots dots;
    GlyphToDots(glyph, dots);
    PaintGridDots(Grid9, dots, raster);
}
