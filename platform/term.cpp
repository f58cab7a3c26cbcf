// The real backend's screen and keyboard: the in-memory screen shown on the
// user's terminal through terminfo, raw keys decoded into DOS key bytes,
// signals, and giving the terminal back on every way out.
#include "platform/backend.h"
#include "platform/cp437.h"
#include "platform/keydecode.h"
#include "platform/screen.h"
#include "platform/terminfo.h"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>


namespace {

bool TtyIn, TtyOut, Utf8;
bool HaveTerminfo;       // setupterm found this terminal
bool MenuScreen;          // full-screen menu on the terminal
bool Started, Restored;
bool RawIn;
termios OrigTermios;

volatile sig_atomic_t ResizePending, SuspendPending, ContinuePending;

// Terminal capabilities, from terminfo or ANSI defaults.
struct Caps {
    std::string cup, sgr0, setaf, setab, bold, rev, civis, cnorm, smcup, rmcup, el, clear, bel;
    int colors = 8;
    bool mono = false;  // no colours: the highlight in reverse video
    bool bce = false;
} C;

// What the terminal shows now, to send only the differences.
Cell Shown[ScreenRows][ScreenCols];
bool ShownValid;
int ShownAttr = -1;
int ShownCursorShape = -1;
bool TooSmall;
int TermCols = 80, TermRows = 25;
// On a terminal of one row less, the screen row (0-based) left out, -1
// when all are shown.
int ShownHidden = -1;

std::string Out;          // one frame, written with one write
int LineCol;              // column of the line console, for fresh lines

// Prebuilt for the crash handler, which may not allocate.
char CrashRestore[256];
size_t CrashRestoreLen;

std::string Cap(const char* name, const char* fallback)
{
    return HaveTerminfo ? TermString(name, fallback) : fallback;
}

void LoadCaps()
{
    // Without a terminfo entry the ANSI forms below still serve.
    bool have = TtyOut && TermInfoSetup();
    HaveTerminfo = have;
    C.cup = Cap("cup", "\x1b[%i%p1%d;%p2%dH");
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
    C.bel = Cap("bel", "\a");
    if (have) {
        int n = TermNumber("colors");
        C.colors = n > 0 ? n : 0;
        // A terminal that says it has no colours (vt100, vt220, dumb) is
        // sent none: the highlight is reverse video or standout instead.
        C.mono = C.colors < 8 || TermString("setaf", "").empty() || TermString("setab", "").empty();
        C.rev = TermString("rev", "");
        if (C.rev.empty())
            C.rev = TermString("smso", "\x1b[7m");
        C.bce = TermFlag("bce");
        // Keys as this terminal sends them (keypad transmit mode is never
        // switched on, so the built-in cursor-mode forms also stay known).
        static const struct { const char* cap; unsigned char scan; } keys[] = {
            {"kcuu1", 72}, {"kcud1", 80}, {"kcub1", 75}, {"kcuf1", 77}, {"kcbt", 15},
            {"khome", 71}, {"kend", 79}, {"kpp", 73}, {"knp", 81}, {"kich1", 82},
            {"kdch1", 83}, {"kf1", 59}, {"kf2", 60}, {"kf3", 61}, {"kf4", 62},
            {"kf5", 63}, {"kf6", 64}, {"kf7", 65}, {"kf8", 66}, {"kf9", 67}, {"kf10", 68},
        };
        for (auto& k : keys) {
            std::string seq = TermString(k.cap, "");
            if (!seq.empty())
                AddKeySequence(seq.c_str(), k.scan);
        }
    }
}

// tparm with one or two numbers, also for the ANSI defaults.
std::string Param(const std::string& cap, int a, int b = 0)
{
    return TermParam(cap, a, b);
}

void WriteAll(int fd, const char* p, size_t n)
{
    while (n > 0) {
        ssize_t k = write(fd, p, n);
        if (k < 0 && errno == EINTR)
            continue;
        if (k <= 0)
            return;
        p += k;
        n -= (size_t)k;
    }
}

// Every string from terminfo goes out through the library's padding.
void Emit(const std::string& cap)
{
    Out += TermPadded(cap);
}

void FlushOut()
{
    if (!Out.empty()) {
        WriteAll(1, Out.data(), Out.size());
        Out.clear();
    }
}

// DOS colour numbers are not ANSI's: DOS 1 is blue, ANSI 1 is red.
const int DosToAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
// How light each DOS colour looks, for a terminal without colours.
const int DosLightness[16] = {0, 1, 4, 5, 2, 3, 4, 7, 3, 4, 7, 8, 5, 6, 9, 10};

void SetAttr(int attr)
{
    if (attr == ShownAttr)
        return;
    int fg = attr & 15, bg = (attr >> 4) & 7;
    Emit(C.sgr0);
    if (C.mono) {
        // Dark text on a light ground (the highlight) is reverse video.
        if (DosLightness[bg] > DosLightness[fg])
            Emit(C.rev);
    } else {
        if (fg >= 8 && C.colors >= 16)
            Emit(Param(C.setaf, DosToAnsi[fg & 7] + 8));
        else {
            if (fg >= 8)
                Emit(C.bold);
            Emit(Param(C.setaf, DosToAnsi[fg & 7]));
        }
        Emit(Param(C.setab, DosToAnsi[bg]));
    }
    ShownAttr = attr;
}

void PutChar(unsigned char ch)
{
    if (ch >= 0x20 && ch < 0x7f)
        Out += (char)ch;
    else if (Utf8)
        Out += Cp437Picture(ch);
    else
        Out += '?';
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

// The terminal row (0-based) that shows screen row r.
int TermRow(int r)
{
    return ShownHidden >= 0 && r > ShownHidden ? r - 1 : r;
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
            ShownAttr = -1;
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
    if (hidden != ShownHidden) {
        ShownHidden = hidden;
        ShownValid = false;
    }
    if (!ShownValid) {
        Emit(C.sgr0);
        Emit(C.clear);
        ShownAttr = -1;
        for (int r = 0; r < ScreenRows; r++) {
            for (int c = 0; c < ScreenCols; c++)
                Shown[r][c] = Cell{0, 0xFF};  // matches no real cell
            RowDirty[r] = true;
        }
        ShownValid = true;
        ShownCursorShape = -1;
    }
    bool changed = false;
    for (int r = 0; r < ScreenRows; r++) {
        if (!RowDirty[r])
            continue;
        RowDirty[r] = false;
        if (r == ShownHidden)
            continue;
        int c = 0;
        while (c < ScreenCols) {
            if (ScreenCells[r][c].ch == Shown[r][c].ch && ScreenCells[r][c].attr == Shown[r][c].attr) {
                c++;
                continue;
            }
            if (!changed && ShownCursorShape != _NOCURSOR) {
                Emit(C.civis);  // no cursor jumping about while drawing
                ShownCursorShape = -1;
            }
            changed = true;
            Emit(Param(C.cup, TermRow(r), c));
            // The terminal may wrap or scroll after the last cell of the
            // bottom row; writing it is still safe with cup after it.
            while (c < ScreenCols &&
                   (ScreenCells[r][c].ch != Shown[r][c].ch || ScreenCells[r][c].attr != Shown[r][c].attr)) {
                SetAttr(ScreenCells[r][c].attr);
                PutChar(ScreenCells[r][c].ch);
                Shown[r][c] = ScreenCells[r][c];
                c++;
            }
        }
    }
    for (; PendingBeeps > 0; PendingBeeps--)
        Emit(C.bel);
    if (changed || CursorShape != ShownCursorShape) {
        Emit(Param(C.cup, TermRow(CursorRow - 1), CursorCol - 1));
        Emit(CursorShape == _NOCURSOR ? C.civis : C.cnorm);
        ShownCursorShape = CursorShape;
    }
    FlushOut();
}

void PresentLines()
{
    for (size_t i = 0; i < LineOutLen; i++) {
        unsigned char ch = (unsigned char)LineOut[i];
        // A marked byte is a character of a name: its picture, never the
        // control it would be.
        bool literal = ch == LineLiteralMark && i + 1 < LineOutLen;
        if (literal)
            ch = (unsigned char)LineOut[++i];
        switch (literal ? 0x20 : ch) {
        case LineFreshMark:
            if (TtyOut) {
                if (LineCol > 0) {
                    Out += '\r';
                    Emit(C.el);
                }
            } else if (LineCol > 0) {
                Out += '\n';
            }
            LineCol = 0;
            break;
        case '\n':
            Out += '\n';
            LineCol = 0;
            break;
        case '\r':
            Out += '\r';
            LineCol = 0;
            break;
        case '\b':
            Out += '\b';
            if (LineCol > 0)
                LineCol--;
            break;
        case '\a':
            if (TtyOut)
                Emit(C.bel);
            break;
        default:
            if (TtyOut)
                PutChar(ch);
            else if (ch >= 0x20 && ch < 0x7f)
                Out += (char)ch;
            else
                Out += Utf8 ? Cp437Picture(ch) : "?";
            LineCol++;
        }
    }
    LineOutLen = 0;
    PendingBeeps = 0;
    for (int r = 0; r < ScreenRows; r++)
        RowDirty[r] = false;
    FlushOut();
}

// ---- keyboard ----
unsigned char KeyQueue[64];
int KeyHead, KeyCount;
unsigned char Raw[256];
size_t RawLen;
bool InputEof;

void QueueKeys(const unsigned char* k, int n)
{
    for (int i = 0; i < n && KeyCount < (int)sizeof KeyQueue; i++) {
        KeyQueue[(KeyHead + KeyCount) % sizeof KeyQueue] = k[i];
        KeyCount++;
    }
}

// Reads what is available on standard input; waits up to timeout_ms (-1:
// for ever). Returns false on end of input or when a signal needs handling.
bool Fill(int timeout_ms)
{
    if (InputEof)
        return false;
    // No room left (a long paste): nothing is read now. A read of 0 bytes
    // would return 0 and look like the end of input.
    if (RawLen >= sizeof Raw)
        return false;
    pollfd p = {0, POLLIN, 0};
    int r = poll(&p, 1, timeout_ms);
    if (r <= 0)
        return false;
    ssize_t n = read(0, Raw + RawLen, sizeof Raw - RawLen);
    if (n < 0 && (errno == EINTR || errno == EAGAIN))
        return false;
    // A keyboard that cannot be read (a directory, a terminal hung up)
    // ends the input like its end; retrying would only spin.
    if (n <= 0) {
        InputEof = true;
        return false;
    }
    RawLen += (size_t)n;
    return true;
}

// Turns raw bytes into key bytes. On a terminal an Esc is held back a
// moment, to tell a lone Esc from the start of a key sequence.
void Decode(bool wait_for_rest)
{
    while (RawLen > 0 && KeyCount < (int)sizeof KeyQueue - 2) {
        unsigned char out[2];
        int outlen = 0;
        size_t used;
        if (!TtyIn) {
            out[0] = Raw[0];
            outlen = 1;
            used = 1;
        } else {
            used = DecodeKey(Raw, RawLen, InputEof, out, &outlen);
            if (used == 0) {
                if (wait_for_rest && Fill(50))
                    continue;
                used = DecodeKey(Raw, RawLen, true, out, &outlen);
            }
        }
        memmove(Raw, Raw + used, RawLen - used);
        RawLen -= used;
        QueueKeys(out, outlen);
    }
}

void EnterRaw()
{
    if (!TtyIn || RawIn)
        return;
    termios t = OrigTermios;
    // Keys one at a time without echo; signals from the keyboard stay on,
    // and output processing stays on for the line console.
    t.c_lflag &= ~(ICANON | ECHO | IEXTEN);
    t.c_iflag &= ~(IXON | ICRNL | INLCR | IGNCR | ISTRIP);
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    tcsetattr(0, TCSAFLUSH, &t);
    RawIn = true;
}

void LeaveRaw()
{
    if (RawIn) {
        tcsetattr(0, TCSAFLUSH, &OrigTermios);
        RawIn = false;
    }
}

void EnterScreen()
{
    if (MenuScreen) {
        Emit(C.smcup);
        ShownValid = false;
        ShownAttr = -1;
        QuerySize();
        FlushOut();
    }
    EnterRaw();
}

void LeaveScreen()
{
    if (MenuScreen) {
        Emit(C.sgr0);
        Emit(C.cnorm);
        Emit(C.rmcup);
    } else if (LineCol > 0 && TtyOut) {
        Emit(C.sgr0);
    }
    FlushOut();
    LeaveRaw();
}

void Suspend()
{
    SuspendPending = 0;
    LeaveScreen();
    signal(SIGTSTP, SIG_DFL);
    raise(SIGTSTP);
    // Back from the shell's fg.
    struct sigaction sa {};
    sa.sa_handler = [](int) { SuspendPending = 1; };
    sigaction(SIGTSTP, &sa, nullptr);
    EnterScreen();
    PresentScreen();
}

// Handles what the signal flags ask for between key reads.
void ServiceSignals()
{
    if (SuspendPending)
        Suspend();
    if ((ResizePending || ContinuePending) && MenuScreen)
        PresentScreen();
}

void OnTerminate(int) { TerminateRequested = 1; }
void OnResize(int) { ResizePending = 1; }
void OnSuspend(int) { SuspendPending = 1; }
void OnContinue(int) { ContinuePending = 1; }

void OnCrash(int sig)
{
    // Only async-signal-safe calls: the prebuilt string and tcsetattr.
    if (CrashRestoreLen)
        (void)!write(1, CrashRestore, CrashRestoreLen);
    if (RawIn)
        tcsetattr(0, TCSANOW, &OrigTermios);
    signal(sig, SIG_DFL);
    raise(sig);
}

void InstallSignals()
{
    struct sigaction sa {};
    sigemptyset(&sa.sa_mask);
    sa.sa_handler = OnTerminate;  // no SA_RESTART: a waiting read returns
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGHUP, &sa, nullptr);
    sigaction(SIGQUIT, &sa, nullptr);  // Ctrl-\ quits like Ctrl-C
    sa.sa_handler = OnResize;
    sigaction(SIGWINCH, &sa, nullptr);
    sa.sa_handler = OnSuspend;
    if (TtyIn || MenuScreen)
        sigaction(SIGTSTP, &sa, nullptr);
    sa.sa_handler = OnContinue;
    sigaction(SIGCONT, &sa, nullptr);
    sa.sa_handler = OnCrash;
    sa.sa_flags = SA_RESETHAND;
    sigaction(SIGSEGV, &sa, nullptr);
    sigaction(SIGABRT, &sa, nullptr);
    sigaction(SIGBUS, &sa, nullptr);
    sigaction(SIGFPE, &sa, nullptr);
    signal(SIGPIPE, SIG_IGN);
    // A file size limit makes the write fail (EFBIG) instead of killing the
    // run: the job ends with its message and the settings are saved.
    signal(SIGXFSZ, SIG_IGN);
}

}  // namespace

