// Vietnamese letters with marks, drawn for legibility. The letter is split
// into its base (the letter drawn alone), its marks above and below and
// its horn. The letter is placed on the dot grid as the outline has it,
// each mark then keeps the dots it needs to be seen, and of the ways to do
// that (the horn as it is or larger) the one wins that looks most like its
// outline and least like any other vowel, with a horn that stands out.
//
// The maker makes one font at a time and one letter at a time: the pieces
// of the letter split last (Pieces), the vowels letters are judged against
// (Rivals) and the function-level static rasters are its scratch space,
// static only because a raster is too large for the stack. Nothing here
// may run twice at once.
#include "tools/mkfont/mkfont.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace {

const int Cells = FineHeight * FineWidth;

// Connected parts (8 neighbours) of the cells where mask is set.
std::vector<std::vector<int>> Parts(const std::vector<char>& mask)
{
    std::vector<int> label(Cells, -1);
    std::vector<std::vector<int>> parts;
    std::vector<int> stack;
    for (int i = 0; i < Cells; i++) {
        if (!mask[i] || label[i] >= 0)
            continue;
        parts.push_back({});
        int id = (int)parts.size() - 1;
        stack.push_back(i);
        label[i] = id;
        while (!stack.empty()) {
            int j = stack.back();
            stack.pop_back();
            parts[id].push_back(j);
            int y = j / FineWidth, x = j % FineWidth;
            for (int dy = -1; dy <= 1; dy++)
                for (int dx = -1; dx <= 1; dx++) {
                    int yy = y + dy, xx = x + dx;
                    if (yy < 0 || yy >= FineHeight || xx < 0 || xx >= FineWidth)
                        continue;
                    int n = yy * FineWidth + xx;
                    if (mask[n] && label[n] < 0) {
                        label[n] = id;
                        stack.push_back(n);
                    }
                }
        }
    }
    return parts;
}

void Max(FineRaster& into, const FineRaster& r)
{
    for (int y = 0; y < FineHeight; y++)
        for (int x = 0; x < FineWidth; x++)
            into.Ink[y][x] = std::max(into.Ink[y][x], r.Ink[y][x]);
}

// ---- what a reader sees ----

// A glyph as the eye takes it in: its ink in blocks of a column by a row,
// blurred over about a dot.
const int BlocksW = FineWidth / 3, BlocksH = FineHeight / 3;
struct Blurred {
    float v[BlocksH][BlocksW];
};

void BlurOf(const FineRaster& r, Blurred& b)
{
    static float blocks[BlocksH][BlocksW], across[BlocksH][BlocksW];
    memset(blocks, 0, sizeof blocks);
    for (int y = 0; y < BlocksH * 3; y++)
        for (int x = 0; x < BlocksW * 3; x++)
            blocks[y / 3][x / 3] += r.Ink[y][x] / 9.0f;
    static const float k[5] = {0.1f, 0.2f, 0.4f, 0.2f, 0.1f};
    for (int y = 0; y < BlocksH; y++)
        for (int x = 0; x < BlocksW; x++) {
            float s = 0;
            for (int d = -2; d <= 2; d++)
                if (x + d >= 0 && x + d < BlocksW)
                    s += k[d + 2] * blocks[y][x + d];
            across[y][x] = s;
        }
    for (int y = 0; y < BlocksH; y++)
        for (int x = 0; x < BlocksW; x++) {
            float s = 0;
            for (int d = -2; d <= 2; d++)
                if (y + d >= 0 && y + d < BlocksH)
                    s += k[d + 2] * across[y + d][x];
            b.v[y][x] = s;
        }
}

double Distance(const Blurred& a, const Blurred& b)
{
    double d = 0;
    for (int y = 0; y < BlocksH; y++)
        for (int x = 0; x < BlocksW; x++)
            d += std::fabs(a.v[y][x] - b.v[y][x]);
    return d;
}

bool IsVowel(uint32_t b)
{
    switch (b) {
    case 'a':
    case 'e':
    case 'i':
    case 0x131:
    case 'o':
    case 'u':
    case 'y':
    case 'A':
    case 'E':
    case 'I':
    case 'O':
    case 'U':
    case 'Y': return true;
    }
    return false;
}

