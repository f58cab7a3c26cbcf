// Choosing the dots of one glyph from its fine raster. A dot is 1/72 inch
// across: about 3 1/3 columns and 3 rows, so each dot's ink is taken from
// the area it covers.
#include "tools/mkfont/mkfont.h"

#include <cstring>

namespace {

struct Offset {
    int dx, dy;
};

// The fine cells one dot covers, relative to the cell right and below its
// centre: an ellipse 10 cells wide (3 1/3 columns) and 9 high (3 rows).
Offset Footprint[128];
int FootprintSize = 0;

void MakeFootprint() {
    if (FootprintSize) return;
    const double rx = 240.0 / 144.0 * 3.0, ry = 216.0 / 144.0 * 3.0;  // radii in cells
    for (int dy = -5; dy <= 4; dy++)
        for (int dx = -5; dx <= 4; dx++) {
            double x = (dx + 0.5) / rx, y = (dy + 0.5) / ry;
            if (x * x + y * y <= 1.0 + 1e-9) Footprint[FootprintSize++] = {dx, dy};
        }
}

// Fine cell right and below the centre of the dot of pin k, pass p, column c.
inline int CentreX(int c) { return 3 * (c + FineMargin); }
inline int CentreY(int p, int k) { return 3 * (3 * k + p + FineMargin); }

// Missing a cell of ink costs this much more than inking a cell of paper:
// thin strokes keep a dot when a third of its area is ink.
const float MissCost = 2.0f;

struct Chooser {
    const FineRaster* target;
    unsigned char count[FineHeight][FineWidth];
    bool on[2][GlyphPins][GlyphColumns];
    int last;
    int neighbours;  // 1: a pin may fire in neighbouring columns

    // Change in cost when dot (p, k, c) is added (sign +1) or taken away (-1).
    float Change(int p, int k, int c, int sign) {
        float delta = 0;
        int x0 = CentreX(c), y0 = CentreY(p, k);
        for (int i = 0; i < FootprintSize; i++) {
            int x = x0 + Footprint[i].dx, y = y0 + Footprint[i].dy;
            float t = target->Ink[y][x];
            if (sign > 0) {
                if (count[y][x]++ == 0) delta += (1 - t) - MissCost * t;
            } else {
                if (--count[y][x] == 0) delta += MissCost * t - (1 - t);
            }
        }
        on[p][k][c] = sign > 0;
        return delta;
    }
    bool Free(int p, int k, int c, int except) {
        if (c < 0 || c > last || on[p][k][c]) return false;
        if (neighbours) return true;
        if (c > 0 && c - 1 != except && on[p][k][c - 1]) return false;
        if (c < last && c + 1 != except && on[p][k][c + 1]) return false;
        return true;
    }
    bool AnyInk(int p, int k, int c) {
        int x0 = CentreX(c), y0 = CentreY(p, k);
        for (int i = 0; i < FootprintSize; i++)
            if (target->Ink[y0 + Footprint[i].dy][x0 + Footprint[i].dx] > 0) return true;
        return false;
    }
    // Tries moving the dot at (p, k, c) to (q, k, d); keeps it when the
    // cost drops.
    bool TryMove(int p, int k, int c, int q, int d) {
        if (!Free(q, k, d, q == p ? c : -1)) return false;
        float delta = Change(p, k, c, -1) + Change(q, k, d, +1);
        if (delta < -1e-4f) return true;
        Change(q, k, d, -1);
        Change(p, k, c, +1);
        return false;
    }
    bool Improve(int p, int k, int c) {
        if (on[p][k][c]) {
            if (Change(p, k, c, -1) < -1e-4f) return true;
            Change(p, k, c, +1);
            static const int moves[][2] = {{0, -1}, {0, 1}, {1, 0}, {1, -1}, {1, 1}};
            for (auto& m : moves)
                if (TryMove(p, k, c, m[0] ? 1 - p : p, c + m[1])) return true;
            return false;
        }
        if (!Free(p, k, c, -1) || !AnyInk(p, k, c)) return false;
        if (Change(p, k, c, +1) < -1e-4f) return true;
        Change(p, k, c, -1);
        return false;
    }
};

// Mean ink over the area of dot (p, k, c).
float DotInk(const FineRaster& raster, int p, int k, int c) {
    float sum = 0;
    int x0 = CentreX(c), y0 = CentreY(p, k);
    for (int i = 0; i < FootprintSize; i++) sum += raster.Ink[y0 + Footprint[i].dy][x0 + Footprint[i].dx];
    return sum / FootprintSize;
}

}  // namespace

void PlaceDots(const FineRaster& raster, int adjacentDots, int lastColumn, GlyphBits& glyph) {
    MakeFootprint();
    memset(&glyph, 0, sizeof glyph);
    if (lastColumn > GlyphColumns - 1) lastColumn = GlyphColumns - 1;
    static Chooser ch;
    memset(&ch, 0, sizeof ch);
    ch.target = &raster;
    ch.last = lastColumn;
    ch.neighbours = adjacentDots;
    // Start from the dots whose area is at least a third ink...
    for (int p = 0; p < 2; p++)
        for (int k = 0; k < GlyphPins; k++)
            for (int c = 0; c <= lastColumn; c++)
                if (DotInk(raster, p, k, c) >= 1.0f / 3.0f && ch.Free(p, k, c, -1)) ch.Change(p, k, c, +1);
    // ... then add, drop or move single dots while that brings the printed
    // ink closer to the outline's; the two passes share the work.
    for (int sweep = 0; sweep < 60; sweep++) {
        bool changed = false;
        for (int k = 0; k < GlyphPins; k++)
            for (int p = 0; p < 2; p++)
                for (int c = 0; c <= lastColumn; c++)
                    if (ch.Improve(p, k, c)) changed = true;
        if (!changed) break;
    }
    for (int p = 0; p < 2; p++)
        for (int k = 0; k < GlyphPins; k++)
            for (int c = 0; c <= lastColumn; c++)
                if (ch.on[p][k][c]) glyph.Word[p][c] |= (uint16_t)(1u << (15 - k));
}

void PaintDots(const GlyphBits& glyph, FineRaster& raster) {
    MakeFootprint();
    memset(&raster, 0, sizeof raster);
    for (int p = 0; p < 2; p++)
        for (int c = 0; c < GlyphColumns; c++)
            for (int k = 0; k < GlyphPins; k++) {
                if (!(glyph.Word[p][c] & (1u << (15 - k)))) continue;
                int x0 = CentreX(c), y0 = CentreY(p, k);
                for (int i = 0; i < FootprintSize; i++) raster.Ink[y0 + Footprint[i].dy][x0 + Footprint[i].dx] = 1;
            }
}
