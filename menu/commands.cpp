// The menu's command loop: highlight movement, hot keys, Enter on the
// current item, and the resting state after every key.
#include "convert/convert.h"
#include "menu/menu.h"
#include "platform/platform.h"
#include "print/print.h"

// The command of each item; Quit has none.
static void (*const Commands[ItemQuit - FirstItem])() = {
    EnterFileName,   SelectFontName,  EnterFontDirectory, SetPitch,     SetLeftOffset,
    SetLineSpacing,  SetStartingPage, SetEndingPage,      SetFirstPage, SetTopMargin,
    SetBottomMargin, SetPaging,       SetPageNumColumn,   SetPaperSize, SetTabWidth,
    SetPausing,      ExplainKOPRAX,   Convert2ZOVA,       PrintText,
};

enum { NoItem = FirstItem - 1 };

// Item of a hot key, or NoItem for a byte that is none. Letters in either
// case; bytes above 127 are no key of the menu.
static int16_t HotKeyItem(int InChar)
{
    static const char Keys[] = "NFDI1234567890TSACPQ";
    if (InChar >= 'a' && InChar <= 'z')
        InChar -= 'a' - 'A';
    for (int16_t i = 0; Keys[i]; i++)
        if (Keys[i] == InChar)
            return (int16_t)(i + FirstItem);
    return NoItem;
}

// One line on or back, wrapping around at both ends.
static void MoveHighlight(int16_t Step)
{
    int16_t Next = (int16_t)(Index + Step);
    if (Next > LastItem)
        Next = FirstItem;
    if (Next < FirstItem)
        Next = LastItem;
    MoveHighlightTo(Next);
}

void ServiceCommands()
{
    HiLiteSelection(Index);
    SetCursorShape(CursorHidden);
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
            if (Index == ItemQuit)
                return;
            if (Index >= FirstItem && Index < ItemQuit)
                Commands[Index - FirstItem]();
        } else {
            int16_t Item = HotKeyItem(InChar);
            if (Item >= FirstItem && Item < ItemQuit)
                Commands[Item - FirstItem]();
            else
                beep();
        }
        SetCursorShape(CursorHidden);
        ErasePrompt();
        HiLiteSelection(Index);
        InChar = getch();
        if (InputEnded())
            return;
    }
}