// Adds dots where mark has the most ink that no dot covers yet, until it
// has at least want dots of its own (covering more of the mark than of
// rival, the rest of the letter, when given). A dot of the rest that stands
// in the way of the neighbour rule gives way; one of the mark's does not.
void EnsureDots(const FineRaster& mark, int want, const DotGrid& g, int neighbours, int last,
                GlyphDots& dots, const FineRaster* rival)
{
    static FineRaster painted, left;
    auto own = [&](int p, int k, int c) {
        float m = GridDotInk(mark, g, p, k, c);
        return m >= 0.1f && (!rival || m > GridDotInk(*rival, g, p, k, c));
    };
    int have = 0;
    for (int p = 0; p < g.Passes; p++)
        for (int k = 0; k < g.Pins; k++)
            for (int c = 0; c <= last; c++)
                if (dots.On[p][k][c] && own(p, k, c))
                    have++;
    while (have < want) {
        PaintGridDots(g, dots, painted);
        for (int y = 0; y < FineHeight; y++)
            for (int x = 0; x < FineWidth; x++)
                left.Ink[y][x] = painted.Ink[y][x] > 0 ? 0 : mark.Ink[y][x];
        float best = 0.05f;
        int bp = -1, bk = 0, bc = 0;
        for (int p = 0; p < g.Passes; p++)
            for (int k = 0; k < g.Pins; k++)
                for (int c = 0; c <= last; c++) {
                    if (dots.On[p][k][c])
                        continue;
                    if (!neighbours) {
                        bool clash = false;
                        for (int d : {c - 1, c + 1})
                            if (d >= 0 && d < g.Columns && dots.On[p][k][d] && own(p, k, d))
                                clash = true;
                        if (clash)
                            continue;
                    }
                    float ink = GridDotInk(left, g, p, k, c) + 0.3f * GridDotInk(mark, g, p, k, c);
                    if (ink > best)
                        best = ink, bp = p, bk = k, bc = c;
                }
        if (bp < 0)
            return;
        dots.On[bp][bk][bc] = true;
        if (!neighbours)
            for (int d : {bc - 1, bc + 1})
                if (d >= 0 && d < g.Columns)
                    dots.On[bp][bk][d] = false;
        have++;
    }
}

// The measure, in blurred blocks of ink (a dot is about nine): how unlike
// its own outline the letter is, and how much short of this margin the
// nearest other letter is, counted twice.
const double WantedMargin = 20;
const double MarginShort = 2;
// A horn needs dots that stand out of its base letter: right of all of the
// base letter's own dots. Each of the two wanted that it lacks costs this.
const int HornOut = 2;
const double HornHidden = 40;
// A dot of less ink than this (fine cells; a 9-pin dot covers about 70)
// may be gathered into a round one.
const double SmallMark = 160;

// The pieces of one letter, found once for both grids.
struct LetterPieces {
    uint32_t ch = 0;
    FineRaster whole, alone, horn, lower;  // alone: the base letter, lined up
    FineRaster hornAsIs;                   // the horn at the outline's own size
    std::vector<FineRaster> upper;
    std::vector<char> upperIsHat;  // which of upper is the circumflex or breve
    int upperDots = 3;             // dots each mark above keeps of its own
    int hasHorn = 0, hasLower = 0;
    int dotted = 0;    // i or j: the mark above is a dot
    int bigHorn = -1;  // the horn the first grid chose, for the others to follow
    Blurred own;
    std::vector<Blurred> rivals;
};

LetterPieces Pieces;

// At six lines per inch a glyph's top rows lie under the line above, where
// its descenders reach: marks of a capital standing there are read as the
// dots below of the line above. They are kept this many rows below the
// deepest descender of that line; the capital shrinks to make the room.
const double ClearOfDescenders = 1.5;
const double LineRows = 36;  // rows from one line to the next at 6 lpi
// The base may give up at most this share of its height.
const double MostShrink = 0.2;

// The top row of the base letter's ink, in fine cells.
int BaseTop(const LetterPieces& L)
{
    for (int y = 0; y < FineHeight; y++)
        for (int x = 0; x < FineWidth; x++)
            if (L.alone.Ink[y][x] > 0.3f)
                return y;
    return FineHeight;
}

