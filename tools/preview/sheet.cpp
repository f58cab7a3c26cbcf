// The page buffers of the preview: round dots and text boxes stamped into
// the sheet being printed and the one after it, which a line printed across
// the perforation reaches.
#include "tools/preview/preview.h"

#include <algorithm>
#include <cmath>

namespace {

// Sub-pixel positions of a dot centre per pixel and axis, and samples per
// pixel and axis when the stamps are worked out.
const int Phases = 8;
const int Samples = 8;

// A printed dot is about 1/72 inch across on 9 pins, 0.2 mm on 24.
double DotDiameter(const Preview& pv)
{
    return pv.opt.head == 24 ? pv.opt.dpi / 127.0 : pv.opt.dpi / 72.0;
}

// Half a 9-pin dot: from the head's position to the centre of its dot.
double DotOffset(const Preview& pv) { return pv.opt.dpi / 72.0 / 2.0; }

// Pixel position of a paper row on sheet s, as a real number.
double RowOnSheet(const Preview& pv, long long y, long long s)
{
    const long long len = (long long)pv.opt.paperLengthVMI * (PreviewUnitsY / 216);
    return (double)(y - s * len) * pv.opt.dpi / PreviewUnitsY;
}

double ColumnPixel(const Preview& pv, long long x)
{
    return (double)x * pv.opt.dpi / PreviewUnitsX;
}

// How far below the paper position the head's dots and text boxes reach,
// in 1/216 inch, with room to spare: only these top rows of the next sheet
// are held, so that a sheet of 1200 dpi is held once, not twice.
const int HeadReachVMI = 72;

// The buffer of sheet s when it is the current or the next one, allocated
// on first use, and *rows, how many rows it holds; null for any other sheet.
std::vector<uint8_t>* SheetBuffer(Preview& pv, long long s, bool** inked, int* rows)
{
    std::vector<uint8_t>* buf;
    if (s == pv.sheetIndex) {
        buf = &pv.current;
        *inked = &pv.currentInked;
        *rows = pv.height;
    } else if (s == pv.sheetIndex + 1) {
        buf = &pv.next;
        *inked = &pv.nextInked;
        *rows = pv.nextRows;
    } else {
        return nullptr;
    }
    if (buf->empty())
        buf->assign((size_t)pv.width * (size_t)*rows, 0);
    return buf;
}

void StampOnSheet(Preview& pv, long long s, double cx, double cy)
{
    const int r = pv.stampRadius;
    int ix = (int)std::floor(cx);
    int iy = (int)std::floor(cy);
    if (ix + r < 0 || ix - r >= pv.width || iy + r < 0 || iy - r >= pv.height)
        return;
    bool* inked;
    int rows;
    std::vector<uint8_t>* buf = SheetBuffer(pv, s, &inked, &rows);
    if (!buf)
        return;
    int qx = std::min(Phases - 1, std::max(0, (int)((cx - ix) * Phases)));
    int qy = std::min(Phases - 1, std::max(0, (int)((cy - iy) * Phases)));
    const int n = pv.stampSize;
    const uint8_t* stamp = &pv.stamps[(size_t)(qy * Phases + qx) * n * n];
    for (int dy = -r; dy <= r; dy++) {
        int py = iy + dy;
        if (py < 0 || py >= rows)
            continue;
        uint8_t* row = buf->data() + (size_t)py * pv.width;
        const uint8_t* srow = stamp + (size_t)(dy + r) * n;
        for (int dx = -r; dx <= r; dx++) {
            int px = ix + dx;
            if (px < 0 || px >= pv.width)
                continue;
            uint8_t v = srow[dx + r];
            if (v > row[px]) {
                row[px] = v;
                *inked = true;
            }
        }
    }
}

// Fills pixels [x0, x1) x [y0, y1) of sheet s with at least `ink`.
void FillOnSheet(Preview& pv, long long s, int x0, int y0, int x1, int y1, uint8_t ink)
{
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, pv.width);
    y1 = std::min(y1, pv.height);
    if (x0 >= x1 || y0 >= y1)
        return;
    bool* inked;
    int rows;
    std::vector<uint8_t>* buf = SheetBuffer(pv, s, &inked, &rows);
    if (!buf)
        return;
    y1 = std::min(y1, rows);
    for (int y = y0; y < y1; y++) {
        uint8_t* row = buf->data() + (size_t)y * pv.width;
        for (int x = x0; x < x1; x++)
            row[x] = std::max(row[x], ink);
    }
    *inked = true;
}

// Clamps a real pixel position into int range before it is clipped.
int PixelInt(double v)
{
    if (v < -1e6)
        return -1000000;
    if (v > 1e6)
        return 1000000;
    return (int)std::floor(v);
}

}  // namespace

