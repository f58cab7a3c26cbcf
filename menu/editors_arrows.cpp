// The arrow editors: left offset, top and bottom margin and page-number
// position, moved by arrow keys with their figures shown live; the key loop
// they share with the custom paper length.
#include "menu/menu.h"
#include "platform/platform.h"
#include "settings/settings.h"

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

namespace {

// One arrow key on the value; 0 when the editor has no use for the key.
// Left/Right step by one and stop at the limits; Up/Down step by 10 and
// stop exactly on a limit.
int Adjust(int scan, ArrowAxis axis, int16_t& value, int16_t min, int16_t max)
{
    if (axis == ArrowsLeftRight) {
        if (scan == KeyLeft) {
            if (value > min)
                value--;
        } else if (scan == KeyRight) {
            if (value < max)
                value++;
        } else {
            return 0;
        }
    } else {
        if (scan == KeyUp)
            value = value > max - 10 ? max : (int16_t)(value + 10);
        else if (scan == KeyDown)
            value = value < min + 10 ? min : (int16_t)(value - 10);
        else
            return 0;
    }
    return 1;
}

}  // namespace

int ArrowLoop(int16_t& value, int16_t min, int16_t max, ArrowAxis axis, void (*Show)(int16_t value))
{
    SetCursorShape(CursorNormal);
    int kept = 1;
    for (;;) {
        Show(value);
        int ch = getch();
        if (ch == 0) {
            if (!Adjust(getch(), axis, value, min, max))
                beep();
        } else if (ch == KeyEnter) {
            break;
        } else if (ch == KeyEsc) {
            kept = 0;
            break;
        } else {
            beep();
        }
    }
    SetCursorShape(CursorHidden);
    return kept;
}

namespace {

// A margin's largest value. A negative room (the other margin already
// fills the sheet) gives 0, so Up can never make the margin negative.
int16_t MarginMax(int16_t other)
{
    int16_t max = (int16_t)(PaperLengthVMI() - other);
    return max < 0 ? 0 : max;
}

void ShowLeftOffset(int16_t offset)
{
    double inches = PicaToInches(offset);
    gotoxy(30, 24);
    oprintf("%1.1f cm (%1.1f\")    ", InchesToCm(inches), inches);
}

void ShowMargin(int col, int16_t m)
{
    double inches = VMIToInches(m);
    gotoxy(col, 24);
    oprintf("%1.1f cm (%1.2f\") --> Text = %d lines   ", InchesToCm(inches), inches,
            TextLinesPerPage());
}

void ShowTopMargin(int16_t m) { ShowMargin(24, m); }

void ShowBottomMargin(int16_t m) { ShowMargin(27, m); }

// Up/Down on one margin, up to the paper the other leaves; Esc puts the old
// value back.
void EditMargin(int16_t& margin, int16_t other, const char* label, void (*Show)(int16_t))
{
    int16_t OldMargin = margin;
    int16_t MaxMargin = MarginMax(other);
    ShowHelpAndLabel(UDHelp, label);
    if (!ArrowLoop(margin, 0, MaxMargin, ArrowsUpDown, Show))
        margin = OldMargin;
}

void ShowPageNumColumn(int16_t column)
{
    double inches = PicaToInches(column);
    gotoxy(34, 24);
    oprintf("%1.1f cm (%1.1f\")  from left margin   ", InchesToCm(inches), inches);
}

}  // namespace

void SetLeftOffset()
{
    MoveHighlightTo(ItemLeftOffset);
    int16_t OldOffset = LeftOffset;
    const NumberField& Limits = FieldOf(LeftOffset);
    ShowHelpAndLabel(LRHelp, " Current left-edge offset is  ");
    if (!ArrowLoop(LeftOffset, Limits.Low, Limits.High, ArrowsLeftRight, ShowLeftOffset))
        LeftOffset = OldOffset;
    PaintPageNumOffset();
}

void SetTopMargin()
{
    MoveHighlightTo(ItemTopMargin);
    EditMargin(TopMargin, BottomMargin, " Current top margin is  ", ShowTopMargin);
    PaintBottomMargin();
}

void SetBottomMargin()
{
    MoveHighlightTo(ItemBottomMargin);
    EditMargin(BottomMargin, TopMargin, " Current bottom margin is  ", ShowBottomMargin);
    PaintTopMargin();
    // No room left for a page number: page numbering goes off.
    if (BottomMargin < PageNumRoom()) {
        Paging = 0;
        PaintPageNumCondition();
    }
}

void SetPageNumColumn()
{
    MoveHighlightTo(ItemPageNumColumn);
    int16_t OldColumn = PageNumColumn;
    ShowHelpAndLabel(LRHelp, " Current page-number position is  ");
    if (!ArrowLoop(PageNumColumn, 0, MaxPageNumColumn(), ArrowsLeftRight, ShowPageNumColumn))
        PageNumColumn = OldColumn;
}
