// The screen diff: cells, attributes and the cursor as terminal bytes.
#include "platform/screen_diff.h"

#include "platform/cp437.h"

namespace {

// DOS colour numbers are not ANSI's: DOS 1 is blue, ANSI 1 is red.
const int DosToAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
// How light each DOS colour looks, for a terminal without colours.
const int DosLightness[16] = {0, 1, 4, 5, 2, 3, 4, 7, 3, 4, 7, 8, 5, 6, 9, 10};

bool Same(const Cell& a, const Cell& b) { return a.ch == b.ch && a.attr == b.attr; }

// The terminal row (0-based) that shows screen row r.
int TermRow(const ShownScreen& shown, int r)
{
    return shown.hiddenRow >= 0 && r > shown.hiddenRow ? r - 1 : r;
}

}  // namespace

void AppendCap(const DrawCaps& caps, const std::string& cap, std::string& out)
{
    out += caps.Padded ? caps.Padded(cap) : cap;
}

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
    AppendCap(caps, caps.sgr0, out);
    if (caps.mono) {
        // Dark text on a light ground (the highlight) is reverse video.
        if (DosLightness[bg] > DosLightness[fg])
            AppendCap(caps, caps.rev, out);
    } else {
        if (fg >= 8 && caps.colors >= 16) {
            AppendCap(caps, caps.Param(caps.setaf, DosToAnsi[fg & 7] + 8, 0), out);
        } else {
            if (fg >= 8)
                AppendCap(caps, caps.bold, out);
            AppendCap(caps, caps.Param(caps.setaf, DosToAnsi[fg & 7], 0), out);
        }
        AppendCap(caps, caps.Param(caps.setab, DosToAnsi[bg], 0), out);
    }
    shown.attr = attr;
}

void DiffScreen(const DrawCaps& caps, ShownScreen& shown,
                const Cell (&want)[ScreenRows][ScreenCols], const bool (&dirty)[ScreenRows],
                int col, int row, int shape, int beeps, std::string& out)
{
    bool changed = false;
    for (int r = 0; r < ScreenRows; r++) {
        if (!dirty[r] || r == shown.hiddenRow)
            continue;
        int c = 0;
        while (c < ScreenCols) {
            if (Same(want[r][c], shown.cells[r][c])) {
                c++;
                continue;
            }
            if (!changed && shown.cursorShape != CursorHidden) {
                AppendCap(caps, caps.civis, out);  // no cursor jumping about while drawing
                shown.cursorShape = -1;
            }
            changed = true;
            AppendCap(caps, caps.Param(caps.cup, TermRow(shown, r), c), out);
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
        AppendCap(caps, caps.bel, out);
    if (changed || shape != shown.cursorShape) {
        AppendCap(caps, caps.Param(caps.cup, TermRow(shown, row - 1), col - 1), out);
        AppendCap(caps, shape == CursorHidden ? caps.civis : caps.cnorm, out);
        shown.cursorShape = shape;
    }
}
