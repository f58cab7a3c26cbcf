// Console operations on the in-memory screen: the two output paths,
// attributes, cursor placement and clearing.
#include "platform/screen.h"
#include "platform/backend.h"
#include "platform/files.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

Cell ScreenCells[ScreenRows][ScreenCols];
bool RowDirty[ScreenRows];
int CursorCol, CursorRow;
int CurrentAttr;
int CursorShape;
int StartAttr;
int PendingBeeps;
bool LineMode;
char LineOut[LineOutSize];
size_t LineOutLen;

void ResetScreen()
{
    for (int r = 0; r < ScreenRows; r++) {
        for (int c = 0; c < ScreenCols; c++)
            ScreenCells[r][c] = Cell{' ', 7};
        RowDirty[r] = true;
    }
    CursorCol = CursorRow = 1;
    CurrentAttr = StartAttr = 7;
    CursorShape = CursorNormal;
    PendingBeeps = 0;
    LineMode = false;
    LineOutLen = 0;
}

static const struct InitScreen {
    InitScreen() { ResetScreen(); }
} InitScreenOnce;

static void LineAppend(char ch)
{
    if (!LineMode)
        return;
    if (LineOutLen == LineOutSize)
        BackendPresent();
    if (LineOutLen < LineOutSize)
        LineOut[LineOutLen++] = ch;
}

// A character for the line stream: a byte that would steer the line
// console goes with the literal mark before it, the pair never split.
static void LineAppendChar(unsigned char ch)
{
    if (!LineMode)
        return;
    if (ch != '\a' && ch != '\b' && ch != '\n' && ch != '\r' && ch != LineLiteralMark) {
        LineAppend((char)ch);
        return;
    }
    if (LineOutLen + 2 > LineOutSize)
        BackendPresent();
    LineAppend((char)LineLiteralMark);
    LineAppend((char)ch);
}

static void ScrollUp()
{
    memmove(&ScreenCells[0], &ScreenCells[1], sizeof(ScreenCells[0]) * (ScreenRows - 1));
    for (int c = 0; c < ScreenCols; c++)
        ScreenCells[ScreenRows - 1][c] = Cell{' ', (unsigned char)CurrentAttr};
    for (int r = 0; r < ScreenRows; r++)
        RowDirty[r] = true;
}

static void NextRow()
{
    if (CursorRow < ScreenRows)
        CursorRow++;
    else
        ScrollUp();
}

// One byte at the cursor. keep_colour: the standard output path, which
// leaves the cell's attribute alone.
static void PutCell(unsigned char ch, bool keep_colour)
{
    Cell& cell = ScreenCells[CursorRow - 1][CursorCol - 1];
    cell.ch = ch;
    if (!keep_colour)
        cell.attr = (unsigned char)CurrentAttr;
    RowDirty[CursorRow - 1] = true;
    if (++CursorCol > ScreenCols) {
        CursorCol = 1;
        NextRow();
    }
}

void beep()
{
    PendingBeeps++;
    LineAppend('\a');
}

// literal: every byte a character cell (text as it stands).
static void Write(const char* s, bool standard_output, bool literal = false)
{
    for (; *s; s++) {
        unsigned char ch = (unsigned char)*s;
        switch (literal ? 0x20 : ch) {
        case '\n':
            if (standard_output)
                CursorCol = 1;
            NextRow();
            LineAppend('\n');
            break;
        case '\r':
            CursorCol = 1;
            LineAppend('\r');
            break;
        case '\b':
            if (CursorCol > 1)
                CursorCol--;
            LineAppend('\b');
            break;
        case '\a': beep(); break;
        default: PutCell(ch, standard_output); LineAppendChar(ch);
        }
    }
}

void TellStandardError(const char* s)
{
    BackendPresent();
    char buf[512];
    while (*s) {
        size_t n = 0;
        for (; *s && n < sizeof buf; s++) {
            unsigned char ch = (unsigned char)*s;
            buf[n++] = (ch >= 0x20 && ch < 0x7f) || ch == '\n' ? (char)ch : '?';
        }
        WriteStandardError(buf, n);
    }
}

void cputs(const char* s) { Write(s, false); }

void oputs(const char* s) { Write(s, true); }

void cputs_text(const char* s) { Write(s, false, true); }

void oputs_text(const char* s) { Write(s, true, true); }

// Formatted output on either path; the text is cut at 511 bytes, more than
// any line of the screen holds.
static int WriteFormatted(bool standard_output, const char* fmt, va_list ap)
{
    char buf[512];
    int n = vsnprintf(buf, sizeof buf, fmt, ap);
    Write(buf, standard_output);
    return n;
}

int cprintf(const char* fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    int n = WriteFormatted(false, fmt, ap);
    va_end(ap);
    return n;
}

int oprintf(const char* fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    int n = WriteFormatted(true, fmt, ap);
    va_end(ap);
    return n;
}

void gettextinfo(text_info* info)
{
    info->winleft = 1;
    info->wintop = 1;
    info->winright = ScreenCols;
    info->winbottom = ScreenRows;
    info->attribute = (unsigned char)CurrentAttr;
    info->normattr = (unsigned char)StartAttr;
    info->currmode = 3;  // 80-column colour text
    info->screenheight = ScreenRows;
    info->screenwidth = ScreenCols;
    info->curx = (unsigned char)CursorCol;
    info->cury = (unsigned char)CursorRow;
}

void gotoxy(int col, int row)
{
    if (col < 1 || col > ScreenCols || row < 1 || row > ScreenRows)
        return;
    CursorCol = col;
    CursorRow = row;
}

int wherex() { return CursorCol; }

int wherey() { return CursorRow; }

void textattr(int attr) { CurrentAttr = attr & 0xFF; }

void highvideo() { CurrentAttr |= 0x08; }

void normvideo() { CurrentAttr = StartAttr; }

void clreol()
{
    // On the line console a clear from column 1 (the prompt area being
    // emptied) starts a fresh line; a clear after text shows nothing.
    if (CursorCol == 1)
        LineAppend((char)LineFreshMark);
    for (int c = CursorCol; c <= ScreenCols; c++)
        ScreenCells[CursorRow - 1][c - 1] = Cell{' ', (unsigned char)CurrentAttr};
    RowDirty[CursorRow - 1] = true;
}

void clrscr()
{
    for (int r = 0; r < ScreenRows; r++) {
        for (int c = 0; c < ScreenCols; c++)
            ScreenCells[r][c] = Cell{' ', (unsigned char)CurrentAttr};
        RowDirty[r] = true;
    }
    CursorCol = CursorRow = 1;
}

void SetCursorShape(int shape) { CursorShape = shape; }
