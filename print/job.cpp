// The print job: reads the text file byte by byte, gathers lines, lays out
// pages with their margins and numbers, skips pages before the starting
// page, pauses between sheets, and ends the job on every way out.
#include "print/print.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "settings/settings.h"


#include <cerrno>
#include <cstdio>
#include <cstring>

FILE* TextFile;
int16_t PrintCompleted;
int64_t FileEndPage;

namespace {

enum { LineBufSize = 160 };
enum Outcome { Going, Done, Abandoned };

// State of the job in progress, set up afresh by every PrintText.
uint8_t TextLine[LineBufSize];
int16_t CharIndex;
int16_t NumTextLines;
int16_t LineNum;  // the line of the page the text has reached, from 1
int64_t PageNum;  // the page the text is on: any number of pages
int SheetNum;     // of this job, counted only when each sheet is spooled alone

// A sheet is fed only when something follows on it. The page after a page
// that ended stays pending until a line with characters comes: its empty
// lines are only counted until then, and pages that end while pending
// (blank ones) are owed, fed when something follows them. What is pending
// or owed when the text (or the range) ends feeds nothing.
bool Pending;
bool AfterFullPage;  // the page before the pending one ended by filling up
int64_t OwedPages;   // blank pages before the pending one, not yet fed
bool SheetFed;       // a sheet of the range has been begun in this job
bool TextHeld;       // a line with characters has come, in the range or not

// Lines as wide as the paper: wrapped at a space (0: not wrapped), or
// counted when they run past it.
int16_t WrapGlyphs;
int16_t WidthGlyphs;
bool WrapKnown;
bool DropSpaces;  // spaces right after a wrapped break start no line
long LineGlyphs;  // glyphs of the text line so far, all its pieces
long Overwide;    // printed lines wider than the paper
Outcome JobOutcome;

// A head choice that named neither head: nothing is printed.
void ReportUnknownHead()
{
    ShowJobProblem(" KOPRAX_HEAD must be 9 (9-pin printers) or 24 (24-pin printers);"
                   " nothing printed.");
}

// The companion's name, for the note that the 24-pin glyphs come from
// the .prf for want of it.
void MissingCompanionName(char* name, size_t n)
{
    const char* base = strrchr(FontFileName, '\\');
    base = base ? base + 1 : FontFileName;
    snprintf(name, n, "%.*s%s", (int)(strlen(base) > 4 ? strlen(base) - 4 : 0), base,
             CompanionExtension);
}

// The ending page LastPage means the end of the text, however many pages.
bool PastEnd(int64_t page) { return EndingPage != LastPage && page > EndingPage; }

bool InRange(int64_t page) { return page >= StartingPage && !PastEnd(page); }

// The range's pages are printed; the others only counted.
bool Skipping() { return !InRange(PageNum); }

void StartPage()
{
    CurrentVerticalPos = 0;
    SkipVertical(TopMargin);
    LineNum = 1;
}

// The bottom margin, the page number and the end of the sheet.
int FinishSheet(int64_t page)
{
    int16_t bottom = (int16_t)(PaperLengthVMI() - BottomMargin);
    if (CurrentVerticalPos < bottom)
        SkipVertical((int16_t)(bottom - CurrentVerticalPos));
    return PrintPageNumOK(page);
}

// Before each sheet of the range but the first: the pause for the next
// hand-fed sheet, which is a spool job of its own, so that the paper
// really stops. Esc there abandons the job, as at the stop prompt.
Outcome NextSheet()
{
    if (!SheetFed) {
        SheetFed = true;
        return Going;
    }
    if (!Pausing)
        return Going;
    PrinterEndJob();
    if (PrinterFailed())
        return Abandoned;
    PrinterJobTitle(FileName, ++SheetNum);
    return FrontEnd().PauseForSheet() ? Going : Abandoned;
}

// Something to print has come to the pending page: the blank pages owed
// before it are fed first, then its own sheet begins with the empty lines
// counted on it. Pages outside the range are only counted.
Outcome BeginPage()
{
    int64_t first = PageNum - OwedPages;
    if (first < StartingPage)
        first = StartingPage;
    for (int64_t page = first; page < PageNum; page++) {
        if (PastEnd(page))
            return Done;
        Outcome o = NextSheet();
        if (o != Going)
            return o;
        StartPage();
        if (!FinishSheet(page))
            return Abandoned;
    }
    OwedPages = 0;
    Pending = false;
    TextHeld = true;
    if (PastEnd(PageNum))
        return Done;
    if (PageNum < StartingPage)
        return Going;
    Outcome o = NextSheet();
    if (o != Going)
        return o;
    int16_t held = (int16_t)(LineNum - 1);
    StartPage();
    for (; held > 0; held--) {
        if (!PrintLineOK(TextLine, 0, LeftOffset))
            return Abandoned;
        LineNum++;
    }
    return Going;
}

// The page is full (full) or ended by a form feed: its sheet is finished,
// and the next page is pending. A form feed right after a page that filled
// up ends that same page, not a blank one after it.
Outcome EndPage(bool full)
{
    if (Pending) {
        if (!full && LineNum == 1 && AfterFullPage) {
            AfterFullPage = false;
            return Going;
        }
        OwedPages++;
    } else if (InRange(PageNum) && !FinishSheet(PageNum)) {
        return Abandoned;
    }
    PageNum++;
    LineNum = 1;
    Pending = true;
    AfterFullPage = full;
    // Blank pages owed within the range still wait for what follows them.
    if (PastEnd(PageNum) && (OwedPages == 0 || PastEnd(PageNum - OwedPages)))
        return Done;
    if (PrinterFailed())
        return Abandoned;
    return Going;
}

// The line gathered so far goes on the page: on a pending page an empty
// one is only counted, a line with characters begins the page.
Outcome PutLine()
{
    if (Pending && CharIndex > 0) {
        Outcome o = BeginPage();
        if (o != Going)
            return o;
    }
    if (!Pending && !Skipping() && !PrintLineOK(TextLine, CharIndex, LeftOffset))
        return Abandoned;
    CharIndex = 0;
    LineNum++;
    return Going;
}

// Line end: the line is printed (on a skipped page only counted) and the
// page ends when it is full.
Outcome EndLine()
{
    Outcome o = PutLine();
    if (o != Going || LineNum <= NumTextLines)
        return o;
    return EndPage(true);
}

// A full line breaks at its last space: the words before it are printed,
// the spaces at the break dropped, the rest begins the next line. A word
// as wide as the line is cut there.
Outcome WrapLine(uint8_t g)
{
    if (g == ' ') {
        DropSpaces = true;
        return EndLine();
    }
    int16_t keep = CharIndex;
    while (keep > 0 && TextLine[keep - 1] != ' ')
        keep--;
    int16_t end = keep;
    while (end > 0 && TextLine[end - 1] == ' ')
        end--;
    if (end == 0)
        return EndLine();
    uint8_t rest[LineBufSize];
    int16_t restLen = (int16_t)(CharIndex - keep);
    memcpy(rest, TextLine + keep, (size_t)restLen);
    CharIndex = end;
    Outcome o = EndLine();
    if (o != Going)
        return o;
    memcpy(TextLine, rest, (size_t)restLen);
    CharIndex = restLen;
    return Going;
}

// A line longer than the buffer goes out in pieces of LineBufSize glyphs,
// each a line of its own; skipped pages count the pieces the same way.
Outcome AddGlyph(uint8_t g)
{
    if (WrapGlyphs > 0) {
        if (DropSpaces && g == ' ')
            return Going;
        DropSpaces = false;
        if (CharIndex >= WrapGlyphs) {
            Outcome o = WrapLine(g);
            if (o != Going || g == ' ')
                return o;
        }
    } else if (CharIndex >= LineBufSize) {
        Outcome o = EndLine();
        if (o != Going)
            return o;
    }
    if (!Skipping())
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
    int glyphs = GlyphsAfterOffset();
    if (glyphs < 1)
        glyphs = 1;
    if (glyphs > LineBufSize)
        glyphs = LineBufSize;
    WidthGlyphs = (int16_t)glyphs;
    WrapGlyphs = WrapsLines(DecodedCode(FileDecoder)) ? WidthGlyphs : 0;
}

// A form feed: the line so far, then the end of the page.
Outcome FormFeed()
{
    if (CharIndex > 0) {
        Outcome o = PutLine();
        if (o != Going)
            return o;
    }
    return EndPage(false);
}

Outcome TakeByte(uint8_t Character)
{
    switch (Character) {
    case 0x0D: return Going;
    case 0xFE:
        for (int16_t i = 0; i < TabWidth; i++) {
            Outcome o = AddGlyph(0x20);
            if (o != Going)
                return o;
        }
        return Going;
    case 0x0A: CountLine(); return EndLine();
    case 0x0C: CountLine(); return FormFeed();
    default: return AddGlyph(Character);
    }
}

// A start page past the end of the text, or a text with no line to print
// at all (empty, or only empty lines and form feeds): nothing was printed.
void ReportNothingPrinted()
{
    char msg[120];
    if (TextHeld)
        snprintf(msg, sizeof msg, " The text ends on page %lld; nothing printed from page %d on.",
                 (long long)FileEndPage, StartingPage);
    else
        snprintf(msg, sizeof msg, " The text has no line to print; nothing printed.");
    ShowJobProblem(msg);
}

// End of the file: the last line, then the sheet is finished. 1 when the
// job went to its end, 0 when the user abandoned on the way or the range
// held nothing to print.
int FinishFile()
{
    CountLine();
    if (CharIndex > 0) {
        Outcome o = PutLine();
        if (o != Going)
            return o == Done ? 1 : 0;
    }
    // The text's last page: the pending and owed ones at its end are none;
    // a text with nothing on any page has its first.
    FileEndPage = !TextHeld ? FirstPage : Pending ? PageNum - OwedPages - 1 : PageNum;
    if (!Pending && !Skipping() && !FinishSheet(PageNum))
        return 0;
    if (!SheetFed) {
        ReportNothingPrinted();
        return 0;
    }
    return 1;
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
    char msg[210];
    snprintf(msg, sizeof msg, " %s", PrinterErrorText());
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
void ReportReadFailure() { ShowJobProblem(" Can't read text file to its end.  Printing stopped."); }

}  // namespace

void ShowJobProblem(const char* msg) { FrontEnd().Problem(msg); }

int OpenTextFile()
{
    // The name as typed first; then the DOS reading of it (backslashes,
    // letter case), as names from DOS days are written.
    TextFile = OpenFile(FileName, "rb");
    int why = errno;
    if (!TextFile && !Terminating()) {
        TextFile = DosOpen(FileName, "rb");
        // The DOS reading may find a file the name as typed did not.
        if (!TextFile && errno != ENOENT)
            why = errno;
    }
    if (TextFile)
        return 1;
    // A terminating signal while a FIFO waited for its writer: the run
    // ends, and the file was not missing.
    if (Terminating())
        return 0;
    FrontEnd().TextFileMissing(why);
    return 0;
}

int16_t PrintPageNumOK(int64_t PageNum)
{
    if (Paging && PageNumbersFit()) {
        SkipVertical(72);
        char PageNumStr[24];
        int len = snprintf(PageNumStr, sizeof PageNumStr, "%lld", (long long)PageNum);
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
        FrontEnd().NoRoom();
        return;
    }
    FrontEnd().Begins(CommandPrint);
    if (PrintHead != Head9 && PrintHead != Head24) {
        ReportUnknownHead();
        return;
    }
    // The platform's settings are told of before the start, as the head.
    if (!TextSettingsUsable(1))
        return;
    if (!FrontEnd().ConfirmStart())
        return;
    if (!LoadFont())
        return;
    if (!OpenTextFile())
        return;
    if (!StartFileDecoder(TakeDecoded, nullptr) || Terminating()) {
        // Checked above: only a code iconv gave up on since, or a signal
        // while the start of the file was looked at (nothing is sent).
        fclose(TextFile);
        TextFile = nullptr;
        return;
    }

    PrinterStartJob();
    PrinterProtect(fileno(TextFile), ParamFileName);
    PrinterProtectFile(FontFilePath, "the font file");
    PrinterProtectFile(CompanionFilePath, "the font's 24-pin companion");
    SheetNum = Pausing ? 1 : 0;
    PrinterJobTitle(FileName, SheetNum);
    char companion[16];
    bool noCompanion = PrintHead == Head24 && CompanionMissing;
    if (noCompanion)
        MissingCompanionName(companion, sizeof companion);
    FrontEnd().Printing(noCompanion ? companion : nullptr);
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
    // The first page waits, as every later one, for a line with
    // characters: a text with none moves no paper.
    Pending = true;
    AfterFullPage = false;
    OwedPages = 0;
    SheetFed = false;
    TextHeld = false;
    LineNum = 1;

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
            // Text that prints no pass (pages before the start page, form
            // feeds) still stops for a signal.
            if (JobOutcome == Going && Terminating() && PrintStopped())
                JobOutcome = Abandoned;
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
