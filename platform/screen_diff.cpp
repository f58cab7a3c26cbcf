// The screen diff: cells, attributes and the cursor as terminal bytes.
#include "platform/screen_diff.h"

#include "platform/cp437.h"

namespace {

// DOS colour numbers are not ANSI's: DOS 1 is blue, ANSI 1 is red.
const int DosToAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

bool Same(const Cell& a, const Cell& b) { return a.ch == b.ch && a.attr == b.attr; }

}  // namespace

void ForgetShown(ShownScreen& shown)
{
    for (int r = 0; r < ScreenRows; r++)
        for (int c = 0; c < ScreenCols; c++)
            shown.cells[r][c] = Cell{0, 0xFF};  // matches no real cell
    shown.attr = -1;
    shown.cursorShape = -1;
}

void AppendChar(const DrawCaps& caps, unsigned char ch, std::string& out)
{
    if (ch >= 0x20 && ch < 0x7f)
        out += (char)ch;
    else if (caps.utf8)
        out += Cp437Picture(ch);
    else
        out += '?';
}

void AppendAttr(const DrawCaps& caps, ShownScreen& shown, int attr, std::string& out)
{
    if (attr == shown.attr)
        return;
    int fg = attr & 15, bg = (attr >> 4) & 7;
    out += caps.sgr0;
    if (fg >= 8 && caps.colors >= 16) {
        out += caps.Param(caps.setaf, DosToAnsi[fg & 7] + 8, 0);
    } else {
        if (fg >= 8)
            out += caps.bold;
        out += caps.Param(caps.setaf, DosToAnsi[fg & 7], 0);
    }
    out += caps.Param(caps.setab, DosToAnsi[bg], 0);
    shown.attr = attr;
}

void DiffScreen(const DrawCaps& caps, ShownScreen& shown, const Cell (&want)[ScreenRows][ScreenCols],
                const bool (&dirty)[ScreenRows], int col, int row, int shape, int beeps,
                std::string& out)
{
    bool changed = false;
    for (int r = 0; r < ScreenRows; r++) {
        if (!dirty[r])
            continue;
        int c = 0;
        while (c < ScreenCols) {
            if (Same(want[r][c], shown.cells[r][c])) {
                c++;
                continue;
            }
            if (!changed && shown.cursorShape != _NOCURSOR) {
                out += caps.civis;  // no cursor jumping about while drawing
                shown.cursorShape = -1;
            }
            changed = true;
            out += caps.Param(caps.cup, r, c);
            // The terminal may wrap or scroll after the last cell of the
            // bottom row; writing it is still safe with cup after it.
            while (c < ScreenCols && !Same(want[r][c], shown.cells[r][c])) {
                AppendAttr(caps, shown, want[r][c].attr, out);
                AppendChar(caps, want[r][c].ch, out);
                shown.cells[r][c] = want[r][c];
                c++;
            }
        }
    }
    for (; beeps > 0; beeps--)
        out += caps.bel;
    if (changed || shape != shown.cursorShape) {
        out += caps.Param(caps.cup, row - 1, col - 1);
        out += shape == _NOCURSOR ? caps.civis : caps.cnorm;
        shown.cursorShape = shape;
    }
}
