// The print server's filter: the job's text from a file or standard input
// through the same print job as koprax, the printer stream on standard
// output, the spooler's messages on standard error. The settings come from
// the printer description's defaults and the job's options; there is no
// terminal, no keyboard and no KOPRAX.PAR.
#include "app/cups/cups_filter.h"
#include "app/app.h"
#include "app/cups/cups_document.h"
#include "app/cups/cups_fonts.h"
#include "app/cups/cups_front_end.h"
#include "app/cups/cups_options.h"
#include "platform/backend.h"
#include "platform/cups/cups_backend.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "platform/printer_sink.h"
#include "print/print.h"
#include "settings/settings.h"

#include <cups/ppd.h>

#include <cstdio>
#include <cstring>

namespace {

// The options a printer description gives defaults for.
const char* const DescribedOptions[] = {
    "PageSize",
    "cpi",
    "lpi",
    "page-top",
    "page-bottom",
    "page-left",
    "koprax-font",
    "koprax-page-numbers",
    "koprax-page-number-column",
    "koprax-first-page-number",
    "koprax-tab-width",
};

void ApplyPrinterDefaults()
{
    const char* path = CupsBackendPrinterDescription();
    if (!path || !*path)
        return;
    ppd_file_t* ppd = ppdOpenFile(path);
    if (!ppd) {
        CupsMessage("WARNING", "cannot read the printer description %s; KOPRAX's defaults used",
                    path);
        return;
    }
    // The administrator's font directories, beside KOPRAX's own.
    if (ppd_attr_t* fonts = ppdFindAttr(ppd, "KopraxFontPath", nullptr)) {
        const char* list = fonts->value ? fonts->value : "";
        if (snprintf(CupsFontPath, sizeof CupsFontPath, "%s", list) >= (int)sizeof CupsFontPath) {
            CupsMessage("WARNING",
                        "the printer description's KopraxFontPath is longer than %d "
                        "characters; only KOPRAX's own fonts are used",
                        (int)sizeof CupsFontPath - 1);
            CupsFontPath[0] = '\0';
        }
    }
    for (const char* name : DescribedOptions) {
        ppd_option_t* o = ppdFindOption(ppd, name);
        if (o && o->defchoice[0])
            ApplyCupsDefault(name, o->defchoice);
    }
    // The print head is the printer's, not the job's.
    if (ppd_attr_t* head = ppdFindAttr(ppd, "KopraxHead", nullptr)) {
        if (!ChoosePrintHead(head->value)) {
            CupsMessage("WARNING", "the printer description names no print head KOPRAX knows "
                                   "(9 or 24); 9 pins used");
            ChoosePrintHead("9");
        }
    }
    ppdClose(ppd);
}

// The job's text, opened by the filter's backend; the job reads it by the
// name the backend gives it.
CupsInput OpenInput(const char* path)
{
    char why[300];
    CupsInput in = CupsBackendOpenText(path, FileName, sizeof FileName, why, sizeof why);
    if (in == CupsInputFailed)
        CupsMessage("ERROR", "%s", why);
    return in;
}

// A document that is plainly not text is refused before anything is
// printed: the spooler sends what it cannot type through the filter too.
bool CheckDocument()
{
    FILE* f = OpenFile(FileName, "rb");
    if (!f)
        return true;  // the job's own open tells why
    static unsigned char head[DocumentHeadBytes];
    size_t n = ReadFully(f, head, sizeof head);
    fclose(f);
    if (LooksLikeText(head, n, TextCodeOfName(TextCharsetSetting())))
        return true;
    CupsMessage("ERROR", "the document is not text (it holds NUL bytes); nothing printed "
                         "(a printer stream is sent with lp -o raw)");
    return false;
}

// The chosen font, or the first bundled one with a warning; one ERROR
// line when neither is there. The files are taken from the server's font
// directories only (never from the filter's current directory), by their
// real paths.
bool CheckFont()
{
    CompanionLookup companion;
    if (!FindFontFiles(&companion)) {
        char asked[sizeof CupsFontFile];
        snprintf(asked, sizeof asked, "%s", FontFileShown());
        bool courier = Fonts.Index == 0;
        Fonts.Index = 0;
        if (courier) {
            CupsMessage("ERROR",
                        "the bundled font ZO-Courier (%s) is not installed; nothing "
                        "printed",
                        asked);
            return false;
        }
        if (!FindFontFiles(&companion)) {
            CupsMessage("ERROR",
                        "font file %s not found, nor the bundled font ZO-Courier; "
                        "nothing printed",
                        asked);
            return false;
        }
        CupsMessage("WARNING", "font file %s not found; ZO-Courier used", asked);
    }
    if (!LoadFont()) {
        CupsMessage("ERROR", "cannot read the font file %s; nothing printed", NamedFontFile);
        return false;
    }
    if (PrintHead != Head24)
        return true;
    if (companion == CompanionRefused)
        CupsMessage("WARNING",
                    "the font's 24-pin companion (%s) is not a regular file in the "
                    "server's font directories; its glyphs are drawn from the .prf",
                    CompanionExtension);
    else if (CompanionMissing == CompanionAbsent)
        CupsMessage("INFO",
                    "the font has no 24-pin companion (%s); its glyphs are drawn "
                    "from the .prf",
                    CompanionExtension);
    else if (CompanionMissing == CompanionDamaged)
        CupsMessage("WARNING",
                    "the font's 24-pin companion (%s) is damaged; its glyphs are "
                    "drawn from the .prf",
                    CompanionExtension);
    return true;
}

bool NotesTold;

// One print job, as koprax prints it, with no one to ask. The decoder's
// notes (characters with no VISCII form, lines past the width) are told
// once, by the first job that prints.
void RunJob(bool dry = false)
{
    CupsTellNotes = !dry && !NotesTold;
    CurrentVerticalPos = 0;
    PrintText();
    NotesTold = NotesTold || !dry;
}

// The number of pages of the document: a dry run that skips every page
// (nothing is rendered). 0 when it cannot be told.
int DocumentPages()
{
    int16_t start = StartingPage, end = EndingPage;
    StartingPage = EndingPage = 32767;
    CupsBackendDryRun(1);
    RunJob(true);
    CupsBackendDryRun(0);
    StartingPage = start;
    EndingPage = end;
    return FileEndPage >= FirstPage ? (int)(FileEndPage - FirstPage + 1) : 0;
}

// After a stop: the sheet in the printer is fed out, so that the next job
// begins at the top of a sheet.
void FinishStoppedSheet()
{
    if (CupsBackendStoppedAtSheet())
        return;
    if (CurrentVerticalPos <= 0 || CurrentVerticalPos >= PaperLengthVMI())
        return;  // at the top of a sheet already
    PrinterStartJob();
    SkipVertical((int16_t)(PaperLengthVMI() - CurrentVerticalPos));
    PrinterSheetEnd();
    PrinterEndJob();
}

// Empty: the document has no line to print, in any range or copy.
enum Result { Printed, Stopped, Failed, Empty };

// A warning, so that the job's state keeps it once the job is done.
void NoteRangeBeyond(int first, int pages)
{
    CupsMessage("WARNING", "pages %d and on are beyond the document's %d page%s", first, pages,
                pages == 1 ? "" : "s");
}

// The printer has had every byte the job issued.
bool PrinterTookAll() { return !PrinterFailed() && PrinterDropped() == 0; }

// The job failed: the printer's own reason when it failed, else `why`.
Result FailedWith(const char* why)
{
    CupsMessage("ERROR", "%s", PrinterFailed() ? PrinterErrorText() : why);
    return Failed;
}

Result PrintRange(int16_t first, int16_t last)
{
    StartingPage = (int16_t)(FirstPage + first - 1);
    EndingPage = last ? (int16_t)(FirstPage + last - 1) : (int16_t)LastPage;
    RunJob();
    if (TerminateRequested) {
        // The sheet is fed out only when the printer has had every byte
        // issued before the stop: the paper then stands where the job says.
        if (PrinterTookAll()) {
            FinishStoppedSheet();
            if (PrinterTookAll())
                return Stopped;
        }
        return FailedWith("the printer took nothing more after the job was cancelled: "
                          "it stands after a whole command, inside the sheet");
    }
    if (PrintCompleted)
        return Printed;
    // A range that begins past the document's end prints nothing, and so
    // does a document with no line to print (the job read it to its end).
    if (!PrinterFailed() && FileEndPage >= FirstPage) {
        if (FileEndPage < StartingPage) {
            NoteRangeBeyond(first, (int)(FileEndPage - FirstPage + 1));
            return Printed;
        }
        CupsMessage("WARNING", "the document has no line to print; nothing printed");
        return Empty;
    }
    return FailedWith("the job could not be printed");
}

// Whether a range of page-ranges begins within the document's pages.
bool AnyRangeIn(int pages)
{
    for (int i = 0; i < CupsRangeCount; i++)
        if (CupsRanges[i].First <= pages)
            return true;
    return false;
}

}  // namespace

