// The screen as data, shared by the console operations and the backends:
// cells, dirty rows, the cursor, and the line stream of the line console.
#pragma once

#include <cstddef>

#include "platform/platform.h"

struct Cell {
    unsigned char ch;
    unsigned char attr;
};

extern Cell ScreenCells[ScreenRows][ScreenCols];
extern bool RowDirty[ScreenRows];
extern int CursorCol, CursorRow;  // 1-based
extern int CurrentAttr;
extern int CursorShape;   // CursorHidden or CursorNormal
extern int StartAttr;     // attribute found at start (normvideo)
extern int PendingBeeps;  // BELs not yet shown

// Line console: in auto-print mode, and whenever standard output is not a
// terminal, texts are also kept in call order for the backend to write.
extern bool LineMode;
enum { LineOutSize = 8192 };
extern char LineOut[LineOutSize];
extern size_t LineOutLen;
// Marks a "fresh line" request (ErasePrompt) inside LineOut.
enum { LineFreshMark = 0 };
// In LineOut, the byte after this mark is a character whatever its value
// (a BEL or CR inside a file name); the mark byte itself travels so too.
enum { LineLiteralMark = 1 };

// Screen back to a blank 80x25 in attribute 7, cursor 1,1, line stream empty.
void ResetScreen();
