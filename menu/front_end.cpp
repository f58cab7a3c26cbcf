// What the print job and the Convert command tell and ask in the menu: in
// the prompt area on rows 24 and 25, or on the menu line of the setting in
// question. Auto-print's line console shares the prompts of a job.
#include "menu/menu.h"
#include "platform/platform.h"
#include "print/print.h"
#include "settings/settings.h"

#include <cstdio>
#include <cstring>

const char* const PrintingNote = " Printing.... (press anykey to stop)";

namespace {

// The prompt area is cleared as soon as a command returns: what is told
// there is held until a key.
void HoldUntilKey()
{
    oputs("  Press any key....");
    AbsorbChar((uint8_t)getch());
}

// 1 when the key read at a prompt of the job (the stop, the pause for the
// next sheet) abandons it. Esc alone abandons; an Esc with another key
// behind it (a quick double Esc) does not. After the end of input or a
// terminating signal every key is Esc, and after a signal the key test
// always says yes, so those cases abandon too.
int KeyAbandons(int key) { return key == KeyEsc && (InputEnded() || !kbhit()); }

void MenuBegins(JobCommand What)
{
    MoveHighlightTo(What == CommandPrint ? ItemPrint : ItemConvert);
    ErasePrompt();
}

void MenuProblem(const char* Msg)
{
    // Kept within the two rows of the prompt area, with the key prompt.
    char shown[140];
    snprintf(shown, sizeof shown, "%s", Msg);
    ErasePrompt();
    oputs("\a");
    oputs_text(shown);
    HoldUntilKey();
}

void MenuTextFileMissing(int)
{
    ErasePrompt();
    NoteFileName(" (can't open)");
}

void MenuNotes(const char* Msg)
{
    ErasePrompt();
    oputs(Msg);
    HoldUntilKey();
}

void MenuFontMissing(const char* Base)
{
    // The directory is on the next menu line; the note stays short.
    char note[64];
    snprintf(note, sizeof note, " (can't find%s%s)", Base && *Base ? " " : "", Base ? Base : "");
    NoteFontName(note);
}

void MenuPrinting(const char* MissingCompanion)
{
    ErasePrompt();
    oputs(PrintingNote);
    if (!MissingCompanion)
        return;
    gotoxy(1, 25);
    bool damaged = CompanionMissing == CompanionDamaged;
    oputs(damaged ? " 24-pin companion " : " No 24-pin companion ");
    oputs_text(MissingCompanion);
    oputs(damaged ? " is damaged" : "");
    oputs(": the glyphs are drawn from the .prf.");
    gotoxy((int)strlen(PrintingNote) + 1, 24);
}

int16_t MenuAskOutputName(char* Name, int16_t Room, int Again)
{
    SetCursorShape(CursorNormal);
    if (Again) {
        ErasePrompt();
        oputs(" Output file cannot have the same name.  Re-enter: ");
    } else {
        oputs(" Enter ZOVA-format file name: ");
    }
    int16_t NoESC = ReadString(Name, Room);
    SetCursorShape(CursorHidden);
    return NoESC;
}

// A failure shown as a highlighted line on the About line's row; the
// command loop repaints the Convert line below it afterwards.
void MenuConvertFailed(ConvertFailure Why)
{
    static const char* const Lines[] = {
        "C)  Convert file to ZOVA format (can't open output file!)\a\n\r",
        "C)  Convert file to ZOVA format (can't write output file!)\a\n\r",
        "C)  Convert file to ZOVA format (can't read text file!)\a\n\r",
    };
    ErasePrompt();
    gotoxy(15, 20);
    ReverseBackground();
    cputs(Lines[Why]);
    NormalBackground();
}

// No room on the page: a beep, told on the top margin's line.
void ShowNoRoom()
{
    beep();
    PaintTopMargin();
    cputs("\b\b(no space to print)   ");
}

}  // namespace

int AskToStartPrinting()
{
    oputs(" Press any key to start printing (ESC to abort)....");
    // The second byte of an extended key stays waiting: the first poll
    // finds it and stops at once.
    return getch() != KeyEsc;
}

int PauseForNextSheet()
{
    ErasePrompt();
    oputs(" Pausing for manual paper feeding.  ");
    oputs("Press any key when ready....");
    int key = getch();
    if (KeyAbandons(key))
        return 0;
    AbsorbChar((uint8_t)key);
    ErasePrompt();
    oputs(PrintingNote);
    return 1;
}

namespace {

// A command stopped by a key: the key is taken, then Esc alone abandons
// (1) and any other key goes on (0) with GoingOn shown.
int AskStopped(const char* Stopped, void (*GoingOn)())
{
    AbsorbChar((uint8_t)getch());
    ErasePrompt();
    gotoxy(1, 24);
    oputs(Stopped);
    oputs("  Press ESC to abort or any other key to continue...");
    int key = getch();
    if (KeyAbandons(key))
        return 1;
    AbsorbChar((uint8_t)key);
    ErasePrompt();
    gotoxy(1, 24);
    GoingOn();
    return 0;
}

void PrintingGoesOn()
{
    oputs("Printing ");
    oputs_text(FileName);
    oputs(" .... (Press any key to stop)");
}

void ConvertingGoesOn() { oputs(" Converting.... (press any key to stop)"); }

// Convert is stopped as a print job is, in its own words; the command
// being run has its line highlighted.
int MenuConfirmStop()
{
    if (Index == ItemConvert)
        return AskStopped("Conversion is STOPPED.", ConvertingGoesOn);
    return AskStopOrGoOn();
}

}  // namespace

int AskStopOrGoOn() { return AskStopped("Printing is STOPPED.", PrintingGoesOn); }

const JobFrontEnd MenuFrontEnd = {
    MenuBegins,           // Begins
    MenuProblem,          // Problem
    MenuTextFileMissing,  // TextFileMissing
    MenuNotes,            // Notes
    ShowNoRoom,           // NoRoom
    AskToStartPrinting,   // ConfirmStart
    MenuFontMissing,      // FontMissing
    MenuPrinting,         // Printing
    PauseForNextSheet,    // PauseForSheet
    kbhit,                // StopPending
    MenuConfirmStop,      // ConfirmStop
    MenuAskOutputName,    // AskOutputName
    MenuConvertFailed,    // ConvertFailed
};
