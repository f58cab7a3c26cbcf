// The menu's command loop: highlight movement, hot keys, Enter on the
// current item, and the resting state after every key.
#include "convert/convert.h"
#include "menu/menu.h"
#include "platform/platform.h"
#include "print/print.h"

enum { KeyTab = 9, KeyEnter = 13 };

// The command of each item, -3 to 15; item 16 (Quit) has none.
static void (*const Commands[19])() = {
    EnterFileName,  SelectFontName,   EnterFontDirectory, SetPitch,
    SetLeftOffset,  SetLineSpacing,   SetStartingPage,    SetEndingPage,
    SetFirstPage,   SetTopMargin,     SetBottomMargin,    SetPaging,
    SetPageNumColumn, SetPaperSize,   SetTabWidth,        SetPausing,
    ExplainKOPRAX,  Convert2ZOVA,     PrintText,
};

// Item of a hot key, or -4 for a byte that is none. Letters in either case;
// bytes above 127 are no key of the menu.
static int16_t HotKeyItem(int InChar)
{
    static const char Keys[] = "NFDI1234567890TSACPQ";
    if (InChar >= 'a' && InChar <= 'z')
        InChar -= 'a' - 'A';
    for (int16_t i = 0; Keys[i]; i++)
        if (Keys[i] == InChar)
            return (int16_t)(i - 3);
    return -4;
}

static void MoveHighlight(int16_t Step)
{
    NormalMenu(Index);
    Index = (int16_t)(Index + Step);
    if (Index > 16)
        Index = -3;
    if (Index < -3)
        Index = 16;
    HiLiteSelection(Index);
}

void ServiceCommands()
{
    HiLiteSelection(Index);
    _setcursortype(_NOCURSOR);
    int InChar = getch();
    // The end of input (or a terminating signal) ends the run as Quit does;
    // every key read after it would be Esc.
    if (InputEnded())
        return;
    for (;;) {
        if (InChar == 'Q' || InChar == 'q')
            return;
        if (InChar == 0) {
            int SecChar = getch();
            if (InputEnded())
                return;
            if (SecChar == KeyUp || SecChar == KeyShiftTab)
                MoveHighlight(-1);
            else if (SecChar == KeyDown)
                MoveHighlight(1);
            else
                beep();
        } else if (InChar == KeyTab) {
            MoveHighlight(1);
        } else if (InChar == KeyEnter) {
            if (Index == 16)
                return;
            if (Index >= -3 && Index < 16)
                Commands[Index + 3]();
        } else {
            int16_t Item = HotKeyItem(InChar);
            if (Item >= -3 && Item < 16)
                Commands[Item + 3]();
            else
                beep();
        }
        _setcursortype(_NOCURSOR);
        ErasePrompt();
        HiLiteSelection(Index);
        InChar = getch();
        if (InputEnded())
            return;
    }
}