bool SheetSetup(Preview& pv)
{
    const PreviewOptions& o = pv.opt;
    long long w = std::llround(o.paperWidthInches * o.dpi);
    long long h = std::llround(o.paperLengthVMI * (double)o.dpi / 216.0);
    if (w < 1 || h < 1 || w * h > PreviewMaxSheetPixels)
        return false;
    pv.width = (int)w;
    pv.height = (int)h;

    // One stamp per sub-pixel phase of the centre: the part of each pixel
    // that the round dot covers, as ink.
    const double d = DotDiameter(pv);
    const double r2 = d * d / 4.0;
    pv.stampRadius = (int)std::ceil(d / 2.0) + 1;
    pv.stampSize = 2 * pv.stampRadius + 1;
    const int n = pv.stampSize;
    pv.stamps.assign((size_t)Phases * Phases * n * n, 0);
    for (int qy = 0; qy < Phases; qy++) {
        for (int qx = 0; qx < Phases; qx++) {
            double cx = (qx + 0.5) / Phases;
            double cy = (qy + 0.5) / Phases;
            uint8_t* stamp = &pv.stamps[(size_t)(qy * Phases + qx) * n * n];
            for (int dy = -pv.stampRadius; dy <= pv.stampRadius; dy++) {
                for (int dx = -pv.stampRadius; dx <= pv.stampRadius; dx++) {
                    int hits = 0;
                    for (int j = 0; j < Samples; j++) {
                        for (int i = 0; i < Samples; i++) {
                            double sx = dx + (i + 0.5) / Samples - cx;
                            double sy = dy + (j + 0.5) / Samples - cy;
                            if (sx * sx + sy * sy <= r2)
                                hits++;
                        }
                    }
                    stamp[(size_t)(dy + pv.stampRadius) * n + dx + pv.stampRadius] =
                        (uint8_t)((hits * 255 + Samples * Samples / 2) / (Samples * Samples));
                }
            }
        }
    }
    long long reach = std::llround(HeadReachVMI * (double)o.dpi / 216.0) + 2 * pv.stampRadius + 2;
    pv.nextRows = (int)std::min<long long>(reach, h);
    return true;
}

void SheetDot(Preview& pv, long long x, long long y)
{
    const double d = DotDiameter(pv), o = DotOffset(pv);
    double cx = ColumnPixel(pv, x) + o;
    if (cx - d / 2.0 >= pv.width)
        return;  // beyond the right edge of the paper
    for (long long s = pv.sheetIndex; s <= pv.sheetIndex + 1; s++)
        StampOnSheet(pv, s, cx, RowOnSheet(pv, y, s) + o);
}

void SheetTextBox(Preview& pv, long long x, long long y)
{
    // The cell of a text character: 21 of its 24 columns and the 24 rows of
    // the nine pins, outlined in grey so that it is told apart from dots.
    const uint8_t grey = 160;
    const int t = std::max(1, (int)std::lround(pv.opt.dpi / 144.0));
    int x0 = PixelInt(ColumnPixel(pv, x));
    int x1 = PixelInt(ColumnPixel(pv, x + 21 * PreviewUnitsX / 240));
    if (x0 >= pv.width)
        return;
    for (long long s = pv.sheetIndex; s <= pv.sheetIndex + 1; s++) {
        int y0 = PixelInt(RowOnSheet(pv, y, s));
        int y1 = PixelInt(RowOnSheet(pv, y + 24 * PreviewUnitsY / 216, s));
        FillOnSheet(pv, s, x0, y0, x1, y0 + t, grey);
        FillOnSheet(pv, s, x0, y1 - t, x1, y1, grey);
        FillOnSheet(pv, s, x0, y0, x0 + t, y1, grey);
        FillOnSheet(pv, s, x1 - t, y0, x1, y1, grey);
    }
}

void SheetFinish(Preview& pv)
{
    if (pv.opt.draw && !pv.failed) {
        if (pv.current.empty())
            pv.current.assign((size_t)pv.width * (size_t)pv.height, 0);
        PreviewSheet sheet;
        sheet.number = pv.sheetsOut + 1;
        sheet.width = pv.width;
        sheet.height = pv.height;
        sheet.ink = pv.current.data();
        sheet.inked = pv.currentInked;
        if (pv.sheetFn && !pv.sheetFn(sheet, pv.user))
            pv.failed = true;
    }
    pv.sheetsOut++;
    pv.sheetIndex++;
    // The top rows of the next sheet become the top of the new current
    // one; a sheet without ink holds no buffer.
    if (pv.nextInked) {
        if (pv.current.empty())
            pv.current.assign((size_t)pv.width * (size_t)pv.height, 0);
        else
            std::fill(pv.current.begin(), pv.current.end(), 0);
        std::copy(pv.next.begin(), pv.next.end(), pv.current.begin());
    } else {
        std::vector<uint8_t>().swap(pv.current);
    }
    std::vector<uint8_t>().swap(pv.next);
    pv.currentInked = pv.nextInked;
    pv.nextInked = false;
}
