// The terminal backend's lifecycle: raw mode, the alternate screen, the
// signals, and giving the terminal back on every way out.
#include "platform/backend.h"
#include "platform/linux/term.h"
#include "platform/linux/terminfo.h"
#include "platform/screen.h"

#include <langinfo.h>
#include <termios.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>

bool TtyIn, TtyOut, Utf8;
bool MenuScreen;
bool Started;
volatile sig_atomic_t ResizePending, SuspendPending, ContinuePending;

namespace {

bool Restored;
bool RawIn;
char MenuRefused[256];
termios OrigTermios;

// Prebuilt for the crash handler, which may not allocate.
char CrashRestore[256];
size_t CrashRestoreLen;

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
        ForgetTerminal();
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

void ServiceSignals()
{
    if (SuspendPending)
        Suspend();
    if ((ResizePending || ContinuePending) && MenuScreen)
        PresentScreen();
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
    LoadCaps();
    // The menu draws by placing the cursor; on a terminal that cannot, or
    // one not known, nothing is started and the caller says why.
    MenuRefused[0] = '\0';
    if (MenuScreen) {
        if (const char* why = ScreenTrouble()) {
            // Two lines within 80 columns: the reason naming TERM, then
            // what it means.
            snprintf(MenuRefused, sizeof MenuRefused,
                     "%s.\n"
                     "The menu needs a screen terminal; koprax FILE prints a file without it.",
                     why);
            MenuScreen = false;
            return;
        }
    }
    if (TtyIn)
        tcgetattr(0, &OrigTermios);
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

const char* MenuTerminalTrouble() { return MenuRefused[0] ? MenuRefused : nullptr; }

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