// How far a capital's marks come down (and its base gives way) to stand
// clear of the descenders of the line above; 0 when they already do.
int CapitalDrop(const LetterPieces& L, const MkfontLayout& layout, int weight)
{
    if (L.upper.empty())
        return 0;
    // The deepest descender, in fine cells from the top of the raster.
    static FineRaster r;
    int deepest = -1;
    for (uint32_t d : {'g', 'j', 'p', 'q', 'y'}) {
        DrawCharacter(d, layout, weight, r);
        for (int y = FineHeight - 1; y > deepest; y--) {
            bool ink = false;
            for (int x = 0; x < FineWidth && !ink; x++)
                ink = r.Ink[y][x] > 0.3f;
            if (ink)
                deepest = y;
        }
    }
    if (deepest < 0)
        return 0;
    const double limit = deepest - 3.0 * LineRows + 3.0 * ClearOfDescenders;
    int markTop = FineHeight;
    for (const FineRaster& u : L.upper)
        for (int y = 0; y < FineHeight; y++)
            for (int x = 0; x < FineWidth; x++)
                if (u.Ink[y][x] > 0.2f)
                    markTop = std::min(markTop, y);
    const double baseline = 3.0 * (FineMargin + layout.Baseline);
    const double height = baseline - BaseTop(L);
    double drop = std::min(limit - markTop, MostShrink * height);
    if (drop < 1 || height <= 0)
        return 0;
    return (int)std::lround(drop);
}

// The letter's marks above brought down by shift fine cells, its base
// squeezed down by as much at its top.
void LowerMarks(LetterPieces& L, const MkfontLayout& layout, int shift)
{
    if (L.upper.empty() || shift < 1)
        return;
    const double baseline = 3.0 * (FineMargin + layout.Baseline);
    const double height = baseline - BaseTop(L);
    if (height <= shift)
        return;
    // Above the baseline the base is squeezed down by shift at its top.
    const double k = (height - shift) / height;
    auto Squeeze = [&](FineRaster& f) {
        static FineRaster from;
        from = f;
        for (int y = 0; y < FineHeight && y < baseline; y++) {
            double sy = baseline - (baseline - y) / k;
            int y0 = (int)std::floor(sy);
            double t = sy - y0;
            for (int x = 0; x < FineWidth; x++) {
                float a = y0 >= 0 && y0 < FineHeight ? from.Ink[y0][x] : 0;
                float b = y0 + 1 >= 0 && y0 + 1 < FineHeight ? from.Ink[y0 + 1][x] : 0;
                f.Ink[y][x] = (float)((1 - t) * a + t * b);
            }
        }
    };
    auto Lower = [&](FineRaster& f) {
        for (int y = FineHeight - 1; y >= 0; y--)
            for (int x = 0; x < FineWidth; x++)
                f.Ink[y][x] = y >= shift ? f.Ink[y - shift][x] : 0;
    };
    static FineRaster marks;
    memset(&marks, 0, sizeof marks);
    for (FineRaster& u : L.upper) {
        for (int y = 0; y < FineHeight; y++)
            for (int x = 0; x < FineWidth; x++)
                if (u.Ink[y][x] > 0)
                    L.whole.Ink[y][x] = 0;
        Lower(u);
        Max(marks, u);
    }
    Squeeze(L.whole);
    Max(L.whole, marks);
    Squeeze(L.alone);
    Squeeze(L.horn);
    Squeeze(L.hornAsIs);
}

// A mark moved by (right, down) fine cells and drawn size percent as large
// about its own middle.
void MoveMark(FineRaster& mark, int right, int down, int size)
{
    double area = 0, cx = 0, cy = 0;
    for (int y = 0; y < FineHeight; y++)
        for (int x = 0; x < FineWidth; x++) {
            float t = mark.Ink[y][x];
            area += t, cx += t * (float)x, cy += t * (float)y;
        }
    if (area <= 0)
        return;
    cx /= area, cy /= area;
    static FineRaster from;
    from = mark;
    const double k = size / 100.0;
    for (int y = 0; y < FineHeight; y++)
        for (int x = 0; x < FineWidth; x++) {
            double sx = cx + (x - right - cx) / k, sy = cy + (y - down - cy) / k;
            int x0 = (int)std::floor(sx), y0 = (int)std::floor(sy);
            double tx = sx - x0, ty = sy - y0, v = 0;
            for (int j = 0; j < 2; j++)
                for (int i = 0; i < 2; i++) {
                    int xx = x0 + i, yy = y0 + j;
                    if (xx < 0 || xx >= FineWidth || yy < 0 || yy >= FineHeight)
                        continue;
                    v += (i ? tx : 1 - tx) * (j ? ty : 1 - ty) * from.Ink[yy][xx];
                }
            mark.Ink[y][x] = (float)v;
        }
}

