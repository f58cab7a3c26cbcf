// Both printer channels append to one buffer in call order; the buffer goes
// to the destination in large blocks, while the program waits for keys, and
// at the end of each job. No byte is ever dropped while the job stands: a
// dropped byte inside an ESC Z run would shift every later command.
#include "platform/platform.h"
#include "platform/backend.h"
#include "platform/printer_sink.h"

#include <cstdio>
#include <cstring>
#include <ctime>

int PrinterTimeoutMs = InitialPrinterTimeoutMs;
size_t PrinterWindowBytes = InitialPrinterWindowBytes;
char PrinterJobTitleText[PrinterJobTitleSize];

namespace {
enum { SinkSize = 1 << 20, BlockSize = 1 << 16 };
unsigned char Sink[SinkSize];
size_t Head, Len;  // pending bytes are Sink[Head .. Head+Len)
bool JobFailed;
bool Delivered;    // the destination has taken bytes of this job
size_t Sent;       // bytes of this job the destination has taken
char ErrorText[200];

long NowMs()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000L + ts.tv_nsec / 1000000L;
}

void Fail(const char* why)
{
    if (!JobFailed)
        snprintf(ErrorText, sizeof ErrorText, "%s", why);
    JobFailed = true;
    Head = Len = 0;  // the job is lost; the rest of it goes nowhere
}

// One attempt to hand over at most `most` bytes. Returns bytes taken, 0
// when busy.
long Step(int wait_ms, size_t most = (size_t)-1)
{
    if (Len == 0 || JobFailed)
        return 0;
    long n = BackendPrinterWrite(Sink + Head, Len < most ? Len : most, wait_ms);
    if (n < 0) {
        Fail(BackendPrinterError());
        return 0;
    }
    Head += (size_t)n;
    Len -= (size_t)n;
    Delivered = true;
    Sent += (size_t)n;
    if (Len == 0) {
        Head = 0;
    } else if (Head >= 2 * BlockSize) {
        // Keep the rest at the front: a long job then uses the same few
        // pages of the buffer as a short one.
        memmove(Sink, Sink + Head, Len);
        Head = 0;
    }
    return n;
}

// Waits until at most target bytes are pending. watch_keys: give up the
// wait (not the bytes) when a key is waiting. esc_abandons: while the
// printer takes nothing for StalledMs, Esc or a terminating signal abandons
// the job (the end of a job, where no stop prompt follows); a printer that
// takes bytes still gets the rest, so the job ends with its CR. Two
// seconds: a printer that is only slow to take the next bytes (a busy
// machine, a spooler starting up) is not mistaken for one that hangs.
const long StalledMs = 2000;

void WaitDrain(size_t target, bool watch_keys, bool esc_abandons = false)
{
    long last = NowMs();
    while (Len > target && !JobFailed) {
        // With a key already there the printer gets one try without a
        // wait: a stalled printer would otherwise cost every key of a
        // paste 100 ms.
        bool key = watch_keys && (TerminateRequested || BackendKeyWaiting());
        bool moved = Step(key ? 0 : 100) > 0;
        if (moved)
            last = NowMs();
        else if (NowMs() - last >= PrinterTimeoutMs)
            Fail("The printer is not taking any data (time-out).");
        if (key || (watch_keys && (TerminateRequested || BackendKeyWaiting())))
            return;
        if (esc_abandons && !moved && !JobFailed && NowMs() - last >= StalledMs &&
            (TerminateRequested || BackendPeekKey() == KeyEsc)) {
            if (!TerminateRequested)
                BackendReadKey();
            Fail("The print job was abandoned before the printer took all of it.");
        }
    }
}

void Append(const unsigned char* p, size_t n)
{
    while (n > 0 && !JobFailed) {
        if (Head + Len == SinkSize) {
            if (Head > 0) {
                memmove(Sink, Sink + Head, Len);
                Head = 0;
            } else {
                WaitDrain(SinkSize / 2, false);
                continue;
            }
        }
        size_t room = SinkSize - (Head + Len);
        size_t k = n < room ? n : room;
        memcpy(Sink + Head + Len, p, k);
        Len += k;
        p += k;
        n -= k;
    }
}
}  // namespace

// Out of line, so that the fast path of PrinterByte needs no stack frame.
static __attribute__((noinline)) void AppendOne(unsigned char b) { Append(&b, 1); }

void PrinterByte(unsigned char b)
{
    // The renderer sends most of a job one column byte at a time.
    size_t end = Head + Len;
    if (__builtin_expect(end < SinkSize && !JobFailed, 1)) {
        Sink[end] = b;
        Len++;
        return;
    }
    AppendOne(b);
}

void PrinterBlock(const unsigned char* p, size_t n) { Append(p, n); }

void PrinterStream(const unsigned char* p, size_t n) { Append(p, n); }

void FlushPrinterSink() { WaitDrain(0, false); }

void FlushPrinterSinkUnlessKey() { WaitDrain(0, true); }

void PollPrinterSink()
{
    // Large blocks only: a write for every pass would cost more than the
    // rendering. Blocks end on a block boundary of the stream, so that a
    // printer file is written in whole pages. The first poll of a job still
    // tries, so that a printer that cannot be reached stops the job at once.
    if (Len >= PrinterWindowBytes)
        WaitDrain(PrinterWindowBytes / 2, true);
    else if (Len >= BlockSize)
        Step(0, (Sent + Len) / BlockSize * BlockSize - Sent);
    else if (!Delivered)
        Step(0);
}

size_t PrinterPending() { return Len; }

void PrinterEndJob()
{
    WaitDrain(0, false, true);
    if (!BackendPrinterEndJob(JobFailed ? 1 : 0))
        Fail(BackendPrinterError());
}

void PrinterSheetEnd() { BackendPrinterSheetEnd(); }

int PrinterFailed() { return JobFailed ? 1 : 0; }

const char* PrinterErrorText() { return JobFailed ? ErrorText : ""; }

void PrinterStartJob()
{
    Head = Len = 0;
    JobFailed = false;
    Delivered = false;
    Sent = 0;
    ErrorText[0] = '\0';
}

void PrinterProtect(int fd, const char* name) { BackendPrinterProtect(fd, name); }
void PrinterProtectFile(const char* path, const char* what) { BackendPrinterProtectFile(path, what); }

void PrinterJobTitle(const char* name, int sheet)
{
    if (sheet > 0)
        snprintf(PrinterJobTitleText, sizeof PrinterJobTitleText, "%s (sheet %d)", name, sheet);
    else
        snprintf(PrinterJobTitleText, sizeof PrinterJobTitleText, "%s", name);
}

void ResetPrinterSink()
{
    PrinterJobTitleText[0] = '\0';
    PrinterStartJob();
    PrinterTimeoutMs = InitialPrinterTimeoutMs;
    PrinterWindowBytes = InitialPrinterWindowBytes;
}
