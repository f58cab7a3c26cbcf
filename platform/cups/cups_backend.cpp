// The backend of the print server's filter: the screen is kept in memory
// and never shown, there is no keyboard, the printer stream goes to
// standard output, and each finished sheet is reported to the spooler as a
// PAGE: line on standard error.
#include "platform/cups/cups_backend.h"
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
bool Stopped;     // stopped at a sheet's end: later bytes go nowhere
int Sheets;
char Error[200];

void OnTerminate(int) { TerminateRequested = 1; }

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
    // Little in flight: when a job is cancelled, what was issued before the
    // stop must still reach a slow printer before the spooler gives up on
    // the filter (30 s by default), or the printer would be left inside a
    // bit-image command. A pipe to the spooler's device is made small too.
    PrinterWindowBytes = 16 * 1024;
    fcntl(1, F_SETPIPE_SZ, 4096);
    int fl = fcntl(1, F_GETFL);
    if (fl >= 0)
        fcntl(1, F_SETFL, fl | O_NONBLOCK);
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
        ssize_t k = write(1, p, n);
        if (k > 0)
            return k;
        if (k < 0 && errno == EINTR)
            return 0;  // a signal: the sink looks at it and comes back
        if (k < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (wait_ms <= 0)
                return 0;
            pollfd pf = {1, POLLOUT, 0};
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


void BackendPrinterSheetEnd()
{
    if (DryRun || Stopped)
        return;
    // The sheet's bytes are out before it is counted.
    FlushPrinterSink();
    Sheets++;
    fprintf(stderr, "PAGE: %d 1\n", Sheets);
    fflush(stderr);
    if (TerminateRequested)
        Stopped = true;
}
