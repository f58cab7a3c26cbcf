// Raster pages as ESC/P bit images: the black dots of a page, row by row,
// gathered into bands as high as the head and sent pass by pass, with the
// paper moved by ESC J in the head's own units.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// One resolution of a head and the bit-image command that prints it.
struct HeadMode {
    int XDpi, YDpi;
    int Pins;            // dots in one column: 8 or 24
    int PinRows;         // raster rows between two neighbouring pins
    int FeedUnits;       // ESC J steps per inch: 216 (9 pins) or 180 (24)
    int UnitsPerRow;     // ESC J steps per raster row
    uint8_t Command;     // 'Z', 'L' (n1 n2 follow) or '*' (m n1 n2 follow)
    uint8_t StarMode;    // m of ESC * m
    bool NeighbourRule;  // no pin may fire in two neighbouring columns of a pass
};

// The head's modes: 9 pins 240 x 216 and 120 x 72, 24 pins 360 x 180 and
// 180 x 180; null for any other resolution or head.
const HeadMode* FindHeadMode(int pins, int xdpi, int ydpi);

// Where the bytes of a page go; false when they could not be sent, which
// ends the page.
typedef bool (*BitImageWriteFn)(const uint8_t* data, size_t n, void* user);

// A page in the making. Rows come in order from the top; a band is sent when
// its last row is there, blank bands only move the paper.
struct BitImagePage {
    const HeadMode* Mode;
    unsigned Width;         // raster columns (pixels)
    unsigned Rows;          // raster rows of the page
    long long LengthUnits;  // the sheet, in ESC J steps
    BitImageWriteFn Write;
    void* User;

    unsigned BandRows;          // Pins * PinRows
    unsigned BandTop;           // first row of the band being gathered
    std::vector<uint8_t> Band;  // BandRows rows of Width bits, packed
    bool BandInked;
    long long HeadAt;           // the paper moved since the sheet's top, in steps
    unsigned long long Passes;  // bit-image commands sent (for the log)
    bool Failed;
    std::vector<uint8_t> Out;  // the commands not yet handed to Write
};

// Starts a page; false when the mode or sizes cannot be printed (a width
// past the command's column count).
bool BitImageBegin(BitImagePage& page, const HeadMode* mode, unsigned width, unsigned rows,
                   long long lengthUnits, BitImageWriteFn write, void* user);
// Row y (0 at the top) of the page: Width bits, bit 7 of the first byte the
// leftmost column, 1 a black dot. Rows past the page or the sheet are left
// out.
void BitImageRow(BitImagePage& page, unsigned y, const uint8_t* bits);
// Ends the page: the band gathered so far is printed unless stop is set, and
// the paper is fed to the top of the next sheet. False when a write failed.
bool BitImageEnd(BitImagePage& page, bool stop);

// The length of sheet number `sheet` (0 the first) of a job on paper
// `length100mm` long (hundredths of a millimetre) in steps of `units` per
// inch: each sheet ends at the nearest step to its true place, so that the
// paper never drifts however many sheets are printed.
long long SheetUnits(int length100mm, int units, unsigned sheet);
