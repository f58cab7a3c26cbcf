// The test backend: scripted keys, the printer as a byte string, the line
// console as a string, and helpers to read the in-memory screen.
#pragma once

#include <string>
#include <vector>

#include "platform/screen.h"

// Key bytes the program will read, in order; after them the input ends
// (every read then returns Esc, as on a pipe).
void FakeKeys(const std::string& keys);
// Keys left unread.
std::string FakeKeysLeft();
// Called before each scripted key is handed out (the screen then shows
// everything written so far); for looking at a screen that is replaced
// after the key. Cleared by FakeReset.
extern void (*FakeBeforeKey)();
// What MenuTerminalTrouble reports (a terminal that cannot show the menu);
// null unless a test sets it. Cleared by FakeReset.
extern const char* FakeMenuTrouble;
// Every printer byte handed to the destination so far.
extern std::string FakePrinter;
// Printer behaviour: busy for this many write attempts (takes nothing),
// then normal; or failing for good with an error.
extern int FakePrinterBusyWrites;
// The waits the sink asked of a busy printer, in milliseconds in all.
extern long FakePrinterWaitedMs;
extern bool FakePrinterBroken;
// Takes at most this many bytes a write (0: all it is offered).
extern size_t FakePrinterTakeMost;
// Once it has taken this many bytes, busy for good (a printer that stalls
// there; (size_t)-1: never).
extern size_t FakePrinterStallAt;
// The stall ends once the sink has dropped bytes (a printer that comes back
// after the job was abandoned).
extern bool FakePrinterBackAfterDrop;
// The printer's byte count after each write that took bytes.
extern std::vector<size_t> FakeWriteEnds;
// A destination that tells what it holds (a pipe): -1 it does not; else
// what it holds, grown by every write and taken down by FakePrinterDrain
// at every look, as a reader at its own pace.
extern long FakePrinterQueued;
extern long FakePrinterDrain;
extern int FakePrinterJobsEnded;
// Where each finished sheet ended: the printer byte count at that moment.
extern std::vector<size_t> FakeSheetEnds;
// Everything the line console wrote (auto-print mode), decoded as for a
// UTF-8 terminal, with beeps as \a and fresh-line requests written as "\n"
// when not at column 1.
extern std::string FakeLines;
// Beeps shown on the screen so far (menu mode).
extern int FakeBeeps;

// Back to a fresh run: settings, screen, keyboard, printer, menu and print
// state at their initial values, the fake emptied.
void FakeReset();

// Row r (1-based) of the screen as 80 characters.
std::string ScreenRow(int row);
// Attribute of the cell at column c, row r (1-based).
int ScreenAttr(int col, int row);