// The marks of a letter moved as its hint says: every mark that moves
// leaves the letter first, so that one moved onto another's old place is
// not wiped out by it, then all come back where they now stand.
void MoveMarks(LetterPieces& L, const LetterHint& hint)
{
    struct Move {
        FineRaster* mark;
        int right, down, size;
    };
    std::vector<Move> moving;
    auto Add = [&](FineRaster& mark, int right, int down, int size) {
        if (right || down || size != 100)
            moving.push_back({&mark, right, down, size});
    };
    for (size_t m = 0; m < L.upper.size(); m++) {
        if (L.upperIsHat[m])
            Add(L.upper[m], hint.HatRight, -hint.HatUp, 100);
        else
            Add(L.upper[m], hint.ToneRight, -hint.ToneUp, hint.ToneSize);
    }
    if (L.hasLower)
        Add(L.lower, hint.DotRight, -hint.DotUp, hint.DotSize);
    for (const Move& mv : moving)
        for (int y = 0; y < FineHeight; y++)
            for (int x = 0; x < FineWidth; x++)
                if (mv.mark->Ink[y][x] > 0)
                    L.whole.Ink[y][x] = 0;
    for (const Move& mv : moving)
        MoveMark(*mv.mark, mv.right, mv.down, mv.size);
    for (const Move& mv : moving)
        Max(L.whole, *mv.mark);
}

// drawn set in place over whole by the shift across that overlaps it most
// (a proportional font may set two letters a little apart).
void LineUp(const FineRaster& whole, const FineRaster& drawn, FineRaster& out)
{
    int bestDx = 0;
    double bestOverlap = -1;
    for (int dx = -6; dx <= 6; dx++) {
        double o = 0;
        for (int y = 0; y < FineHeight; y++)
            for (int x = std::max(0, dx); x < FineWidth + std::min(0, dx); x++)
                o += whole.Ink[y][x] * drawn.Ink[y][x - dx];
        if (o > bestOverlap)
            bestOverlap = o, bestDx = dx;
    }
    memset(&out, 0, sizeof out);
    for (int y = 0; y < FineHeight; y++)
        for (int x = std::max(0, bestDx); x < FineWidth + std::min(0, bestDx); x++)
            out.Ink[y][x] = drawn.Ink[y][x - bestDx];
}

// ---- splitting a letter into its pieces ----

// Where the letter's ink lies against its base, cell by cell: the base's
// own ink, the cells near it, the ink that is no part of it, all ink, and
// the ink joined to the base (the horn).
struct LetterMasks {
    std::vector<char> baseInk, near, markMask, inked, joined;
    int baseTop = FineHeight, baseBottom = -1;
};

// The letter and its base letter drawn, the base lined up with the letter.
void DrawBase(LetterPieces& L, uint32_t ch, uint32_t baseCh, const MkfontLayout& layout, int weight)
{
    static FineRaster drawn;
    DrawCharacter(ch, layout, weight, L.whole);
    DrawCharacter(baseCh, layout, weight, drawn);
    LineUp(L.whole, drawn, L.alone);
}

// The masks of the letter against its base; false when the base has no ink.
bool FindMasks(const LetterPieces& L, LetterMasks& m)
{
    const FineRaster &whole = L.whole, &alone = L.alone;
    m.baseInk.assign(Cells, 0);
    m.near.assign(Cells, 0);
    m.markMask.assign(Cells, 0);
    m.inked.assign(Cells, 0);
    m.joined.assign(Cells, 0);
    for (int y = 0; y < FineHeight; y++)
        for (int x = 0; x < FineWidth; x++) {
            if (alone.Ink[y][x] <= 0.1f)
                continue;
            m.baseInk[y * FineWidth + x] = 1;
            if (alone.Ink[y][x] > 0.3f)
                m.baseTop = std::min(m.baseTop, y), m.baseBottom = std::max(m.baseBottom, y);
        }
    if (m.baseBottom < 0)
        return false;
    for (int y = 0; y < FineHeight; y++)
        for (int x = 0; x < FineWidth; x++) {
            bool n = false;
            for (int dy = -2; dy <= 2 && !n; dy++)
                for (int dx = -2; dx <= 2 && !n; dx++) {
                    int yy = y + dy, xx = x + dx;
                    if (yy >= 0 && yy < FineHeight && xx >= 0 && xx < FineWidth &&
                        m.baseInk[yy * FineWidth + xx])
                        n = true;
                }
            m.near[y * FineWidth + x] = n;
            m.inked[y * FineWidth + x] = whole.Ink[y][x] > 0.2f;
            m.markMask[y * FineWidth + x] = whole.Ink[y][x] > 0.2f && !n;
        }
    // Ink joined to the base (the horn) stays with it.
    for (auto& part : Parts(m.inked)) {
        bool hasBase = false;
        for (int i : part)
            if (m.baseInk[i] && whole.Ink[i / FineWidth][i % FineWidth] > 0.3f)
                hasBase = true;
        if (hasBase)
            for (int i : part)
                m.joined[i] = 1;
    }
    return true;
}

