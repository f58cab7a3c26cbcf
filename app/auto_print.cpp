// What the print job tells and asks in auto-print mode: problems and notes
// on standard error, the banner and the prompts of a job (start, pause,
// stop, shared with the menu) on the line console. Auto-print never
// converts.
#include "app/app.h"
#include "menu/menu.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "print/print.h"
#include "settings/settings.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// Once, before the start: page numbers on, but the bottom margin too small
// for them (a hand-edited KOPRAX.PAR), so none are printed.
void AutoBegins(JobCommand)
{
    if (!Paging || PageNumbersFit())
        return;
    double Inches = VMIToInches(PageNumRoom());
    char msg[120];
    snprintf(msg, sizeof msg,
             " Page numbers need a bottom margin of %1.1f cm (%1.1f\"); none are printed.",
             InchesToCm(Inches), Inches);
    TellAutoPrintNote(msg);
}

void AutoTextFileMissing(int Why)
{
    char msg[200];
    if (Why == ENOENT)
        snprintf(msg, sizeof msg, " Can't find text file %s.  Please check your input.", FileName);
    else
        snprintf(msg, sizeof msg, " Can't read text file %s: %s.", FileName, strerror(Why));
    TellAutoPrintError(msg);
}

void AutoNotes(const char* Msg) { TellAutoPrintNote(Msg); }

// The note names the file looked for, as the user would type it.
void AutoFontMissing(const char*)
{
    TellAutoPrintError(" Can't find font file.  Please check menu settings.");
    char shown[4096];
    if (!FontFileName[0] || !MapDosPath(FontFileName, shown, sizeof shown))
        return;
    TellStandardError(" Looked for ");
    TellStandardError(shown);
    TellStandardError(" and a bundled font of that name.\n");
}

void AutoNoRoom() { TellAutoPrintError(" The margins leave no room for a line; nothing printed."); }

void AutoPrinting(const char* MissingCompanion)
{
    ErasePrompt();
    if (MissingCompanion) {
        char msg[80];
        snprintf(msg, sizeof msg,
                 CompanionMissing == CompanionDamaged
                     ? " 24-pin companion %s is damaged: the glyphs are drawn from the .prf."
                     : " No 24-pin companion %s: the glyphs are drawn from the .prf.",
                 MissingCompanion);
        TellAutoPrintNote(msg);
    }
    oputs(PrintingNote);
}

// A job abandoned at one of its prompts: the prompt is not left as the
// last word on the screen, since the run ends with the job.
void SayAbandoned()
{
    oputs(Terminating() ? "\n Stopped by a signal: the job is abandoned.\n"
                        : "\n The job is abandoned.\n");
}

// Esc at the start is the user's own answer to "ESC to abort"; a signal
// there ends the run unasked, and says so.
int AutoConfirmStart()
{
    if (AskToStartPrinting())
        return 1;
    if (Terminating())
        SayAbandoned();
    return 0;
}

int AutoPauseForSheet()
{
    if (PauseForNextSheet())
        return 1;
    SayAbandoned();
    return 0;
}

int AutoConfirmStop()
{
    if (!AskStopOrGoOn())
        return 0;
    SayAbandoned();
    return 1;
}

}  // namespace

void TellAutoPrintError(const char* Msg)
{
    // The bell and the fresh line stay with the screen.
    oputs("\a\n\n");
    TellAutoPrintNote(Msg);
}

void TellAutoPrintNote(const char* Msg)
{
    TellStandardError("koprax:");
    TellStandardError(Msg);
    TellStandardError("\n");
}

const JobFrontEnd AutoPrintFrontEnd = {
    AutoBegins,                   // Begins
    TellAutoPrintError,           // Problem
    AutoTextFileMissing,          // TextFileMissing
    AutoNotes,                    // Notes
    AutoNoRoom,                   // NoRoom
    AutoConfirmStart,             // ConfirmStart
    AutoFontMissing,              // FontMissing
    AutoPrinting,                 // Printing
    AutoPauseForSheet,            // PauseForSheet
    kbhit,                        // StopPending
    AutoConfirmStop,              // ConfirmStop
    QuietFrontEnd.AskOutputName,  // AskOutputName
    QuietFrontEnd.ConvertFailed,  // ConvertFailed
};

void StartAutoPrintMode()
{
    AutoPrint = 1;
    UseFrontEnd(AutoPrintFrontEnd);
}
