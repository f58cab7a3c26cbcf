// The menu screen: the two attributes, the twenty line painters, the
// highlight and the whole-screen drawing.
#include "menu/menu.h"
#include "platform/platform.h"
#include "settings/settings.h"

#include <cstdio>
#include <cstring>

int16_t Index = FirstItem;

void ResetMenuState() { Index = FirstItem; }

void NormalBackground() { textattr(NormalAttr); }

void ReverseBackground() { textattr(HiLiteAttr); }

// Every setting line ends the same way: back to the normal attribute, then
// wipe whatever a longer old value left on the row. The cursor stays right
// after the text, where failure notes are appended.
static void EndSettingLine()
{
    NormalBackground();
    clreol();
}

static void YesNo(int16_t Flag) { cputs(Flag == 1 ? "yes" : "no"); }

static const char FileNameLabel[] = "N)  File name            = ";
static const char FontNameLabel[] = "F)  Font name            = ";
static const char FontDirLabel[] = "D)  Font directory       = ";

// The three name lines: label, then the name as it stands. A name that
// would run past the row is cut, ending in the cut mark, so that it never
// wraps over the line below; a failure note after it (with its beep) is
// kept on the row the same way. The last column stays free: a cell written
// there would move the cursor to the next row.
static void PaintNameLine(int Row, const char* Label, const char* Value, const char* Note)
{
    gotoxy(15, Row);
    cputs(Label);
    const int MarkLen = (int)sizeof CutMark - 1;
    int Room = ScreenCols - wherex();
    int NoteLen = (int)strlen(Note);
    if (NoteLen > Room)
        NoteLen = Room;
    int ValueRoom = Room - NoteLen;
    int ValueLen = (int)strlen(Value);
    char Shown[ScreenCols + 1];
    if (ValueLen <= ValueRoom) {
        snprintf(Shown, sizeof Shown, "%s", Value);
    } else {
        int Kept = ValueRoom > MarkLen ? ValueRoom - MarkLen : 0;
        snprintf(Shown, sizeof Shown, "%.*s%s", Kept, Value, ValueRoom > MarkLen ? CutMark : "");
    }
    cputs_text(Shown);
    EndSettingLine();
    if (*Note) {
        beep();
        snprintf(Shown, sizeof Shown, "%.*s", NoteLen, Note);
        cputs_text(Shown);
    }
}

void PaintFileName() { PaintNameLine(4, FileNameLabel, FileName, ""); }

void PaintFontName() { PaintNameLine(5, FontNameLabel, Fonts.DefString[Fonts.Index], ""); }

void PaintFontDirectory() { PaintNameLine(6, FontDirLabel, FontDir, ""); }

void NoteFileName(const char* Note) { PaintNameLine(4, FileNameLabel, FileName, Note); }

void NoteFontName(const char* Note)
{
    PaintNameLine(5, FontNameLabel, Fonts.DefString[Fonts.Index], Note);
}

void PaintPitch()
{
    gotoxy(15, 7);
    cprintf("I)  Pitch                = %s", Pitch.DefString[Pitch.Index]);
    EndSettingLine();
}

void PaintLeftOffset()
{
    double Inches = PicaToInches(LeftOffset);
    gotoxy(15, 8);
    cprintf("1)  Left edge offset     = %1.1f cm (%1.1f\")", InchesToCm(Inches), Inches);
    EndSettingLine();
}

void PaintLineSpacing()
{
    gotoxy(15, 9);
    cprintf("2)  Line spacing         = %s", LineSpacing.Value[LineSpacing.Index]);
    EndSettingLine();
}

void PaintStartingPage()
{
    gotoxy(15, 10);
    cputs("3)  Start at page        = ");
    if (StartingPage == 1)
        cputs("first");
    else
        cprintf("%d", StartingPage);
    EndSettingLine();
}

void PaintEndingPage()
{
    gotoxy(15, 11);
    cputs("4)  End after page       = ");
    if (EndingPage == LastPage)
        cputs("last");
    else
        cprintf("%d", EndingPage);
    EndSettingLine();
}

void PaintStartPageNum()
{
    gotoxy(15, 12);
    cprintf("5)  First page number    = %d", FirstPage);
    EndSettingLine();
}

void ResetFileParams()
{
    ResetPageRange();
    if (!AutoPrint) {
        PaintStartingPage();
        PaintEndingPage();
        PaintStartPageNum();
    }
}

