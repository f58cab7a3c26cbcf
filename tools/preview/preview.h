// The preview's printer model: feeds KOPRAX's printer byte stream through a
// 9-pin or a 24-pin head and hands out each finished sheet of continuous
// paper as ink.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// One finished sheet: width x height pixels, row by row, each the amount of
// ink from 0 (white paper) to 255 (full black); ink null: a blank sheet.
struct PreviewSheet {
    int number;  // 1, 2, ... in paper order
    int width;
    int height;
    const uint8_t* ink;
    bool inked;  // some dot or text box fell on it
};

// Takes a finished sheet (writes it out); false when it could not, which
// stops the preview.
typedef bool (*PreviewSheetFn)(const PreviewSheet& sheet, void* user);

struct PreviewOptions {
    int paperLengthVMI = 2376;  // sheet length in 1/216 inch
    double paperWidthInches = 8.5;
    int dpi = 144;
    bool asSent = false;  // draw every bit, also those the head drops
    bool draw = true;     // false: interpret and count only
    int head = 9;         // 9 or 24: the printer's units and modes
};

// Limits that PreviewBegin accepts.
const int PreviewMinLengthVMI = 72;
const int PreviewMaxLengthVMI = 21600;
const int PreviewMinDpi = 36;
const int PreviewMaxDpi = 1200;
// The largest sheet held: 8.5 x 14 inches (legal, and the longest paper
// KOPRAX itself sets) at the highest resolution, one byte a pixel.
const long long PreviewMaxSheetPixels = 1200LL * 85 / 10 * 1200 * 14;

// Interpreter state; fill it with PreviewBegin, never by hand.
struct Preview {
    PreviewOptions opt;
    PreviewSheetFn sheetFn;
    void* user;

    // the parser
    int state;
    uint8_t command;
    uint8_t args[4];
    int argCount;
    int argsWanted;
    long remaining;  // column bytes of an image run, or bytes to skip

    // the head: in 1/720 inch from the left edge, and paper in 1/1080 inch
    // from the top of the first sheet (units that both heads' steps fill)
    long long headX;
    long long paperPos;
    uint8_t lastFired[3];  // pins that fired in the previous column of the run
    bool neighbourLimit;   // the run's density cannot fire a pin in two neighbouring columns
    int columnStep;        // headX per column of the image run
    uint8_t column[3];     // the bytes of a 24-dot column gathered so far
    int columnBytes;

    // the sheets: `current` (index sheetIndex) and the top rows of the one
    // after it, which the lowest dots of a line near the perforation reach
    long long sheetIndex;
    int width;
    int height;
    int nextRows;  // rows of `next`: the reach of the head and a dot
    std::vector<uint8_t> current;
    std::vector<uint8_t> next;
    bool currentInked;
    bool nextInked;

    // precomputed dot stamps, one per sub-pixel phase
    int stampSize;
    int stampRadius;
    std::vector<uint8_t> stamps;

    // what happened
    unsigned long long droppedDots;
    unsigned long long skipped;    // bytes and commands that are not drawn
    unsigned long long textBoxes;  // text characters drawn as boxes
    bool truncated;                // the stream ended inside a command
    bool failed;                   // a sheet could not be written
    int sheetsOut;
};

// Starts a preview; false (and nothing set up) when an option is out of the
// limits above or a sheet would be too large to hold.
bool PreviewBegin(Preview& pv, const PreviewOptions& opt, PreviewSheetFn fn, void* user);
// Interprets the next bytes of the stream; may hand out finished sheets.
void PreviewFeed(Preview& pv, const uint8_t* data, size_t len);
// Ends the stream and hands out the sheets still open. False when a sheet
// could not be written.
bool PreviewEnd(Preview& pv);

// ---- the page buffer side (sheet.cpp), used by the interpreter ----
// Sets up the sheet size and dot stamps for pv.opt; false when too large.
bool SheetSetup(Preview& pv);
// Units of the head's position: 1/720 inch across, 1/1080 inch down.
const int PreviewUnitsX = 720;
const int PreviewUnitsY = 1080;
// A dot of the head at x, y: its centre where that of a 9-pin dot (1/72
// inch across) whose top-left corner lies there would be.
void SheetDot(Preview& pv, long long x, long long y);
// The outline of a text character cell at x, y.
void SheetTextBox(Preview& pv, long long x, long long y);
// Hands out the current sheet and makes the next one current.
void SheetFinish(Preview& pv);
