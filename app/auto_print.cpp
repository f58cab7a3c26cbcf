// What the print job tells and asks in auto-print mode: problems on lines
// of their own on the line console, notes on standard error, and the
// menu's prompts of a job (start, pause, stop) where the two modes share
// them. Auto-print never converts.
#include "app/app.h"
#include "menu/menu.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "print/print.h"
#include "settings/settings.h"

#include <cstdio>

namespace {

void AutoBegins(JobCommand) {}

void AutoProblem(const char* Msg)
{
    oputs("\a\n\n");
    oputs_text(Msg);
    oputs("\n");
}

void AutoTextFileMissing()
{
    oputs("\a\n\n Can't find text file.  Please check your input.\n");
}

void AutoNotes(const char* Msg) { fprintf(stderr, "koprax:%s\n", Msg); }

// The note names the file looked for, as the user would type it.
void AutoFontMissing(const char*)
{
    oputs("\a\n\n Can't find font file.  Please check menu settings.\n");
    char shown[4096];
    if (FontFileName[0] && MapDosPath(FontFileName, shown, sizeof shown)) {
        oputs(" Looked for ");
        oputs_text(shown);
        oputs(" and a bundled font of that name.\n");
    }
}

void AutoPrinting(const char* MissingCompanion)
{
    ErasePrompt();
    if (MissingCompanion) {
        oputs(" No 24-pin companion ");
        oputs_text(MissingCompanion);
        oputs(": the glyphs are drawn from the .prf.\n");
    }
    oputs(" Printing.... (press anykey to stop)");
}

}  // namespace

const JobFrontEnd AutoPrintFrontEnd = {
    AutoBegins,          // Begins
    AutoProblem,         // Problem
    AutoTextFileMissing, // TextFileMissing
    AutoNotes,           // Notes
    ShowNoRoom,          // NoRoom
    AskToStartPrinting,  // ConfirmStart
    AutoFontMissing,     // FontMissing
    AutoPrinting,        // Printing
    PauseForNextSheet,   // PauseForSheet
    kbhit,               // StopPending
    AskStopOrGoOn,       // ConfirmStop
    QuietFrontEnd.AskOutputName,  // AskOutputName
    QuietFrontEnd.ConvertFailed,  // ConvertFailed
};

void StartAutoPrintMode()
{
    AutoPrint = 1;
    UseFrontEnd(AutoPrintFrontEnd);
}