// The horn: at this size a bump that the dots of the bowl swallow, so it
// is also drawn larger, out and up from where it joins.
void FindHorn(LetterPieces& L, const LetterMasks& m)
{
    const FineRaster& whole = L.whole;
    memset(&L.horn, 0, sizeof L.horn);
    memset(&L.hornAsIs, 0, sizeof L.hornAsIs);
    L.hasHorn = 0;
    std::vector<char> outside(Cells, 0);
    for (int i = 0; i < Cells; i++)
        outside[i] = m.joined[i] && m.inked[i] && !m.baseInk[i];
    for (auto& part : Parts(outside)) {
        if (part.size() < 6)
            continue;
        L.hasHorn = 1;
        int x0 = FineWidth, y0 = -1;
        std::vector<char> inPart(Cells, 0);
        for (int i : part)
            x0 = std::min(x0, i % FineWidth), y0 = std::max(y0, i / FineWidth), inPart[i] = 1;
        for (int i : part) {
            int y = i / FineWidth, x = i % FineWidth;
            L.hornAsIs.Ink[y][x] = std::min(1.0f, 1.5f * whole.Ink[y][x]);
        }
        // Twice as far out, half as much again as high: a horn that
        // rises much above its letter would meet the marks over it.
        for (int y = 0; y < FineHeight; y++)
            for (int x = x0; x < FineWidth; x++) {
                int fy = (int)std::lround(y0 - (y0 - y) / 1.5), fx = x0 + (x - x0) / 2;
                if (fy < 0 || fy > y0 || !inPart[fy * FineWidth + fx])
                    continue;
                L.horn.Ink[y][x] =
                    std::max(L.horn.Ink[y][x], std::min(1.0f, 1.5f * whole.Ink[fy][fx]));
            }
    }
}

// The marks above (at most three) and the mark below: the parts of the
// ink that is no part of the base, each with its faint fringe.
void FindMarks(LetterPieces& L, const LetterMasks& m)
{
    const FineRaster& whole = L.whole;
    memset(&L.lower, 0, sizeof L.lower);
    L.upper.clear();
    L.hasLower = 0;
    for (auto& part : Parts(m.markMask)) {
        if (part.size() < 8)
            continue;  // a fringe of the base
        int top = FineHeight, bottom = -1;
        bool isJoined = false;
        for (int i : part) {
            top = std::min(top, i / FineWidth), bottom = std::max(bottom, i / FineWidth);
            if (m.joined[i])
                isJoined = true;
        }
        int mid = (top + bottom) / 2;
        if (isJoined || (mid >= m.baseTop && mid <= m.baseBottom))
            continue;
        // The mark with its fringe: faint cells around it not the base's.
        std::vector<char> in(Cells, 0);
        for (int i : part) {
            int y = i / FineWidth, x = i % FineWidth;
            for (int dy = -1; dy <= 1; dy++)
                for (int dx = -1; dx <= 1; dx++) {
                    int yy = y + dy, xx = x + dx;
                    if (yy < 0 || yy >= FineHeight || xx < 0 || xx >= FineWidth)
                        continue;
                    int n = yy * FineWidth + xx;
                    if (n == i || (!m.near[n] && whole.Ink[yy][xx] > 0))
                        in[n] = 1;
                }
        }
        FineRaster* to = &L.lower;
        if (mid < m.baseTop) {
            if (L.upper.size() == 3)
                continue;
            L.upper.emplace_back();
            to = &L.upper.back();
            memset(to, 0, sizeof *to);
        } else {
            L.hasLower = 1;
        }
        for (int i = 0; i < Cells; i++)
            if (in[i]) {
                int y = i / FineWidth, x = i % FineWidth;
                to->Ink[y][x] = std::max(to->Ink[y][x], whole.Ink[y][x]);
            }
    }
}

// Which mark above is the circumflex or breve: the one drawn where the
// letter with only that mark has it; the rest are tones.
void FindHatAndTones(LetterPieces& L, uint32_t ch, const MkfontLayout& layout, int weight,
                     const LetterMasks& m)
{
    L.upperIsHat.assign(L.upper.size(), 0);
    const uint32_t hatCh = HatLetter(ch);
    if (hatCh == ch) {
        L.upperIsHat.assign(L.upper.size(), 1);
        return;
    }
    if (!hatCh || L.upper.empty())
        return;
    static FineRaster drawn, hat;
    DrawCharacter(hatCh, layout, weight, drawn);
    LineUp(L.whole, drawn, hat);
    std::vector<char> hatMask(Cells, 0);
    for (int y = 0; y < FineHeight; y++)
        for (int x = 0; x < FineWidth; x++)
            hatMask[y * FineWidth + x] = hat.Ink[y][x] > 0.2f && !m.near[y * FineWidth + x];
    for (size_t k = 0; k < L.upper.size(); k++) {
        int in = 0, all = 0;
        for (int i = 0; i < Cells; i++)
            if (L.upper[k].Ink[i / FineWidth][i % FineWidth] > 0.2f)
                all++, in += hatMask[i];
        L.upperIsHat[k] = all > 0 && 2 * in >= all;
    }
}

