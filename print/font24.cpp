// The 24-pin glyph store PFont24: read from the font's companion file, or
// drawn from the 9-pin glyphs of the .prf when there is none.
#include "print/print.h"
#include "settings/settings.h"
#include "platform/files.h"

#include <cstring>

uint8_t PFont24[256][Columns24][ColumnBytes24];
int16_t CompanionMissing;

namespace {

// ESC * 40 cannot fire a pin in two neighbouring columns. Each run of
// neighbouring dots of one row keeps every other dot; the last column of a
// character at each pitch stays empty, as in a made companion, so that any
// glyph may stand before any other. A run that reaches such a column keeps
// the dots that miss it.
void ThinRow(int g, int r, uint64_t lastColumns)
{
    const uint8_t bit = (uint8_t)(0x80 >> (r % 8));
    uint64_t row = 0, kept = 0;
    for (int c = 0; c < Columns24; c++)
        if (PFont24[g][c][r / 8] & bit)
            row |= 1ull << c;
    for (int c = 0; c < Columns24;) {
        if (!(row >> c & 1)) {
            c++;
            continue;
        }
        uint64_t first = 0, second = 0;  // the run's dots from its first, from its second
        for (int k = 0; c < Columns24 && (row >> c & 1); c++, k++)
            (k % 2 ? second : first) |= 1ull << c;
        kept |= (first & lastColumns) && second ? second : first;
    }
    kept &= ~lastColumns;
    for (int c = 0; c < Columns24; c++)
        if (!(kept >> c & 1))
            PFont24[g][c][r / 8] &= (uint8_t)~bit;
}

}  // namespace

void ResampleFont24()
{
    // Reach of a 9-pin dot: a little inside its 1/144 inch radius across
    // (1/240-inch columns), the whole radius down (1/216-inch rows), so that
    // a column of dots 1/72 inch apart stays unbroken. Each inked dot marks
    // the 24-pin cells it reaches: a glyph's few dots, not its every cell,
    // are visited.
    const double rx = 0.8 * 240.0 / 144.0, ry = 216.0 / 144.0;
    memset(PFont24, 0, sizeof PFont24);
    for (int g = 0; g < 256; g++) {
        for (int c9 = 0; c9 < 24; c9++) {
            for (int p = 0; p < 2; p++) {
                uint16_t w = PFont[g][p][c9];
                for (int k = 0; w && k < 16; k++) {
                    if (!(w & (0x8000u >> k)))
                        continue;
                    int row9 = 3 * k + p;
                    // 1/240 inch to 1/360, 1/216 to 1/180; one cell more on
                    // each side than the reach, the distance decides.
                    int c0 = (int)((c9 - rx) * 1.5) - 1, c1 = (int)((c9 + rx) * 1.5) + 1;
                    int r0 = (int)((row9 - ry) / 1.2) - 1, r1 = (int)((row9 + ry) / 1.2) + 1;
                    for (int c = c0 < 0 ? 0 : c0; c <= c1 && c < Columns24; c++) {
                        double x = c / 1.5;
                        for (int r = r0 < 0 ? 0 : r0; r <= r1 && r < Rows24; r++) {
                            double y = r * 1.2;
                            double dx = (x - c9) / rx, dy = (y - row9) / ry;
                            if (dx * dx + dy * dy <= 1.0)
                                PFont24[g][c][r / 8] |= (uint8_t)(0x80 >> (r % 8));
                        }
                    }
                }
            }
        }
    }
    uint64_t lastColumns = 0;
    for (uint8_t columns9 : Pitch.Value)
        lastColumns |= 1ull << (CharColumns24(columns9) - 1);
    for (int g = 0; g < 256; g++)
        for (int r = 0; r < Rows24; r++)
            ThinRow(g, r, lastColumns);
}

int ReadCompanion(FILE* f)
{
    static unsigned char raw[CompanionBytes + 1];
    size_t got = ReadFully(f, raw, sizeof raw);
    // Exactly one header and 256 whole records: anything else is not a
    // companion of this format, and half a font would print wrong glyphs.
    if (got != CompanionBytes || memcmp(raw, CompanionHeader, CompanionHeaderBytes) != 0)
        return 0;
    memcpy(PFont24, raw + CompanionHeaderBytes, sizeof PFont24);
    return 1;
}
