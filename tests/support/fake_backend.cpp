// The backend the tests link in place of the terminal and the printer.
#include "support/fake_backend.h"

#include "app/app.h"
#include "platform/backend.h"
#include "platform/printer_sink.h"
#include "platform/line_stream.h"
#include "platform/screen.h"

#include <cstdlib>
#include <cstring>

std::string FakePrinter;
int FakePrinterBusyWrites;
long FakePrinterWaitedMs;
bool FakePrinterBroken;
size_t FakePrinterTakeMost;
// Zero here means stalled before the first byte, so FakeReset must run before a test prints.
size_t FakePrinterStallAt;
bool FakePrinterBackAfterDrop;
std::vector<size_t> FakeWriteEnds;
long FakePrinterQueued;
long FakePrinterDrain;
int FakePrinterJobsEnded;
std::vector<size_t> FakeSheetEnds;
std::string FakeLines;
int FakeBeeps;

void (*FakeBeforeKey)();
const char* FakeMenuTrouble;

static std::string Keys;
static size_t KeyPos;
static int LineCol;

void FakeKeys(const std::string& keys)
{
    Keys = keys;
    KeyPos = 0;
}

// KeyPos never passes the end of Keys, so substr cannot throw; when all is read the result is
// empty.
std::string FakeKeysLeft() { return Keys.substr(KeyPos); }

void FakeReset()
{
    ResetProgramState();
    FakePrinter.clear();
    FakePrinterBusyWrites = 0;
    FakePrinterWaitedMs = 0;
    FakePrinterBroken = false;
    FakePrinterTakeMost = 0;
    // The largest size_t stands for no stall, as 0 is a real place to stall at.
    FakePrinterStallAt = (size_t)-1;
    FakePrinterBackAfterDrop = false;
    FakeWriteEnds.clear();
    FakePrinterQueued = -1;
    FakePrinterDrain = 0;
    FakePrinterJobsEnded = 0;
    FakeSheetEnds.clear();
    FakeLines.clear();
    FakeBeeps = 0;
    LineCol = 0;
    FakeBeforeKey = nullptr;
    FakeMenuTrouble = nullptr;
    FakeKeys("");
    // How text files are read comes from the environment: every test
    // starts from the initial reading whatever the shell running it set.
    unsetenv("KOPRAX_CHARSET");
    unsetenv("KOPRAX_WRAP");
}

// Moves beeps and line output into the fake's own records and empties the sources, so that a
// second call adds nothing twice. LineCol lives outside the function so that FakeReset can clear
// it.
void BackendPresent()
{
    // The line stream as the real backend decodes it, for a terminal that
    // shows pictures; fresh lines as line feeds, so that texts compare
    // easily.
    static DrawCaps caps;
    caps.utf8 = true;
    static const LineTarget target = {"\a", "\n", &caps};
    FakeBeeps += PendingBeeps;
    PendingBeeps = 0;
    DecodeLineStream(LineOut, LineOutLen, target, LineCol, FakeLines);
    LineOutLen = 0;
}

// The hook runs on every read, even one that finds no key left. Bytes are returned unsigned, so
// that FF is not mistaken for the -1 that means the end.
int BackendReadKey()
{
    if (FakeBeforeKey)
        FakeBeforeKey();
    if (KeyPos >= Keys.size())
        return -1;
    return (unsigned char)Keys[KeyPos++];
}

int BackendKeyWaiting() { return KeyPos < Keys.size(); }

// Neither uses up the key nor runs the hook.
int BackendPeekKey() { return KeyPos < Keys.size() ? (unsigned char)Keys[KeyPos] : -1; }

// Returns -1 for a broken printer, 0 when it takes nothing, else the bytes taken, which may be
// fewer than offered. The checks go in that order, so a broken printer never counts as busy.
long BackendPrinterWrite(const unsigned char* p, size_t n, int wait_ms)
{
    if (FakePrinterBroken)
        return -1;
    if (FakePrinterBackAfterDrop && PrinterDropped() > 0)
        FakePrinterStallAt = (size_t)-1;
    bool stalled = FakePrinter.size() >= FakePrinterStallAt;
    if (FakePrinterBusyWrites > 0 || stalled) {
        // A stall does not use up the busy writes; they are still due once it ends.
        if (!stalled)
            FakePrinterBusyWrites--;
        FakePrinterWaitedMs += wait_ms > 0 ? wait_ms : 0;
        return 0;
    }
    if (FakePrinterTakeMost > 0 && n > FakePrinterTakeMost)
        n = FakePrinterTakeMost;
    // Cannot wrap round, since a printer already at the stall point has returned above. With a
    // stall at 100 and 90 taken, an offer of 32 is cut to 10 and the next write stalls.
    if (n > FakePrinterStallAt - FakePrinter.size())
        n = FakePrinterStallAt - FakePrinter.size();
    FakePrinter.append((const char*)p, n);
    FakeWriteEnds.push_back(FakePrinter.size());
    if (FakePrinterQueued >= 0)
        FakePrinterQueued += (long)n;
    return (long)n;
}

int BackendPrinterEndJob(int)
{
    FakePrinterJobsEnded++;
    return 1;
}

void BackendPrinterProtect(int, const char*) {}
void BackendPrinterProtectFile(const char*, const char*) {}

const char* BackendPrinterError() { return "The test printer is broken."; }

// Asking changes the answer: the drain is taken off first. With 100 held and a drain of 30,
// successive looks give 70, 40, 10 and 0. A printer that does not tell stays at -1.
long BackendPrinterQueued()
{
    if (FakePrinterQueued >= 0)
        FakePrinterQueued =
            FakePrinterQueued > FakePrinterDrain ? FakePrinterQueued - FakePrinterDrain : 0;
    return FakePrinterQueued;
}

int BackendPrinterCounts() { return FakePrinterQueued >= 0; }

// Adds the bytes still pending to those taken, so that the mark does not depend on how much has
// been written out yet.
void BackendPrinterSheetEnd() { FakeSheetEnds.push_back(FakePrinter.size() + PrinterPending()); }


void PlatformStart(int menu) { LineMode = menu ? false : true; }

const char* MenuTerminalTrouble() { return FakeMenuTrouble; }

// Presents what is still waiting, so that FakeLines has the last output too.
void PlatformRestore() { BackendPresent(); }

std::string ScreenRow(int row)
{
    std::string s;
    for (int c = 0; c < ScreenCols; c++)
        s += (char)ScreenCells[row - 1][c].ch;
    return s;
}

// Takes the column first, while the cells are indexed by row first.
int ScreenAttr(int col, int row) { return ScreenCells[row - 1][col - 1].attr; }
