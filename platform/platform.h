// The services the program calls in place of the DOS console, keyboard,
// BIOS printer service and PRN stream. Everything above platform/ goes
// through these free functions; a real terminal backend or a test fake sits
// behind them.
#pragma once

#include <cstddef>
#include <cstdint>

// ---- console: the 80 x 25 text screen ----
enum { ScreenCols = 80, ScreenRows = 25 };
// The cursor shapes SetCursorShape takes (the DOS console's numbers).
enum { CursorHidden = 0, CursorNormal = 2 };

struct text_info {
    unsigned char winleft, wintop, winright, winbottom;
    unsigned char attribute, normattr, currmode;
    unsigned char screenheight, screenwidth;
    unsigned char curx, cury;
};

void gettextinfo(text_info* info);
void gotoxy(int col, int row);  // 1-based; out-of-range positions are ignored
int wherex();
int wherey();
void textattr(int attr);
void highvideo();  // sets the intensity bit of the foreground
void normvideo();  // back to the attribute found at start
void clreol();     // current attribute, cursor stays
void clrscr();     // current attribute, cursor to 1,1
void SetCursorShape(int shape);

// Console output: LF one row down in the same column, CR to column 1, BS one
// column left, BEL beeps, every other byte written in the current attribute;
// wraps at column 80 and scrolls at the bottom row.
void cputs(const char* s);
int cprintf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Standard output: LF to column 1 of the next row, CR to column 1, BS one
// left, BEL beeps; other bytes keep the colours already in the cell.
void oputs(const char* s);
// The same paths for text as it stands (file names, font names,
// directories): every byte is one character cell, control bytes included,
// so that they show as their pictures and never beep or move the cursor.
void cputs_text(const char* s);
void oputs_text(const char* s);
int oprintf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void beep();  // BEL by standard output
// Text for standard error (auto-print's errors and notes), written after
// everything the console has written so far is shown, so that the two keep
// their order on one terminal; a byte that could steer the terminal shows
// as '?'.
void TellStandardError(const char* s);

// ---- keyboard ----
// One key byte; an extended key arrives as 0 and then its scan code. After
// the end of input (or a terminating signal) every read returns Esc.
int getch();
// 1 when a key byte is waiting. After the end of input: 0; after a
// terminating signal: 1.
int kbhit();
// 1 once the input has ended or a terminating signal came: the command loop
// ends the run as Quit does.
int InputEnded();
// 1 once a terminating signal came (not at the mere end of input): a wait
// that a signal broke into is given up rather than started again.
int Terminating();
// Keyboard state back to the start of a run: no end of input, no signal.
void ResetKeyboard();

// Key bytes of the control keys.
enum { KeyBackspace = 8, KeyTab = 9, KeyEnter = 13, KeyEsc = 27 };

// Scan codes of the extended keys.
enum {
    KeyShiftTab = 15,
    KeyF1 = 59,
    KeyF10 = 68,
    KeyHome = 71,
    KeyUp = 72,
    KeyPgUp = 73,
    KeyLeft = 75,
    KeyRight = 77,
    KeyEnd = 79,
    KeyDown = 80,
    KeyPgDn = 81,
    KeyIns = 82,
    KeyDel = 83
};

// ---- printer: both channels into one ordered sink ----
void PrinterByte(unsigned char b);                     // BIOS printer service
void PrinterBlock(const unsigned char* p, size_t n);   // BIOS, several bytes
void PrinterStream(const unsigned char* p, size_t n);  // the PRN stream
// A whole printer command ends here (a bit-image pass with its columns, a
// feed, a CR, a run of spaces): the sink hands the printer whole commands
// and never drops part of one.
void PrinterCommandEnd();
// The user abandons the job: what the printer takes at once still goes, of
// the rest only the command it has begun. What is sent after goes as usual.
void PrinterAbandon();
// A print job begins: the failure of the previous one is forgotten.
void PrinterStartJob();
// The title of the next spool job: the text file's name, and sheet N of it
// when sheets are spooled one by one (sheet 0: the whole job).
void PrinterJobTitle(const char* name, int sheet);
// The files whose bytes a job must never print over: the text file being
// printed (open on fd) and the settings file (by name). A printer file that
// is one of them fails the job before it is opened or emptied.
void PrinterProtect(int fd, const char* name);
// One more file of the job for it, after PrinterProtect (which forgets the
// last job's): a file the job reads (a font file), by its path, which need
// not exist; what: how the refusal names it ("the font file").
void PrinterProtectFile(const char* path, const char* what);
// Ends one spool job (each print job, and each sheet when pausing): every
// byte so far is handed to the destination.
void PrinterEndJob();
// The print head the printer has, as the user named it (KOPRAX_HEAD); null
// when not named. A matter of the printer, like its destination.
const char* PrinterHeadChoice();
// 1 when the current job could not reach the printer; PrinterErrorText
// says why, in one line for the user. Bytes of a failed job go nowhere.
int PrinterFailed();
const char* PrinterErrorText();
// A sheet is finished: the paper stands at the top of the next one. A
// spooler that counts sheets counts it here.
void PrinterSheetEnd();

// ---- how text files are read (the environment, not KOPRAX.PAR) ----
// KOPRAX_CHARSET: the code of text files; KOPRAX_WRAP: "off" or the width
// of the paper in inches. Null when not set.
const char* TextCharsetSetting();
const char* TextWrapSetting();

// ---- time ----
// Milliseconds from some fixed moment, never set back (not the time of day).
long MonotonicMs();

// ---- run lifecycle ----
// menu: 1 for the full-screen menu (alternate screen), 0 for auto-print's
// line console.
void PlatformStart(int menu);
// Why the full-screen menu cannot be shown on this terminal (it cannot
// place the cursor, or TERM names no terminal the system knows): the reason
// naming TERM and, on a line of its own, what it means, each line 72
// columns at most; null when it can or was not asked for. PlatformStart(1) then
// started nothing: the run ends with this message.
const char* MenuTerminalTrouble();
// Gives the terminal back as found; safe to call twice, runs on every way out.
void PlatformRestore();
