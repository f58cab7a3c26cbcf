// Raster pages as ESC/P bit images. A band is as high as the head's pins
// reach; where the raster has more rows between two pins than one, the band
// is printed in that many passes, the paper moved one row between them. At
// 240 columns per inch on 9 pins and 360 on 24 a pin cannot fire in two
// neighbouring columns, so each pass whose dots would need that is split in
// two: the first takes every dot whose left neighbour it has not taken, the
// second the rest, which never neighbour each other.
#include "app/printer_app/bit_image.h"

#include <algorithm>
#include <cstring>

namespace {

const HeadMode Modes[] = {
    // ESC Z: 240 columns per inch, 8 pins 1/72 inch apart
    {240, 216, 8, 3, 216, 1, 'Z', 0, true},
    // ESC L: 120 columns per inch, every dot
    {120, 72, 8, 1, 216, 3, 'L', 0, false},
    // ESC * 40: 360 columns per inch, 24 pins 1/180 inch apart
    {360, 180, 24, 1, 180, 1, '*', 40, true},
    // ESC * 39: 180 columns per inch, every dot
    {180, 180, 24, 1, 180, 1, '*', 39, false},
};

// The most columns a bit-image command announces (n1 + 256 n2).
const unsigned MaxColumns = 65535;


// ESC J n in steps of at most 255, to bring the paper to `to`.
void FeedTo(BitImagePage& p, long long to)
{
    std::vector<uint8_t>& Out = p.Out;
    long long n = to - p.HeadAt;
    while (n > 0) {
        uint8_t step = (uint8_t)(n > 255 ? 255 : n);
        Out.push_back(0x1B);  // ESC J step
        Out.push_back('J');
        Out.push_back(step);
        n -= step;
        p.HeadAt += step;
    }
}

void Send(BitImagePage& p)
{
    std::vector<uint8_t>& Out = p.Out;
    if (!Out.empty() && !p.Failed && !p.Write(Out.data(), Out.size(), p.User))
        p.Failed = true;
    Out.clear();
}

bool RowBit(const BitImagePage& p, unsigned row, unsigned x)
{
    const size_t stride = (p.Width + 7) / 8;
    return p.Band[row * stride + x / 8] & (0x80 >> (x % 8));
}

// The column bytes of one pass of the band: pins at rows first, first +
// PinRows, ...; rows below the sheet's end stay blank.
void PassColumns(const BitImagePage& p, unsigned first, std::vector<uint8_t>& cols)
{
    const HeadMode& m = *p.Mode;
    const unsigned bytes = (unsigned)m.Pins / 8;
    cols.assign((size_t)p.Width * bytes, 0);
    for (int pin = 0; pin < m.Pins; pin++) {
        unsigned row = first + (unsigned)(pin * m.PinRows);
        long long at = (long long)(p.BandTop + row) * m.UnitsPerRow;
        if (row >= p.BandRows || p.BandTop + row >= p.Rows || at >= p.LengthUnits)
            break;
        const uint8_t bit = (uint8_t)(0x80 >> (pin % 8));
        for (unsigned x = 0; x < p.Width; x++)
            if (RowBit(p, row, x))
                cols[(size_t)x * bytes + (unsigned)pin / 8] |= bit;
    }
}

// One bit-image command of the columns, from the left edge to the last
// column with a dot; nothing when there is none.
void SendPass(BitImagePage& p, long long at, const std::vector<uint8_t>& cols)
{
    const HeadMode& m = *p.Mode;
    const unsigned bytes = (unsigned)m.Pins / 8;
    size_t n = cols.size() / bytes;
    while (n > 0) {
        bool any = false;
        for (unsigned b = 0; b < bytes; b++)
            any = any || cols[(n - 1) * bytes + b];
        if (any)
            break;
        n--;
    }
    if (n == 0)
        return;
    FeedTo(p, at);
    std::vector<uint8_t>& Out = p.Out;
    Out.push_back(0x1B);
    Out.push_back(m.Command);
    if (m.Command == '*')
        Out.push_back(m.StarMode);      // ESC * m n1 n2
    Out.push_back((uint8_t)(n % 256));  // ESC Z / ESC L n1 n2: n1 + 256 n2 columns
    Out.push_back((uint8_t)(n / 256));
    Out.insert(Out.end(), cols.begin(), cols.begin() + (long)(n * bytes));
    Out.push_back(0x0D);  // CR: the head back to the left
    p.Passes++;
    Send(p);
}

// The dots of a pass as the head can print them: `first` takes a dot unless
// it took the same pin's dot in the column before; `second` the rest.
void SplitNeighbours(const std::vector<uint8_t>& cols, unsigned bytes, std::vector<uint8_t>& first,
                     std::vector<uint8_t>& second)
{
    first.assign(cols.size(), 0);
    second.assign(cols.size(), 0);
    for (size_t i = 0; i < cols.size(); i++) {
        uint8_t before = i >= bytes ? first[i - bytes] : 0;
        first[i] = (uint8_t)(cols[i] & ~before);
        second[i] = (uint8_t)(cols[i] & ~first[i]);
    }
}

void PrintBand(BitImagePage& p)
{
    const HeadMode& m = *p.Mode;
    const unsigned bytes = (unsigned)m.Pins / 8;
    std::vector<uint8_t> cols, first, second;
    for (int k = 0; k < m.PinRows && !p.Failed; k++) {
        long long at = (long long)(p.BandTop + (unsigned)k) * m.UnitsPerRow;
        if (p.BandTop + (unsigned)k >= p.Rows || at >= p.LengthUnits)
            break;
        PassColumns(p, (unsigned)k, cols);
        if (!m.NeighbourRule) {
            SendPass(p, at, cols);
            continue;
        }
        SplitNeighbours(cols, bytes, first, second);
        SendPass(p, at, first);
        SendPass(p, at, second);
    }
}

void StartBand(BitImagePage& p, unsigned top)
{
    p.BandTop = top;
    std::fill(p.Band.begin(), p.Band.end(), 0);
    p.BandInked = false;
}

}  // namespace

