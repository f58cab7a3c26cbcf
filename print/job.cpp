// The print job: reads the text file byte by byte, gathers lines, lays out
// pages with their margins and numbers, skips pages before the starting
// page, pauses between sheets, and ends the job on every way out.
#include "print/print.h"
#include "menu/menu.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "settings/settings.h"


#include <cerrno>
#include <cstdio>
#include <cstring>

FILE* TextFile;
int16_t PrintCompleted;
int16_t FileEndPage;

namespace {

enum { LineBufSize = 160 };
enum Outcome { Going, Done, Abandoned };

// State of the job in progress, set up afresh by every PrintText.
uint8_t TextLine[LineBufSize];
int16_t CharIndex;
int16_t NumTextLines;
int16_t LineNum;
int16_t PageNum;
int SheetNum;   // of this job, counted only when each sheet is spooled alone

// Lines as wide as the paper: wrapped at a space (0: not wrapped), or
// counted when they run past it.
int16_t WrapGlyphs;
int16_t WidthGlyphs;
bool WrapKnown;
bool DropSpaces;        // spaces right after a wrapped break start no line
long LineGlyphs;        // glyphs of the text line so far, all its pieces
long Overwide;          // printed lines wider than the paper
Outcome JobOutcome;

const char* const PrintingNote = " Printing.... (press anykey to stop)";

// A head choice that named neither head: nothing is printed.
void ReportUnknownHead()
{
    ShowJobProblem(" KOPRAX_HEAD must be 9 (9-pin printers) or 24 (24-pin printers);"
                   " nothing printed.");
}

// Once per job: the 24-pin glyphs come from the .prf, for want of its
// companion.
void NoteMissingCompanion()
{
    const char* base = strrchr(FontFileName, '\\');
    base = base ? base + 1 : FontFileName;
    char name[16];
    snprintf(name, sizeof name, "%.*s%s", (int)(strlen(base) > 4 ? strlen(base) - 4 : 0), base,
             CompanionExtension);
    if (AutoPrint) {
        oputs(" No 24-pin companion ");
        oputs_text(name);
        oputs(": the glyphs are drawn from the .prf.\n");
        return;
    }
    gotoxy(1, 25);
    oputs(" No 24-pin companion ");
    oputs_text(name);
    oputs(": the glyphs are drawn from the .prf.");
    gotoxy((int)strlen(PrintingNote) + 1, 24);
}

void StartPage()
{
    CurrentVerticalPos = 0;
    SkipVertical(TopMargin);
    LineNum = 1;
}

// The page is full or ended by a form feed: bottom margin, page number,
// end of the sheet, and the pause for the next sheet.
Outcome EndPage()
{
    int16_t bottom = (int16_t)(PaperLengthVMI() - BottomMargin);
    if (CurrentVerticalPos < bottom)
        SkipVertical((int16_t)(bottom - CurrentVerticalPos));
    if (!PrintPageNumOK(PageNum))
        return Abandoned;
    PageNum++;
    if (PageNum > EndingPage)
        return Done;
    if (PrinterFailed())
        return Abandoned;
    if (Pausing) {
        // Each sheet is a spool job of its own, so the paper really stops.
        PrinterEndJob();
        if (PrinterFailed())
            return Abandoned;
        PrinterJobTitle(FileName, ++SheetNum);
        ErasePrompt();
        oputs(" Pausing for manual paper feeding.  ");
        oputs("Press any key when ready....");
        int16_t InChar = (int16_t)getch();
        AbsorbChar((uint8_t)InChar);
        ErasePrompt();
        oputs(PrintingNote);
    }
    StartPage();
    return Going;
}

// Line end: the line is printed (on a skipped page only counted) and the
// page ends when it is full.
Outcome EndLine(bool skipping)
{
    if (!skipping && !PrintLineOK(TextLine, CharIndex, LeftOffset))
        return Abandoned;
    CharIndex = 0;
    LineNum++;
    if (LineNum <= NumTextLines)
        return Going;
    if (skipping) {
        PageNum++;
        LineNum = 1;
        return Going;
    }
    return EndPage();
}

// A full line breaks at its last space: the words before it are printed,
// the spaces at the break dropped, the rest begins the next line. A word
// as wide as the line is cut there.
Outcome WrapLine(uint8_t g, bool skipping)
{
    if (g == ' ') {
        DropSpaces = true;
        return EndLine(skipping);
    }
    int16_t keep = CharIndex;
    while (keep > 0 && TextLine[keep - 1] != ' ')
        keep--;
    int16_t end = keep;
    while (end > 0 && TextLine[end - 1] == ' ')
        end--;
    if (end == 0)
        return EndLine(skipping);
    uint8_t rest[LineBufSize];
    int16_t restLen = (int16_t)(CharIndex - keep);
    memcpy(rest, TextLine + keep, (size_t)restLen);
    CharIndex = end;
    Outcome o = EndLine(skipping);
    if (o != Going)
        return o;
    memcpy(TextLine, rest, (size_t)restLen);
    CharIndex = restLen;
    return Going;
}

// A line longer than the buffer goes out in pieces of LineBufSize glyphs,
// each a line of its own; skipped pages count the pieces the same way.
Outcome AddGlyph(uint8_t g, bool skipping)
{
    if (WrapGlyphs > 0) {
        if (DropSpaces && g == ' ')
            return Going;
        DropSpaces = false;
        if (CharIndex >= WrapGlyphs) {
            Outcome o = WrapLine(g, skipping);
            if (o != Going || g == ' ')
                return o;
        }
    } else if (CharIndex >= LineBufSize) {
        Outcome o = EndLine(skipping);
        if (o != Going)
            return o;
    }
    if (!skipping)
        LineGlyphs++;
    TextLine[CharIndex++] = g;
    return Going;
}

// The end of a text line of the file (not of a piece of it).
void CountLine()
{
    if (WrapGlyphs == 0 && LineGlyphs > WidthGlyphs)
        Overwide++;
    LineGlyphs = 0;
    DropSpaces = false;
}

// The width of the paper in glyphs after the left offset, and whether
// lines are wrapped there, once the file's code is known.
void ChooseWrap()
{
    WrapKnown = true;
    int dots = PrintWidthDots() - LeftOffset * 24;
    int glyphs = dots / Pitch.Value[Pitch.Index];
    if (glyphs < 1)
        glyphs = 1;
    if (glyphs > LineBufSize)
        glyphs = LineBufSize;
    WidthGlyphs = (int16_t)glyphs;
    WrapGlyphs = WrapsLines(DecodedCode(FileDecoder)) ? WidthGlyphs : 0;
}

Outcome FormFeed(bool skipping)
{
    if (skipping) {
        CharIndex = 0;
        PageNum++;
        LineNum = 1;
        return Going;
    }
    if (CharIndex > 0) {
        if (!PrintLineOK(TextLine, CharIndex, LeftOffset))
            return Abandoned;
        CharIndex = 0;
        LineNum++;
    }
    return EndPage();
}

Outcome TakeByte(uint8_t Character)
{
    bool skipping = PageNum < StartingPage;
    switch (Character) {
    case 0x0D:
        return Going;
    case 0xFE:
        for (int16_t i = 0; i < TabWidth; i++) {
            Outcome o = AddGlyph(0x20, skipping);
            if (o != Going)
                return o;
        }
        return Going;
    case 0x0A:
        CountLine();
        return EndLine(skipping);
    case 0x0C:
        CountLine();
        return FormFeed(skipping);
    default:
        return AddGlyph(Character, skipping);
    }
}

// End of the file: the last line, then the sheet is finished. 1 when the
// job went to its end, 0 when the user abandoned on the way.
int FinishFile()
{
    CountLine();
    FileEndPage = PageNum;
    if (PageNum >= StartingPage && CharIndex > 0 && !PrintLineOK(TextLine, CharIndex, LeftOffset))
        return 0;
    SkipVertical((int16_t)(PaperLengthVMI() - CurrentVerticalPos - BottomMargin));
    return PrintPageNumOK(PageNum) ? 1 : 0;
}

// Decoded VISCII bytes of the text file, one at a time through Translate,
// until the job ends.
void TakeDecoded(void*, const uint8_t* Bytes, size_t Len)
{
    if (!WrapKnown)
        ChooseWrap();
    for (size_t i = 0; i < Len && JobOutcome == Going; i++)
        JobOutcome = TakeByte(Translate[Bytes[i]]);
}

// The one message for a printer that could not be reached.
void ReportPrinterFailure()
{
    // In the menu kept within the two rows of the prompt area.
    char msg[210];
    if (AutoPrint)
        snprintf(msg, sizeof msg, " %s", PrinterErrorText());
    else
        snprintf(msg, sizeof msg, " %.138s", PrinterErrorText());
    ShowJobProblem(msg);
}

// Every way out once the printer has been started.
void EndJob(int completed)
{
    if (TextFile) {
        fclose(TextFile);
        TextFile = nullptr;
    }
    PrinterEndJob();
    if (PrinterFailed()) {
        completed = 0;
        ReportPrinterFailure();
    }
    PrintCompleted = (int16_t)completed;
}

// The text could not be read to its end: the job is not complete.
void ReportReadFailure()
{
    ShowJobProblem(" Can't read text file to its end.  Printing stopped.");
}

}  // namespace