// The letter's hint, and the lowering of a capital's marks, applied to its
// pieces before any dot is chosen.
LetterHint ApplyHints(LetterPieces& L, uint32_t ch, uint32_t baseCh, const MkfontLayout& layout,
                      int weight)
{
    const auto hinted = Hints.find(ch);
    const LetterHint hint = hinted != Hints.end() ? hinted->second : LetterHint();
    int drop = baseCh < 'a' && layout.LowerCapitalMarks ? CapitalDrop(L, layout, weight) : 0;
    LowerMarks(L, layout, drop + hint.Lower);
    MoveMarks(L, hint);
    L.upperDots = hint.Dots ? hint.Dots : 3;
    return hint;
}

// The vowels of the font as a reader sees them, drawn once for a layout
// and weight: every letter of a case is judged against the same ones, and
// a run draws its letters at one or two weights (the .prf's and the
// companion's). The maker makes one font a run, so the font itself needs
// no key.
struct RivalVowels {
    bool made = false;
    MkfontLayout layout;
    std::vector<uint32_t> ch;
    std::vector<Blurred> seen;
};
const int MostWeight = 6;  // as the command line allows
RivalVowels Rivals[MostWeight + 1];

bool SameLayout(const MkfontLayout& a, const MkfontLayout& b)
{
    return a.EmRows == b.EmRows && a.EmColumns == b.EmColumns && a.Baseline == b.Baseline &&
           a.CellCentre == b.CellCentre && a.HalfWidth == b.HalfWidth &&
           a.LastColumn == b.LastColumn && a.LastColumn24 == b.LastColumn24 &&
           a.LowerCapitalMarks == b.LowerCapitalMarks;
}

// Draws the vowels into vowels for this layout and weight.
void DrawVowels(RivalVowels& vowels, const MkfontLayout& layout, int weight)
{
    static FineRaster r;
    vowels.ch.clear();
    vowels.seen.clear();
    for (int v = 0; v < 256; v++) {
        if (!VisciiHasPicture(v))
            continue;
        uint32_t u = VisciiUnicode[v];
        uint32_t b = BaseLetter(u);
        if (!b)
            b = u;
        if (!IsVowel(b))
            continue;
        DrawCharacter(u, layout, weight, r);
        vowels.ch.push_back(u);
        vowels.seen.emplace_back();
        BlurOf(r, vowels.seen.back());
    }
    vowels.layout = layout;
    vowels.made = true;
}

const RivalVowels& VowelsOf(const MkfontLayout& layout, int weight)
{
    static RivalVowels odd;  // a weight out of the command line's range
    RivalVowels& vowels = weight >= 0 && weight <= MostWeight ? Rivals[weight] : odd;
    if (&vowels == &odd || !vowels.made || !SameLayout(vowels.layout, layout))
        DrawVowels(vowels, layout, weight);
    return vowels;
}

// The letters it must not be taken for: the other vowels of its case,
// with or without marks, drawn from the outline.
void GatherRivals(LetterPieces& L, uint32_t ch, bool capital, const MkfontLayout& layout,
                  int weight)
{
    BlurOf(L.whole, L.own);
    L.rivals.clear();
    const RivalVowels& vowels = VowelsOf(layout, weight);
    for (size_t i = 0; i < vowels.ch.size(); i++) {
        uint32_t u = vowels.ch[i];
        uint32_t b = BaseLetter(u);
        if (!b)
            b = u;
        if (u != ch && (b < 'a') == capital)
            L.rivals.push_back(vowels.seen[i]);
    }
}

// ---- placing a letter's dots ----

// One head's placing of the current letter: its grid and the rule for
// neighbouring dots, the last column, and the scratch of the candidate.
struct Placing {
    const DotGrid* g;
    int neighbours;     // 1: neighbouring columns may both fire
    int last;           // the highest column that may hold a dot
    FineRaster letter;  // the letter of the candidate, its horn included
    GlyphDots dots;     // the candidate's dots
};

