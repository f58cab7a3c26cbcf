// The arrow editors: left offset, top and bottom margin and page-number
// position, moved by arrow keys with their figures shown live.
#include "menu/menu.h"
#include "platform/platform.h"
#include "settings/settings.h"

namespace {

void MoveHighlightTo(int16_t item)
{
    NormalMenu(Index);
    Index = item;
    HiLiteSelection(Index);
}

const char* const LRHelp = " Use L/R arrow keys to change.  <Enter> to accept new value. ";
const char* const UDHelp = " Use U/D arrow keys to change.  <Enter> to accept new value. ";

void ShowHelpAndLabel(const char* help, const char* label)
{
    gotoxy(1, 25);
    clreol();
    oputs(help);
    gotoxy(1, 24);
    clreol();
    oputs(label);
}

// Reads keys until Enter or Esc. An extended key's scan code goes to
// Adjust with the editor's upper limit; it answers 0 when the editor has no
// use for the key (a beep). Show writes the live figures before every key.
// Returns 0 on Esc.
int ArrowLoop(void (*Show)(), int (*Adjust)(int scan, int16_t max), int16_t max)
{
    _setcursortype(_NORMALCURSOR);
    int kept = 1;
    for (;;) {
        Show();
        int ch = getch();
        if (ch == 0) {
            if (!Adjust(getch(), max))
                beep();
        } else if (ch == 13) {
            break;
        } else if (ch == 27) {
            kept = 0;
            break;
        } else {
            beep();
        }
    }
    _setcursortype(_NOCURSOR);
    return kept;
}

// A margin's largest value. A negative room (the other margin already
// fills the sheet) gives 0, so Up can never make the margin negative.
int16_t MarginMax(int16_t other)
{
    int16_t max = (int16_t)(PaperLengthVMI() - other);
    return max < 0 ? 0 : max;
}

int16_t MarginDown(int16_t m) { return m < 10 ? 0 : (int16_t)(m - 10); }

int16_t MarginUp(int16_t m, int16_t max) { return m > max - 10 ? max : (int16_t)(m + 10); }

void ShowLeftOffset()
{
    double inches = PicaToInches(LeftOffset);
    gotoxy(30, 24);
    oprintf("%1.1f cm (%1.1f\")    ", InchesToCm(inches), inches);
}

int AdjustLeftOffset(int scan, int16_t max)
{
    if (scan == KeyLeft) {
        if (LeftOffset > 0)
            LeftOffset--;
    } else if (scan == KeyRight) {
        if (LeftOffset < max)
            LeftOffset++;
    } else {
        return 0;
    }
    return 1;
}

void ShowMargin(int col, int16_t m)
{
    double inches = VMIToInches(m);
    gotoxy(col, 24);
    oprintf("%1.1f cm (%1.2f\") --> Text = %d lines   ", InchesToCm(inches), inches,
            TextLinesPerPage());
}

void ShowTopMargin() { ShowMargin(24, TopMargin); }

void ShowBottomMargin() { ShowMargin(27, BottomMargin); }

int AdjustTopMargin(int scan, int16_t max)
{
    if (scan == KeyDown)
        TopMargin = MarginDown(TopMargin);
    else if (scan == KeyUp)
        TopMargin = MarginUp(TopMargin, max);
    else
        return 0;
    return 1;
}

int AdjustBottomMargin(int scan, int16_t max)
{
    if (scan == KeyDown)
        BottomMargin = MarginDown(BottomMargin);
    else if (scan == KeyUp)
        BottomMargin = MarginUp(BottomMargin, max);
    else
        return 0;
    return 1;
}

void ShowPageNumColumn()
{
    double inches = PicaToInches(PageNumColumn);
    gotoxy(34, 24);
    oprintf("%1.1f cm (%1.1f\")  from left margin   ", InchesToCm(inches), inches);
}

int AdjustPageNumColumn(int scan, int16_t max)
{
    if (scan == KeyLeft) {
        if (PageNumColumn > 0)
            PageNumColumn--;
    } else if (scan == KeyRight) {
        if (PageNumColumn < max)
            PageNumColumn++;
    } else {
        return 0;
    }
    return 1;
}

}  // namespace

void SetLeftOffset()
{
    MoveHighlightTo(1);
    int16_t OldOffset = LeftOffset;
    ShowHelpAndLabel(LRHelp, " Current left-edge offset is  ");
    if (!ArrowLoop(ShowLeftOffset, AdjustLeftOffset, 95))
        LeftOffset = OldOffset;
    PrintPageNumOffset();
}

void SetTopMargin()
{
    MoveHighlightTo(6);
    int16_t OldTM = TopMargin;
    int16_t MaxTM = MarginMax(BottomMargin);
    ShowHelpAndLabel(UDHelp, " Current top margin is  ");
    if (!ArrowLoop(ShowTopMargin, AdjustTopMargin, MaxTM))
        TopMargin = OldTM;
    PrintBottomMargin();
}

void SetBottomMargin()
{
    MoveHighlightTo(7);
    int16_t OldBM = BottomMargin;
    int16_t MaxBM = MarginMax(TopMargin);
    ShowHelpAndLabel(UDHelp, " Current bottom margin is  ");
    if (!ArrowLoop(ShowBottomMargin, AdjustBottomMargin, MaxBM))
        BottomMargin = OldBM;
    PrintTopMargin();
    // No room left for a page number: page numbering goes off.
    if (BottomMargin < PageNumRoom()) {
        Paging = 0;
        PrintPageNumCondition();
    }
}

void SetPageNumColumn()
{
    MoveHighlightTo(9);
    int16_t OldColumn = PageNumColumn;
    int16_t MaxColumn = MaxPageNumColumn();
    ShowHelpAndLabel(LRHelp, " Current page-number position is  ");
    if (!ArrowLoop(ShowPageNumColumn, AdjustPageNumColumn, MaxColumn))
        PageNumColumn = OldColumn;
}