void BackendPresent()
{
    if (!Started)
        return;
    if (LineMode)
        PresentLines();
    else
        PresentScreen();
}

int BackendReadKey()
{
    for (;;) {
        if (KeyCount > 0) {
            unsigned char k = KeyQueue[KeyHead];
            KeyHead = (KeyHead + 1) % (int)sizeof KeyQueue;
            KeyCount--;
            return k;
        }
        if (RawLen > 0) {
            Decode(true);
            continue;
        }
        if (TerminateRequested)
            return -1;
        if (InputEof)
            return -1;
        ServiceSignals();
        if (!Fill(-1)) {
            if (InputEof)
                return -1;
            continue;  // a signal: handled at the top of the loop
        }
        Decode(true);
    }
}

int BackendKeyWaiting()
{
    ServiceSignals();
    if (KeyCount > 0)
        return 1;
    while (!InputEof && Fill(0))
        ;
    if (RawLen > 0)
        Decode(true);
    return KeyCount > 0;
}

int BackendPeekKey()
{
    if (!BackendKeyWaiting())
        return -1;
    return KeyQueue[KeyHead];
}

void PlatformStart(int menu)
{
    if (Started)
        return;
    TtyIn = isatty(0);
    TtyOut = isatty(1);
    setlocale(LC_CTYPE, "");
    Utf8 = strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    MenuScreen = menu && TtyOut;
    LineMode = !MenuScreen;
    if (TtyIn)
        tcgetattr(0, &OrigTermios);
    LoadCaps();
    std::string restore = TermPadded(C.sgr0) + TermPadded(C.cnorm) +
                          (MenuScreen ? TermPadded(C.rmcup) : std::string());
    CrashRestoreLen = restore.size() < sizeof CrashRestore ? restore.size() : 0;
    memcpy(CrashRestore, restore.data(), CrashRestoreLen);
    InstallSignals();
    Started = true;
    Restored = false;
    EnterScreen();
    atexit(PlatformRestore);
}

void PlatformRestore()
{
    if (!Started || Restored)
        return;
    Restored = true;
    BackendPresent();
    if (!MenuScreen && LineCol > 0) {
        Out += '\n';
        LineCol = 0;
    }
    LeaveScreen();
}