int RunServerJob(const char* options, const char* copiesText, const char* path, const char* head,
                 const char* fontPath)
{
    ResetEngineState();
    UseFrontEnd(CupsFrontEnd);
    NotesTold = false;
    // The head as KOPRAX_HEAD names it, unless the description names one.
    if (!ChoosePrintHead(head ? head : PrinterHeadChoice())) {
        CupsMessage("WARNING", "KOPRAX_HEAD must be 9 or 24; 9 pins used");
        ChoosePrintHead("9");
    }
    CupsBackendStart();
    PlatformStart(0);
    ResetCupsOptions();
    if (fontPath)
        snprintf(CupsFontPath, sizeof CupsFontPath, "%s", fontPath);
    else
        ApplyPrinterDefaults();
    ApplyCupsOptionString(options);
    int copies = ParseCupsCopies(copiesText);
    FinishCupsOptions();

    CupsInput in = OpenInput(path);
    if (in == CupsInputStopped)
        return 0;
    if (in == CupsInputFailed || !CheckDocument() || !CheckFont())
        return 1;

    int pages = CupsRangeCount > 0 ? DocumentPages() : 0;
    Result r = Printed;
    // Told as a warning, for the job's state.
    if (CupsRangeCount > 0 && pages > 0 && !AnyRangeIn(pages)) {
        CupsMessage("WARNING",
                    "the document has %d page%s, none of them in page-ranges; nothing printed",
                    pages, pages == 1 ? "" : "s");
        copies = 0;
    }
    for (int copy = 0; copy < copies && r == Printed; copy++) {
        if (CupsRangeCount == 0) {
            r = PrintRange(1, 0);
            continue;
        }
        for (int i = 0; i < CupsRangeCount && r == Printed; i++) {
            CupsPageRange range = CupsRanges[i];
            if (pages > 0 && range.First > pages) {
                if (copy == 0)
                    NoteRangeBeyond(range.First, pages);
                continue;
            }
            r = PrintRange(range.First, range.Last);
        }
    }
    PlatformRestore();
    if (r == Stopped)
        CupsMessage("INFO", "job stopped at the end of a sheet");
    return r == Failed ? 1 : 0;
}

int RunCupsFilter(int argc, char** argv)
{
    if (argc < 6 || argc > 7) {
        fprintf(stderr, "Usage: %s job-id user title copies options [file]\n",
                argc > 0 ? argv[0] : "koprax-cups");
        return 1;
    }
    return RunServerJob(argv[5], argv[4], argc == 7 ? argv[6] : nullptr, nullptr, nullptr);
}