void ShowJobProblem(const char* msg)
{
    if (AutoPrint) {
        oputs("\a\n\n");
        oputs_text(msg);
        oputs("\n");
        return;
    }
    ErasePrompt();
    oputs("\a");
    oputs_text(msg);
    oputs("  Press any key....");
    AbsorbChar((uint8_t)getch());
}

int OpenTextFile()
{
    // The name as typed first; then the DOS reading of it (backslashes,
    // letter case), as names from DOS days are written.
    TextFile = OpenFile(FileName, "rb");
    if (!TextFile && !Terminating())
        TextFile = DosOpen(FileName, "rb");
    if (TextFile)
        return 1;
    // A terminating signal while a FIFO waited for its writer: the run
    // ends, and the file was not missing.
    if (Terminating())
        return 0;
    if (AutoPrint) {
        oputs("\a\n\n Can't find text file.  Please check your input.\n");
    } else {
        ErasePrompt();
        PrintFileName();
        cputs("\a (can't open)");
    }
    return 0;
}

int16_t PrintPageNumOK(int16_t PageNum)
{
    if (Paging && BottomMargin >= PageNumRoom()) {
        SkipVertical(72);
        char PageNumStr[80];
        int len = snprintf(PageNumStr, sizeof PageNumStr, "%d", PageNum);
        // The digits and the minus sign are their own glyph numbers.
        if (!PrintLineOK((const uint8_t*)PageNumStr, (int16_t)len,
                         (int16_t)(PageNumColumn + LeftOffset)))
            return 0;
    }
    SkipVertical((int16_t)(PaperLengthVMI() - CurrentVerticalPos));
    PrinterSheetEnd();
    return 1;
}

