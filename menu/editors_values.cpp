// The value editors answered by one key or a typed entry: the two yes/no
// questions, the page range, the first page number, the tab width, and the
// text file and font directory names.
#include "menu/menu.h"
#include "platform/platform.h"
#include "settings/settings.h"

#include <strings.h>

#include <cstring>

namespace {

void Ask(const char* question)
{
    ErasePrompt();
    gotoxy(1, 24);
    oputs(question);
}

// A yes/no question: Y sets the flag, Enter and Esc keep it, any other key
// clears it. Returns 1 when the answer was yes.
int AskYesNo(const char* question, int16_t& flag)
{
    Ask(question);
    SetCursorShape(CursorNormal);
    int ch = getch();
    int yes = 0;
    if (ch == 'Y' || ch == 'y') {
        flag = 1;
        yes = 1;
    } else if (ch != KeyEnter && ch != KeyEsc) {
        flag = 0;
        AbsorbChar((uint8_t)ch);
    }
    SetCursorShape(CursorHidden);
    return yes;
}

enum { AnswerEsc, AnswerYes, AnswerNumber };

// The question in front of the start and end page prompts.
int AskWholeRange(const char* question)
{
    Ask(question);
    SetCursorShape(CursorNormal);
    int ch = getch();
    if (ch == KeyEsc)
        return AnswerEsc;
    if (ch == 'Y' || ch == 'y')
        return AnswerYes;
    // The key only opens the number prompt; it is not part of the number.
    AbsorbChar((uint8_t)ch);
    return AnswerNumber;
}

// Asks for a page number until it is at least FirstPage, with a beep for
// every refused entry. Once the input has ended no answer can come: the old
// value goes back, raised to FirstPage if it lay below.
void ReadPageNumber(const char* prompt, int16_t& page, int16_t old)
{
    do {
        if (page < FirstPage)
            beep();
        page = old;
        Ask(prompt);
        ReadNumber(page, 4);
    } while (page < FirstPage && !InputEnded());
    if (page < FirstPage)
        page = FirstPage;
}

// One end of the page range: the question first (Y gives whole, Esc keeps
// the page and returns 0), else a page number typed. The caller makes the
// other end follow.
int EditRangeEnd(int16_t& page, const char* question, const char* prompt, int16_t whole)
{
    int16_t old = page;
    int answer = AskWholeRange(question);
    if (answer == AnswerEsc) {
        SetCursorShape(CursorHidden);
        return 0;
    }
    if (answer == AnswerYes)
        page = whole;
    else
        ReadPageNumber(prompt, page, old);
    SetCursorShape(CursorHidden);
    return 1;
}

}  // namespace

void SetPaging()
{
    MoveHighlightTo(ItemPaging);
    if (AskYesNo(" Print page numbers? (Y/N) ", Paging)) {
        if (BottomMargin < PageNumRoom())
            BottomMargin = PageNumRoom();
        PaintBottomMargin();
    }
}

void SetPausing()
{
    MoveHighlightTo(ItemPausing);
    AskYesNo(" Stop between pages for manual paper feed? (Y/N) ", Pausing);
}

void SetStartingPage()
{
    MoveHighlightTo(ItemStartingPage);
    if (!EditRangeEnd(StartingPage, " Start printing at beginning? (Y/N) ",
                      " Start printing at page # ", FirstPage))
        return;
    if (StartingPage > EndingPage) {
        EndingPage = StartingPage;
        PaintEndingPage();
    }
}

void SetEndingPage()
{
    MoveHighlightTo(ItemEndingPage);
    if (!EditRangeEnd(EndingPage, " Stop printing at the end? (Y/N) ",
                      " Stop printing after page # ", LastPage))
        return;
    if (StartingPage > EndingPage) {
        StartingPage = EndingPage;
        PaintStartingPage();
    }
}

void SetFirstPage()
{
    MoveHighlightTo(ItemFirstPage);
    int16_t OldFirstPage = FirstPage;
    SetCursorShape(CursorNormal);
    const NumberField& Limits = FieldOf(FirstPage);
    do {
        FirstPage = OldFirstPage;
        Ask(" Page number of first page of this file: ");
        ReadNumber(FirstPage, 4);
    } while (FirstPage < Limits.Low && !InputEnded());
    FirstPage = ClampToField(Limits, FirstPage);
    SetCursorShape(CursorHidden);
    if (FirstPage != OldFirstPage) {
        // The page range keeps its place in the file; "last" stays last.
        int16_t Difference = (int16_t)(FirstPage - OldFirstPage);
        StartingPage = (int16_t)(StartingPage + Difference);
        PaintStartingPage();
        if (EndingPage != LastPage) {
            EndingPage = (int16_t)(EndingPage + Difference);
            PaintEndingPage();
        }
    }
}

void SetTabWidth()
{
    MoveHighlightTo(ItemTabWidth);
    int16_t OldTabWidth = TabWidth;
    SetCursorShape(CursorNormal);
    const NumberField& Limits = FieldOf(TabWidth);
    do {
        TabWidth = OldTabWidth;
        Ask(" Number of spaces in a tab: ");
        ReadNumber(TabWidth, 2);
    } while ((TabWidth < Limits.Low || TabWidth > Limits.High) && !InputEnded());
    TabWidth = ClampToField(Limits, TabWidth);
    SetCursorShape(CursorHidden);
}

void EnterFileName()
{
    MoveHighlightTo(ItemFileName);
    Ask(" Enter file name: ");
    char OldName[sizeof FileName];
    memcpy(OldName, FileName, sizeof OldName);
    OldName[sizeof OldName - 1] = '\0';
    SetCursorShape(CursorNormal);
    ReadString(FileName, sizeof FileName);
    SetCursorShape(CursorHidden);
    // Another file (not the same name in other letters) starts at page 1.
    if (strcasecmp(OldName, FileName) != 0)
        ResetFileParams();
}

void EnterFontDirectory()
{
    MoveHighlightTo(ItemFontDir);
    Ask(" Enter font directory name: ");
    SetCursorShape(CursorNormal);
    ReadString(FontDir, sizeof FontDir);
    SetCursorShape(CursorHidden);
}
