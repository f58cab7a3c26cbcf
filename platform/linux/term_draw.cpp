// The terminal backend's drawing: capabilities from terminfo, the in-memory
// screen shown by its differences, and the line console's stream.
#include "platform/backend.h"
#include "platform/keydecode.h"
#include "platform/line_stream.h"
#include "platform/linux/term.h"
#include "platform/linux/terminfo.h"
#include "platform/screen.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

TermCaps C;
std::string Out;
int LineCol;

namespace {

bool HaveTerminfo;  // setupterm found this terminal
// The terminal places the cursor the ANSI way: it is of the VT100 family,
// which shows or ignores the ANSI form of a string its entry lacks.
bool AnsiFamily;

// What the menu would see now, to send only the differences.
ShownScreen Shown;
bool ShownValid;
bool TooSmall;
int TermCols = 80, TermRows = 25;

// A string of the terminal's entry. Only a terminal of the VT100 family
// gets the ANSI form of one its entry lacks; any other (no entry, or one
// of another kind) is sent nothing it did not name.
std::string Cap(const char* name, const char* fallback)
{
    if (!HaveTerminfo)
        return "";
    return TermString(name, AnsiFamily ? fallback : "");
}

void QuerySize()
{
    winsize ws;
    if (ioctl(1, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
        TermCols = ws.ws_col;
        TermRows = ws.ws_row;
    }
}

bool RowBlank(int r)
{
    for (int c = 0; c < ScreenCols; c++)
        if (ScreenCells[r][c].ch != ' ' && ScreenCells[r][c].ch != 0)
            return false;
    return true;
}

// A terminal of 24 rows shows the screen without one row that is blank:
// row 3 of the menu, row 1 of the About screen, else row 1.
int RowToLeaveOut()
{
    if (TermRows != ScreenRows - 1)
        return -1;
    return RowBlank(2) ? 2 : 0;
}

void PresentLines()
{
    // A terminal gets its bell, and a fresh line as CR and clear-to-end
    // (a line feed where it cannot clear a line).
    const bool clears = TtyOut && !C.el.empty();
    const LineTarget target = {TtyOut ? TermPadded(C.bel) : std::string(),
                               clears ? "\r" + TermPadded(C.el) : std::string("\n"), &C};
    DecodeLineStream(LineOut, LineOutLen, target, LineCol, Out);
    LineOutLen = 0;
    PendingBeeps = 0;
    for (int r = 0; r < ScreenRows; r++)
        RowDirty[r] = false;
    FlushOut();
}

}  // namespace

void LoadCaps()
{
    bool have = TtyOut && TermInfoSetup();
    HaveTerminfo = have;
    AnsiFamily = have && TermString("cup", "").rfind("\x1b[", 0) == 0;
    C.utf8 = Utf8;
    C.Param = TermParam;
    C.Padded = TermPadded;
    C.cup = Cap("cup", "");
    C.sgr0 = Cap("sgr0", "\x1b[m");
    C.setaf = Cap("setaf", "\x1b[3%p1%dm");
    C.setab = Cap("setab", "\x1b[4%p1%dm");
    C.bold = Cap("bold", "\x1b[1m");
    C.civis = Cap("civis", "\x1b[?25l");
    C.cnorm = Cap("cnorm", "\x1b[?25h");
    C.smcup = Cap("smcup", "\x1b[?1049h");
    C.rmcup = Cap("rmcup", "\x1b[?1049l");
    C.el = Cap("el", "\x1b[K");
    C.clear = Cap("clear", "\x1b[H\x1b[2J");
    // The bell is ASCII's: every terminal has it.
    C.bel = have ? TermString("bel", "\a") : "\a";
    if (have) {
        int n = TermNumber("colors");
        C.colors = n > 0 ? n : 0;
        // A terminal that says it has no colours (vt100, vt220, dumb) is
        // sent none: the highlight is reverse video or standout instead.
        C.mono = C.colors < 8 || TermString("setaf", "").empty() || TermString("setab", "").empty();
        C.rev = TermString("rev", "");
        if (C.rev.empty())
            C.rev = Cap("smso", "\x1b[7m");
        C.bce = TermFlag("bce");
        // Keys as this terminal sends them (keypad transmit mode is never
        // switched on, so the built-in cursor-mode forms also stay known).
        static const struct {
            const char* cap;
            unsigned char scan;
        } keys[] = {
            {"kcuu1", KeyUp},      {"kcud1", KeyDown}, {"kcub1", KeyLeft}, {"kcuf1", KeyRight},
            {"kcbt", KeyShiftTab}, {"khome", KeyHome}, {"kend", KeyEnd},   {"kpp", KeyPgUp},
            {"knp", KeyPgDn},      {"kich1", KeyIns},  {"kdch1", KeyDel},  {"kf1", KeyF1},
            {"kf2", KeyF1 + 1},    {"kf3", KeyF1 + 2}, {"kf4", KeyF1 + 3}, {"kf5", KeyF1 + 4},
            {"kf6", KeyF1 + 5},    {"kf7", KeyF1 + 6}, {"kf8", KeyF1 + 7}, {"kf9", KeyF1 + 8},
            {"kf10", KeyF10},
        };
        for (auto& k : keys) {
            std::string seq = TermString(k.cap, "");
            if (!seq.empty())
                AddKeySequence(seq.c_str(), k.scan);
        }
    }
}

const char* ScreenTrouble()
{
    static char why[160];
    const char* term = getenv("TERM");
    // The name whole up to 30 characters, else its start and a cut mark:
    // the reason's line then fits 80 columns after "koprax: ".
    char name[40];
    if (term && strlen(term) > 30)
        snprintf(name, sizeof name, "%.27s...", term);
    else
        snprintf(name, sizeof name, "%s", term ? term : "");
    if (!term || !*term)
        snprintf(why, sizeof why, "TERM is not set");
    else if (!HaveTerminfo)
        snprintf(why, sizeof why, "TERM=%s is unknown here (no terminfo entry)", name);
    else if (C.cup.empty())
        snprintf(why, sizeof why, "TERM=%s cannot place the cursor", name);
    else
        return nullptr;
    return why;
}

void FlushOut()
{
    if (!Out.empty()) {
        WriteAll(1, Out.data(), Out.size());
        Out.clear();
    }
}

void ForgetTerminal()
{
    ShownValid = false;
    Shown.attr = -1;
    QuerySize();
}

void PresentScreen()
{
    if (ResizePending || ContinuePending) {
        ResizePending = ContinuePending = 0;
        QuerySize();
        ShownValid = false;
    }
    bool small = TermCols < ScreenCols || TermRows < ScreenRows - 1;
    if (small) {
        if (!TooSmall || !ShownValid) {
            Emit(C.sgr0);
            Emit(C.clear);
            char msg[160];
            snprintf(msg, sizeof msg,
                     "KOPRAX needs a terminal of at least 80 x 24; this one is %d x %d.\r\n"
                     "Please enlarge the window.",
                     TermCols, TermRows);
            Out += msg;
            Shown.attr = -1;
            ShownValid = true;
        }
        TooSmall = true;
        PendingBeeps = 0;
        FlushOut();
        return;
    }
    if (TooSmall) {
        TooSmall = false;
        ShownValid = false;
    }
    int hidden = RowToLeaveOut();
    if (hidden != Shown.hiddenRow) {
        Shown.hiddenRow = hidden;
        ShownValid = false;
    }
    if (!ShownValid) {
        Emit(C.sgr0);
        Emit(C.clear);
        ForgetShown(Shown);
        for (int r = 0; r < ScreenRows; r++)
            RowDirty[r] = true;
        ShownValid = true;
    }
    DiffScreen(C, Shown, ScreenCells, RowDirty, CursorCol, CursorRow, CursorShape, PendingBeeps,
               Out);
    PendingBeeps = 0;
    for (int r = 0; r < ScreenRows; r++)
        RowDirty[r] = false;
    FlushOut();
}

bool TerminalTooSmall() { return MenuScreen && TooSmall; }

void BackendPresent()
{
    if (!Started)
        return;
    if (LineMode)
        PresentLines();
    else
        PresentScreen();
}