// The measure: how far the print is from the letter's own outline, and
// how much too close to the nearest other vowel.
double Judge(const LetterPieces& L, const DotGrid& g, const GlyphDots& d)
{
    static FineRaster ink;
    static Blurred seen;
    PaintGridDots(g, d, ink);
    BlurOf(ink, seen);
    double own = Distance(seen, L.own), nearest = 1e30;
    for (const Blurred& r : L.rivals)
        nearest = std::min(nearest, Distance(seen, r));
    double margin = nearest - own;
    return own + (margin < WantedMargin ? MarginShort * (WantedMargin - margin) : 0);
}

// At least want dots of mark's own, the rest of the letter giving way;
// want counts dots of the 9-pin head, a finer head needs more of its own
// to cover as much.
void EnsureMark(Placing& pl, const FineRaster& mark, int want)
{
    static FineRaster rest;
    const double finer = Grid9.DotRx * Grid9.DotRy / (pl.g->DotRx * pl.g->DotRy);
    want = (int)std::ceil(want * finer - 1e-9);
    for (int y = 0; y < FineHeight; y++)
        for (int x = 0; x < FineWidth; x++)
            rest.Ink[y][x] = mark.Ink[y][x] > 0 ? 0 : pl.letter.Ink[y][x];
    EnsureDots(mark, want, *pl.g, pl.neighbours, pl.last, pl.dots, &rest);
}

// The dot nearest a point, pins weighed a quarter of columns: column c,
// pass p, pin k within the columns up to last.
void NearestDot(const DotGrid& g, int last, double cx, double cy, int& bp, int& bk, int& bc)
{
    double bd = 1e30;
    bp = bk = bc = 0;
    for (int p = 0; p < g.Passes; p++)
        for (int k = 0; k < g.Pins; k++)
            for (int c = 0; c <= last; c++) {
                int x, y;
                GridDotCentre(g, p, k, c, x, y);
                double d = std::fabs(x - cx) * 4 + std::fabs(y - cy);
                if (d < bd)
                    bd = d, bc = c, bp = p, bk = k;
            }
}

// A small mark (a dot, a dot below) gathered into the two dots of one
// column nearest its middle, which print round where a slanting pair would
// read as a tone. False for a mark too large to gather.
bool GatherMark(const LetterPieces& L, Placing& pl, const FineRaster& mark)
{
    const DotGrid& g = *pl.g;
    GlyphDots& dots = pl.dots;
    double area = 0, sx = 0, sy = 0;
    for (int y = 0; y < FineHeight; y++)
        for (int x = 0; x < FineWidth; x++) {
            float t = mark.Ink[y][x];
            area += t, sx += t * (float)x, sy += t * (float)y;
        }
    if (area <= 0 || area > SmallMark)
        return false;
    // Off: the dots that cover the mark more than the rest.
    for (int p = 0; p < g.Passes; p++)
        for (int k = 0; k < g.Pins; k++)
            for (int c = 0; c < g.Columns; c++)
                if (dots.On[p][k][c] && GridDotInk(mark, g, p, k, c) > 0.1f &&
                    GridDotInk(mark, g, p, k, c) >= GridDotInk(L.whole, g, p, k, c) * 0.5f)
                    dots.On[p][k][c] = false;
    // On: the column nearest its middle, the pins nearest it.
    int bp, bk, bc;
    NearestDot(g, pl.last, sx / area, sy / area, bp, bk, bc);
    int np = 0, nk = 0;
    double nd = 1e30;
    for (int p = 0; p < g.Passes; p++)
        for (int k = 0; k < g.Pins; k++) {
            if (p == bp && k == bk)
                continue;
            int x, y;
            GridDotCentre(g, p, k, bc, x, y);
            double d = std::fabs(y - sy / area);
            if (d < nd)
                nd = d, np = p, nk = k;
        }
    for (auto pk : {std::make_pair(bp, bk), std::make_pair(np, nk)}) {
        dots.On[pk.first][pk.second][bc] = true;
        if (!pl.neighbours)
            for (int d : {bc - 1, bc + 1})
                if (d >= 0 && d < g.Columns)
                    dots.On[pk.first][pk.second][d] = false;
    }
    return true;
}

// The base letter's own rightmost dot, for the horn to stand out of.
int BaseRight(const LetterPieces& L, Placing& pl)
{
    int right = -1;
    const DotGrid& g = *pl.g;
    PlaceGridDots(L.alone, g, pl.neighbours, pl.last, pl.dots);
    for (int p = 0; p < g.Passes; p++)
        for (int k = 0; k < g.Pins; k++)
            for (int c = 0; c < g.Columns; c++)
                if (pl.dots.On[p][k][c])
                    right = std::max(right, c);
    return right;
}