void PaintTopMargin()
{
    double Inches = VMIToInches(TopMargin);
    gotoxy(15, 13);
    cprintf("6)  Top margin           = %1.1f cm (%1.1f\")   ", InchesToCm(Inches), Inches);
    EndSettingLine();
}

void PaintBottomMargin()
{
    double Inches = VMIToInches(BottomMargin);
    gotoxy(15, 14);
    cprintf("7)  Bottom margin        = %1.1f cm (%1.1f\") (Text = %d lines)   ",
            InchesToCm(Inches), Inches, TextLinesPerPage());
    EndSettingLine();
}

void PaintPageNumCondition()
{
    gotoxy(15, 15);
    cputs("8)  Print page numbers   = ");
    YesNo(Paging);
    EndSettingLine();
}

void PaintPageNumOffset()
{
    double Inches = PicaToInches(PageNumColumn);
    gotoxy(15, 16);
    cprintf("9)  Page-number position = %1.1f cm (%1.1f\") from left margin", InchesToCm(Inches),
            Inches);
    EndSettingLine();
}

void PaintPaperSize()
{
    gotoxy(15, 17);
    cprintf("0)  Paper size           = %s", PaperSize.DefString[PaperSize.Index]);
    if (PaperSize.Index == 4) {
        double Inches = VMIToInches(PaperSize.LengthVMI[4]);
        cprintf(" %.1fcm (%.1f\")", InchesToCm(Inches), Inches);
    }
    EndSettingLine();
}

void PaintTabWidth()
{
    gotoxy(15, 18);
    cprintf("T)  Tab width            = %d spaces", TabWidth);
    EndSettingLine();
}

void PaintPauseCondition()
{
    gotoxy(15, 19);
    cputs("S)  Stop between pages   = ");
    YesNo(Pausing);
    EndSettingLine();
}

// The command lines end with a line break instead of a clear, so the
// cursor is left at column 1 of the next row.
void PaintAbout()
{
    gotoxy(15, 20);
    cputs("A)  About KOPRAX\n\r");
    NormalBackground();
}

void PaintConvert()
{
    gotoxy(15, 21);
    cputs("C)  Convert file to ZOVA 1.x format\n\r");
    NormalBackground();
}

void PaintPrint()
{
    gotoxy(15, 22);
    cputs("P)  Print\n\r");
    NormalBackground();
}

void PaintQuit()
{
    gotoxy(15, 23);
    cputs("Q)  Quit\n\r");
    NormalBackground();
}

void NormalMenu(int16_t Item)
{
    static void (*const Painters[LastItem - FirstItem + 1])() = {
        PaintFileName,      PaintFontName,    PaintFontDirectory, PaintPitch,
        PaintLeftOffset,    PaintLineSpacing, PaintStartingPage,  PaintEndingPage,
        PaintStartPageNum,  PaintTopMargin,   PaintBottomMargin,  PaintPageNumCondition,
        PaintPageNumOffset, PaintPaperSize,   PaintTabWidth,      PaintPauseCondition,
        PaintAbout,         PaintConvert,     PaintPrint,         PaintQuit,
    };
    if (Item < FirstItem || Item > LastItem)
        return;
    Painters[Item - FirstItem]();
}

void HiLiteSelection(int16_t Item)
{
    ReverseBackground();
    NormalMenu(Item);
    // A painter already ends in the normal attribute; an item outside the
    // menu paints nothing, and the attribute must still come back.
    NormalBackground();
}

void MoveHighlightTo(int16_t Item)
{
    NormalMenu(Index);
    Index = Item;
    HiLiteSelection(Index);
}

void WriteMessages()
{
    clrscr();
    gotoxy(2, 1);
    NormalBackground();
    cputs("                  ");
    ReverseBackground();
    cputs(" ************** ");
    NormalBackground();
    highvideo();
    cputs("  KOPRAX  ");
    ReverseBackground();
    cputs(" ************** ");
    NormalBackground();
    cputs("                  ");

    // Standard output keeps the blue of the cleared row.
    gotoxy(2, 2);
    oputs("  Dot-matrix printing for VISCII files.");
    oputs("  (c) 2026 the KOPRAX developers       ");

    for (int16_t i = -3; i <= 16; i++)
        NormalMenu(i);
}