const HeadMode* FindHeadMode(int pins, int xdpi, int ydpi)
{
    for (const HeadMode& m : Modes) {
        bool head = pins == 9 ? m.Pins == 8 : pins == 24 && m.Pins == 24;
        if (head && m.XDpi == xdpi && m.YDpi == ydpi)
            return &m;
    }
    return nullptr;
}

long long SheetUnits(int length100mm, int units, unsigned sheet)
{
    // The sheet's end and its top, each rounded to the nearest step.
    auto at = [&](unsigned long long k) {
        return (long long)((k * (unsigned long long)length100mm * (unsigned)units + 1270) / 2540);
    };
    return at(sheet + 1ULL) - at(sheet);
}

bool BitImageBegin(BitImagePage& page, const HeadMode* mode, unsigned width, unsigned rows,
                   long long lengthUnits, BitImageWriteFn write, void* user)
{
    if (!mode || width == 0 || width > MaxColumns || lengthUnits <= 0 || !write)
        return false;
    page.Mode = mode;
    page.Width = width;
    page.Rows = rows;
    page.LengthUnits = lengthUnits;
    page.Write = write;
    page.User = user;
    page.BandRows = (unsigned)(mode->Pins * mode->PinRows);
    page.Band.assign((size_t)page.BandRows * ((width + 7) / 8), 0);
    page.HeadAt = 0;
    page.Passes = 0;
    page.Failed = false;
    page.Out.clear();
    StartBand(page, 0);
    return true;
}

void BitImageRow(BitImagePage& p, unsigned y, const uint8_t* bits)
{
    if (p.Failed || y >= p.Rows || (long long)y * p.Mode->UnitsPerRow >= p.LengthUnits)
        return;
    if (y < p.BandTop)
        return;  // rows come in order; one from before is not printed twice
    while (y >= p.BandTop + p.BandRows) {
        if (p.BandInked)
            PrintBand(p);
        StartBand(p, p.BandTop + p.BandRows);
    }
    const size_t stride = (p.Width + 7) / 8;
    uint8_t* row = &p.Band[(y - p.BandTop) * stride];
    memcpy(row, bits, stride);
    if (p.Width % 8)
        row[stride - 1] &= (uint8_t)(0xFF << (8 - p.Width % 8));  // bits past the width
    for (size_t i = 0; i < stride && !p.BandInked; i++)
        p.BandInked = row[i] != 0;
}

bool BitImageEnd(BitImagePage& p, bool stop)
{
    if (!stop && p.BandInked && !p.Failed)
        PrintBand(p);
    FeedTo(p, p.LengthUnits);
    Send(p);
    return !p.Failed;
}
