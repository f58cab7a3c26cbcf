// The backend of the print server's filter: the screen is kept in memory
// and never shown, there is no keyboard, the printer stream goes to
// standard output, and each finished sheet is reported to the spooler as a
// PAGE: line on standard error.
#include "platform/cups/cups_backend.h"
#include "platform/linux/printer_held.h"
#include "platform/platform.h"
#include "platform/backend.h"
#include "platform/printer_sink.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool DryRun;
bool Stopped;  // stopped at a sheet's end: later bytes go nowhere
int Sheets;
char Error[200];
// The printer stream's descriptor: standard output itself, or one of the
// filter's own on the same pipe or terminal, non-blocking without changing
// the caller's. OutFlags: standard output's flags as found, when they had
// to be changed after all (given back at the end).
int OutFd = 1;
int OutFlags = -1;
PrinterHolds OutHolds = PrinterHolds::Untold;

void OnTerminate(int) { TerminateRequested = 1; }

void GiveBackOutput()
{
    if (OutFlags >= 0)
        fcntl(1, F_SETFL, OutFlags);
    OutFlags = -1;
}

void OpenOutput()
{
    if (OutFd != 1)
        close(OutFd);
    OutFd = 1;
    OutHolds = PrinterHolds::Untold;
    struct stat st;
    if (fstat(1, &st) != 0 || S_ISREG(st.st_mode))
        return;  // a file never keeps a writer waiting
    OutHolds = HoldsOf(1);
    // Opened again by its name under /proc: a description of its own.
    int fd = open("/proc/self/fd/1", O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd >= 0) {
        OutFd = fd;
        return;
    }
    int fl = fcntl(1, F_GETFL);
    if (fl >= 0 && !(fl & O_NONBLOCK)) {
        OutFlags = fl;
        fcntl(1, F_SETFL, fl | O_NONBLOCK);
        atexit(GiveBackOutput);
    }
}

}  // namespace

void CupsBackendStart()
{
    struct sigaction sa;
    memset(&sa, 0, sizeof sa);
    sa.sa_handler = OnTerminate;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;  // no restart: a write waiting on the spooler returns
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGHUP, &sa, nullptr);
    signal(SIGPIPE, SIG_IGN);
    // The spooler's device may wait for a printer that is off for as long
    // as it likes; the job waits with it (a cancel still ends it).
    PrinterTimeoutMs = 24 * 3600 * 1000;
    // The spooler kills a filter 30 s after asking it to stop. What was
    // issued before the stop (the sink's window, a text line or two) goes
    // on to a slow printer for 20 s of that, then only the rest of a begun
    // command, until 27 s: time enough at 2,000 bytes a second, and the
    // printer is never left inside a command by the filter's own doing.
    PrinterStopGraceMs = 20000;
    PrinterStopFinishMs = 27000;
    PrinterStopFromSignal = true;
    OpenOutput();
}

const char* CupsBackendPrinterDescription()
{
    const char* path = getenv("PPD");
    return path && *path ? path : nullptr;
}

namespace {

CupsInput KeepStandardInput(int* fdOut, char* why, size_t whyn)
{
    const char* dir = getenv("TMPDIR");
    char path[4096];
    snprintf(path, sizeof path, "%s/koprax-cups-XXXXXX", dir && *dir ? dir : "/tmp");
    int fd = mkstemp(path);
    if (fd < 0) {
        snprintf(why, whyn, "cannot keep the job's text in %s: %s", path, strerror(errno));
        return CupsInputFailed;
    }
    unlink(path);
    static char buf[1 << 16];
    for (;;) {
        if (TerminateRequested) {
            close(fd);
            return CupsInputStopped;
        }
        ssize_t n = read(0, buf, sizeof buf);
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;  // the loop's top looks at a stop
            snprintf(why, whyn, "cannot read the job's text: %s", strerror(errno));
            close(fd);
            return CupsInputFailed;
        }
        for (ssize_t done = 0; done < n;) {
            ssize_t k = write(fd, buf + done, (size_t)(n - done));
            if (k < 0 && errno == EINTR)
                continue;
            if (k <= 0) {
                snprintf(why, whyn, "cannot keep the job's text: %s",
                         k < 0 ? strerror(errno) : "nothing written");
                close(fd);
                return CupsInputFailed;
            }
            done += k;
        }
    }
    *fdOut = fd;
    return CupsInputOpen;
}

}  // namespace

// /dev/fd/N names the open file in a few bytes, however long its own path.
CupsInput CupsBackendOpenText(const char* path, char* name, size_t n, char* why, size_t whyn)
{
    int fd = -1;
    if (path) {
        fd = open(path, O_RDONLY);
        if (fd < 0) {
            snprintf(why, whyn, "cannot open %s: %s", path, strerror(errno));
            return CupsInputFailed;
        }
    } else {
        struct stat st;
        if (fstat(0, &st) == 0 && S_ISREG(st.st_mode)) {
            fd = 0;
        } else {
            CupsInput in = KeepStandardInput(&fd, why, whyn);
            if (in != CupsInputOpen)
                return in;
        }
    }
    snprintf(name, n, "/dev/fd/%d", fd);
    return CupsInputOpen;
}

void CupsBackendDryRun(int on)
{
    FlushPrinterSink();
    DryRun = on != 0;
}

int CupsBackendStoppedAtSheet() { return Stopped ? 1 : 0; }

void BackendPresent() { ForgetScreen(); }

long BackendPrinterWrite(const unsigned char* p, size_t n, int wait_ms)
{
    if (DryRun || Stopped)
        return (long)n;
    for (;;) {
        ssize_t k = write(OutFd, p, n);
        if (k > 0)
            return k;
        if (k < 0 && errno == EINTR)
            return 0;  // a signal: the sink looks at it and comes back
        if (k < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (wait_ms <= 0)
                return 0;
            pollfd pf = {OutFd, POLLOUT, 0};
            if (poll(&pf, 1, wait_ms) <= 0)
                return 0;
            wait_ms = 0;
            continue;
        }
        snprintf(Error, sizeof Error, "Cannot write the printer stream: %s.",
                 k < 0 ? strerror(errno) : "nothing written");
        return -1;
    }
}

int BackendPrinterEndJob(int) { return 1; }

const char* BackendPrinterError() { return Error; }

long BackendPrinterQueued() { return DryRun || Stopped ? -1 : HeldBy(OutFd, OutHolds); }

int BackendPrinterCounts() { return !DryRun && !Stopped && OutHolds != PrinterHolds::Untold; }

void BackendPrinterSheetEnd()
{
    if (DryRun || Stopped)
        return;
    // The sheet's bytes are out before it is counted; after a stop, under
    // the stop's limits (a printer that took nothing fails the job).
    FlushPrinterSinkStoppable();
    if (PrinterFailed() || PrinterDropped() > 0)
        return;
    Sheets++;
    fprintf(stderr, "PAGE: %d 1\n", Sheets);
    fflush(stderr);
    if (TerminateRequested)
        Stopped = true;
}
