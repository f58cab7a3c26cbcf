// The value editors answered by one key or a typed entry: the two yes/no
// questions, the page range, the first page number, the tab width, and the
// text file and font directory names.
#include "app/app.h"
#include "menu/menu.h"
#include "platform/platform.h"
#include "settings/settings.h"

#include <strings.h>

#include <cstring>

namespace {

void MoveHighlightTo(int16_t item)
{
    NormalMenu(Index);
    Index = item;
    HiLiteSelection(Index);
}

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
    _setcursortype(_NORMALCURSOR);
    int ch = getch();
    int yes = 0;
    if (ch == 'Y' || ch == 'y') {
        flag = 1;
        yes = 1;
    } else if (ch != 13 && ch != 27) {
        flag = 0;
        AbsorbChar((uint8_t)ch);
    }
    _setcursortype(_NOCURSOR);
    return yes;
}

enum { AnswerEsc, AnswerYes, AnswerNumber };

// The question in front of the start and end page prompts.
int AskWholeRange(const char* question)
{
    Ask(question);
    _setcursortype(_NORMALCURSOR);
    int ch = getch();
    if (ch == 27)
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

}  // namespace

void SetPaging()
{
    MoveHighlightTo(8);
    if (AskYesNo(" Print page numbers? (Y/N) ", Paging)) {
        if (BottomMargin < PageNumRoom())
            BottomMargin = PageNumRoom();
        PrintBottomMargin();
    }
}

void SetPausing()
{
    MoveHighlightTo(12);
    AskYesNo(" Stop between pages for manual paper feed? (Y/N) ", Pausing);
}

void SetStartingPage()
{
    MoveHighlightTo(3);
    int16_t OldStartingPage = StartingPage;
    int answer = AskWholeRange(" Start printing at beginning? (Y/N) ");
    if (answer == AnswerEsc) {
        _setcursortype(_NOCURSOR);
        return;
    }
    if (answer == AnswerYes)
        StartingPage = FirstPage;
    else
        ReadPageNumber(" Start printing at page # ", StartingPage, OldStartingPage);
    _setcursortype(_NOCURSOR);
    if (StartingPage > EndingPage) {
        EndingPage = StartingPage;
        PrintEndingPage();
    }
}

void SetEndingPage()
{
    MoveHighlightTo(4);
    int16_t OldEndingPage = EndingPage;
    int answer = AskWholeRange(" Stop printing at the end? (Y/N) ");
    if (answer == AnswerEsc) {
        _setcursortype(_NOCURSOR);
        return;
    }
    if (answer == AnswerYes)
        EndingPage = 9999;
    else
        ReadPageNumber(" Stop printing after page # ", EndingPage, OldEndingPage);
    _setcursortype(_NOCURSOR);
    if (StartingPage > EndingPage) {
        StartingPage = EndingPage;
        PrintStartingPage();
    }
}

void SetFirstPage()
{
    MoveHighlightTo(5);
    int16_t OldFirstPage = FirstPage;
    _setcursortype(_NORMALCURSOR);
    do {
        FirstPage = OldFirstPage;
        Ask(" Page number of first page of this file: ");
        ReadNumber(FirstPage, 4);
    } while (FirstPage < 1 && !InputEnded());
    if (FirstPage < 1)
        FirstPage = 1;
    _setcursortype(_NOCURSOR);
    if (FirstPage != OldFirstPage) {
        // The page range keeps its place in the file; "last" stays last.
        int16_t Difference = (int16_t)(FirstPage - OldFirstPage);
        StartingPage = (int16_t)(StartingPage + Difference);
        PrintStartingPage();
        if (EndingPage != 9999) {
            EndingPage = (int16_t)(EndingPage + Difference);
            PrintEndingPage();
        }
    }
}

void SetTabWidth()
{
    MoveHighlightTo(11);
    int16_t OldTabWidth = TabWidth;
    _setcursortype(_NORMALCURSOR);
    do {
        TabWidth = OldTabWidth;
        Ask(" Number of spaces in a tab: ");
        ReadNumber(TabWidth, 2);
    } while ((TabWidth < 0 || TabWidth > 75) && !InputEnded());
    if (TabWidth < 0)
        TabWidth = 0;
    if (TabWidth > 75)
        TabWidth = 75;
    _setcursortype(_NOCURSOR);
}

void EnterFileName()
{
    MoveHighlightTo(-3);
    Ask(" Enter file name: ");
    char OldName[sizeof FileName];
    memcpy(OldName, FileName, sizeof OldName);
    OldName[sizeof OldName - 1] = '\0';
    _setcursortype(_NORMALCURSOR);
    ReadString(FileName, sizeof FileName);
    _setcursortype(_NOCURSOR);
    // Another file (not the same name in other letters) starts at page 1.
    if (strcasecmp(OldName, FileName) != 0)
        ResetFileParams();
}

void EnterFontDirectory()
{
    MoveHighlightTo(-1);
    Ask(" Enter font directory name: ");
    _setcursortype(_NORMALCURSOR);
    ReadString(FontDir, sizeof FontDir);
    _setcursortype(_NOCURSOR);
}