void PrintText()
{
    PrintCompleted = 0;
    FileEndPage = 0;
    NumTextLines = TextLinesPerPage();
    if (NumTextLines < 1) {
        beep();
        PrintTopMargin();
        cputs("\b\b(no space to print)   ");
        return;
    }
    if (!AutoPrint) {
        MoveHighlightTo(ItemPrint);
        ErasePrompt();
    }
    if (PrintHead != Head9 && PrintHead != Head24) {
        ReportUnknownHead();
        return;
    }
    oputs(" Press any key to start printing (ESC to abort)....");
    // The second byte of an extended key stays waiting: the first poll
    // finds it and stops at once.
    if (getch() == KeyEsc)
        return;
    if (!TextSettingsUsable(1))
        return;
    if (!LoadFont())
        return;
    if (!OpenTextFile())
        return;
    if (!StartFileDecoder(TakeDecoded, nullptr)) {
        // Checked above; only a code iconv gave up on since.
        fclose(TextFile);
        TextFile = nullptr;
        return;
    }

    PrinterStartJob();
    PrinterProtect(fileno(TextFile), ParamFileName);
    SheetNum = Pausing ? 1 : 0;
    PrinterJobTitle(FileName, SheetNum);
    ErasePrompt();
    bool noCompanion = PrintHead == Head24 && CompanionMissing;
    if (noCompanion && AutoPrint)
        NoteMissingCompanion();
    oputs(PrintingNote);
    if (noCompanion && !AutoPrint)
        NoteMissingCompanion();
    // The paper stands at the top of a sheet: the 24-pin head's positions
    // count from here.
    StartPaperTravel();
    PageNum = FirstPage;
    CharIndex = 0;
    WrapKnown = false;
    WrapGlyphs = 0;
    DropSpaces = false;
    LineGlyphs = 0;
    Overwide = 0;
    StartPage();

    JobOutcome = Going;
    uint8_t block[4096];
    int readErrno;
    for (;;) {
        readErrno = 0;
        while (JobOutcome == Going) {
            size_t n = fread(block, 1, sizeof block, TextFile);
            readErrno = ferror(TextFile) ? errno : 0;
            if (n > 0)
                DecodeText(FileDecoder, block, n);
            if (n < sizeof block)
                break;  // the end of the file, or a read that failed
        }
        if (JobOutcome != Going || readErrno != EINTR)
            break;
        // A signal broke into a slow read (a pipe, a FIFO): the read goes
        // on, unless it was a terminating one, which stops the job as a
        // key between passes does.
        clearerr(TextFile);
        if (PrintStopped())
            JobOutcome = Abandoned;
    }
    bool readFailed = JobOutcome == Going && readErrno != 0;
    if (JobOutcome == Going && !readFailed)
        FinishTextDecoder(FileDecoder);
    else
        StopTextDecoder(FileDecoder);
    if (!WrapKnown)
        ChooseWrap();
    if (readFailed) {
        ReportReadFailure();
        EndJob(0);
    } else if (JobOutcome == Going) {
        EndJob(FinishFile());
    } else {
        EndJob(JobOutcome == Done ? 1 : 0);
    }
    ReportTextNotes(FileDecoder.Lost, Overwide, "printed");
}