// What a horn costs that does not stand out right of its base letter.
double HiddenHorn(const Placing& pl, int baseRight)
{
    const DotGrid& g = *pl.g;
    int out = 0;
    for (int p = 0; p < g.Passes; p++)
        for (int k = 0; k < g.Pins; k++)
            for (int c = baseRight + 1; c < g.Columns; c++)
                out += pl.dots.On[p][k][c];
    return out < HornOut ? HornHidden * (HornOut - out) : 0;
}

// One candidate's dots: the letter as the outline has it with the horn as
// it is (big 0) or larger, its marks as their dots fall or (round) its
// small marks gathered round; false when round has no mark to gather.
bool PlaceCandidate(const LetterPieces& L, Placing& pl, int big, bool round)
{
    pl.letter = L.whole;
    const FineRaster& horn = big ? L.horn : L.hornAsIs;
    Max(pl.letter, horn);
    PlaceGridDots(pl.letter, *pl.g, pl.neighbours, pl.last, pl.dots);
    if (round) {
        // Only marks that are dots: the dot below and the dot of i and j
        // (a tone gathered so would read as another).
        bool gathered = false;
        if (L.dotted)
            for (const FineRaster& u : L.upper)
                gathered |= GatherMark(L, pl, u);
        if (L.hasLower)
            gathered |= GatherMark(L, pl, L.lower);
        if (!gathered)
            return false;
    }
    for (const FineRaster& u : L.upper)
        EnsureMark(pl, u, round ? 2 : L.upperDots);
    if (L.hasLower)
        EnsureMark(pl, L.lower, 2);
    if (L.hasHorn)
        EnsureMark(pl, horn, 2);
    return true;
}

}  // namespace

int SplitLetter(uint32_t ch, const MkfontLayout& layout, int weight, int again)
{
    LetterPieces& L = Pieces;
    const int keptHorn = again && L.ch == ch ? L.bigHorn : -1;
    L.ch = 0;
    // The dot of i and j is a mark too: the tones of i stand where it does.
    uint32_t baseCh = ch == 'i' ? 0x131 : ch == 'j' ? 0x237 : BaseLetter(ch);
    if (!baseCh)
        return 0;
    // A font without the dotless i gives the letter with its dot as base
    // (the tone then covers less of it).
    if (!HasCharacter(baseCh)) {
        if (baseCh != 0x131 || ch == 'i')
            return 0;
        baseCh = 'i';
    }
    DrawBase(L, ch, baseCh, layout, weight);
    LetterMasks masks;
    if (!FindMasks(L, masks))
        return 0;
    FindHorn(L, masks);
    FindMarks(L, masks);
    FindHatAndTones(L, ch, layout, weight, masks);
    const LetterHint hint = ApplyHints(L, ch, baseCh, layout, weight);
    GatherRivals(L, ch, baseCh < 'a', layout, weight);
    L.bigHorn = keptHorn >= 0 ? keptHorn : hint.Horn ? hint.Horn - 1 : -1;
    L.dotted = ch == 'i' || ch == 'j';
    L.ch = ch;
    return 1;
}

void SplitMarks(int& above, int& hats)
{
    above = (int)Pieces.upper.size();
    hats = 0;
    for (char h : Pieces.upperIsHat)
        hats += h;
}

void PlaceLetter(const DotGrid& g, int adjacentDots, int last, GlyphDots& chosen)
{
    const LetterPieces& L = Pieces;
    static Placing pl;  // large: kept, not on the stack
    pl.g = &g;
    pl.neighbours = adjacentDots;
    pl.last = std::min(last, g.Columns - 1);
    const int baseRight = L.hasHorn ? BaseRight(L, pl) : -1;
    double best = 1e30;
    int choice = 0;
    int first = L.bigHorn >= 0 ? L.bigHorn : 0, lastHorn = L.bigHorn >= 0 ? L.bigHorn : L.hasHorn;
    for (int big = first; big <= lastHorn; big++)
        for (int round = 0; round <= !adjacentDots; round++) {
            if (!PlaceCandidate(L, pl, big, round))
                continue;
            double score = Judge(L, g, pl.dots);
            if (L.hasHorn)
                score += HiddenHorn(pl, baseRight);
            if (score < best) {
                best = score;
                chosen = pl.dots;
                if (L.hasHorn)
                    choice = big;
            }
        }
    // Every head prints the same letter: the next grid takes this horn.
    if (L.hasHorn)
        Pieces.bigHorn = choice;
}
