// Both printer channels append to one buffer in call order, and the
// renderers mark where each whole command ends (a bit-image pass with its
// columns, an ESC J feed, a CR, a run of spaces). The destination is handed
// whole commands: in large blocks while it keeps up, and no more than a
// window (about a text line, counting what the kernel holds for it) once it
// falls behind, so that a stop takes effect within a line. No byte is ever
// dropped while the job stands: a dropped byte inside an ESC Z run would
// shift every later command. A command the printer has begun is always
// finished; abandoning a job drops only whole commands not yet begun, and a
// printer that takes nothing more inside a command fails the job saying so.
#include "platform/platform.h"
#include "platform/backend.h"
#include "platform/printer_sink.h"

#include <sched.h>

#include <cstdio>
#include <cstring>
#include <ctime>

int PrinterTimeoutMs = InitialPrinterTimeoutMs;
size_t PrinterWindowBytes = InitialPrinterWindowBytes;
int PrinterStopGraceMs = InitialPrinterStopGraceMs;
int PrinterStopFinishMs;
bool PrinterStopFromSignal;
char PrinterJobTitleText[PrinterJobTitleSize];

namespace {
enum { SinkSize = 1 << 20, BlockSize = 1 << 16, MarkCount = 4096 };
unsigned char Sink[SinkSize];
size_t Head, Len;  // pending bytes are Sink[Head .. Head+Len)
bool JobFailed;
bool Delivered;  // the destination has taken bytes of this job
bool Behind;     // the destination has once taken less than it was offered
bool Abandoned;  // the user has abandoned the job (PrinterAbandon)
size_t Sent;     // bytes of this job the destination has taken
size_t Dropped;  // bytes of this job abandoned unsent
char ErrorText[300];
long StopSeenMs;      // when the sink first saw a terminating signal (0: not yet)
size_t IssuedAtWait;  // the job's bytes issued when a poll last waited
// At most what the destination holds for the printer, as last looked at
// and grown by every write since (it only goes down by itself).
size_t Held;

// Where the pending commands end, as offsets in the job's stream, rising,
// all above Sent: Marks[MarkFirst ..] for MarkLen entries, a ring. When it
// is full the newest entry moves on, so that the last few commands count
// as one: coarser, never cut.
size_t Marks[MarkCount];
size_t MarkFirst, MarkLen;
size_t LastTaken;  // the highest command end the destination has taken

size_t& MarkAt(size_t i) { return Marks[(MarkFirst + i) % MarkCount]; }

const char* const TimeoutText = "The printer is not taking any data (time-out).";
const char* const CutTimeoutText =
    "The printer is not taking any data (time-out), and it stopped inside a printer command:"
    " switch it off and on before it prints again.";
const char* const CutStopText =
    "The print job was abandoned inside a printer command the printer did not finish:"
    " switch it off and on before it prints again.";

void NoteStop()
{
    if (TerminateRequested && StopSeenMs == 0)
        StopSeenMs = MonotonicMs();
}

// The destination has taken part of a command and not its end.
bool Begun() { return Sent != LastTaken; }

void Fail(const char* why)
{
    if (!JobFailed)
        snprintf(ErrorText, sizeof ErrorText, "%s", why);
    JobFailed = true;
    Dropped += Len;
    Head = Len = 0;  // the job is lost; the rest of it goes nowhere
    MarkLen = 0;
}

void Mark()
{
    size_t end = Sent + Len;
    if (end == LastTaken || (MarkLen > 0 && MarkAt(MarkLen - 1) >= end))
        return;
    if (MarkLen == MarkCount)
        MarkAt(MarkLen - 1) = end;
    else
        MarkAt(MarkLen++) = end;
}

// Bytes to offer from the front: the whole commands within most, or the
// first command whole when not even one fits (null when it does not fit
// and must not go now). Bytes after the last mark are a command still
// being issued and wait for their mark, unless nothing is marked at all.
size_t Offer(size_t most, bool firstAnyway)
{
    if (MarkLen == 0)
        return Len < most ? Len : most;
    size_t limit = Sent + (Len < most ? Len : most);
    size_t end = 0;
    for (size_t i = 0; i < MarkLen && MarkAt(i) <= limit; i++)
        end = MarkAt(i);
    if (end == 0)
        return firstAnyway ? MarkAt(0) - Sent : 0;
    return end - Sent;
}

void Advance(size_t n)
{
    Head += n;
    Len -= n;
    Sent += n;
    Delivered = true;
    while (MarkLen > 0 && MarkAt(0) <= Sent) {
        LastTaken = MarkAt(0);
        MarkFirst = (MarkFirst + 1) % MarkCount;
        MarkLen--;
    }
    if (Len == 0) {
        Head = 0;
    } else if (Head >= 2 * BlockSize) {
        // Keep the rest at the front: a long job then uses the same few
        // pages of the buffer as a short one.
        memmove(Sink, Sink + Head, Len);
        Head = 0;
    }
}

// What the destination holds for the printer (-1: it cannot tell).
long Look()
{
    long queued = BackendPrinterQueued();
    Held = queued > 0 ? (size_t)queued : 0;
    return queued;
}

// What may go to the destination now: unlimited when it keeps no count of
// what it holds, else the window less what it holds.
size_t Room(long queued)
{
    if (queued < 0)
        return (size_t)-1;
    return (size_t)queued < PrinterWindowBytes ? PrinterWindowBytes - (size_t)queued : 0;
}

// One attempt to hand over whole commands, at most `most` bytes of them
// (the first command whole when the destination holds nothing). Returns
// bytes taken, 0 when busy, -1 when nothing may go now (the destination
// holds its window already). Not whole: just the first `most` bytes.
long Step(int wait_ms, size_t most, long queued, bool whole = true)
{
    if (Len == 0 || JobFailed)
        return 0;
    size_t n = whole ? Offer(most, queued <= 0) : most < Len ? most : Len;
    if (n == 0)
        return -1;
    long k = BackendPrinterWrite(Sink + Head, n, wait_ms);
    if (k < 0) {
        Fail(BackendPrinterError());
        return 0;
    }
    if ((size_t)k < n)
        Behind = true;
    if (queued >= 0)
        Held += (size_t)k;
    Advance((size_t)k);
    return k;
}

// Drops every whole command the destination has not begun; the rest of a
// begun one stays to be finished.
void DropUnbegun()
{
    Mark();  // what was issued last is whole: nothing is being issued now
    size_t keep = Begun() && MarkLen > 0 ? MarkAt(0) - Sent : 0;
    Dropped += Len - keep;
    Len = keep;
    MarkLen = keep > 0 ? 1 : 0;
    if (Len == 0)
        Head = 0;
}

// A short wait while the kernel holds what the printer may have: no event
// says when it has taken some. At first the processor is only given up
// (a reader on another core, or woken by the write, takes the bytes in
// microseconds, far less than the shortest sleep), then sleeps that grow
// to 20 ms for a printer that is really slow. nap counts the rounds of
// this wait: 0 at its start.
void Nap(long* nap)
{
    const long yields = 64;
    if (*nap < yields) {
        sched_yield();
    } else {
        long us = 50L << (*nap - yields < 9 ? *nap - yields : 9);
        timespec ts = {0, (us < 20000 ? us : 20000) * 1000};
        nanosleep(&ts, nullptr);
    }
    (*nap)++;
}

enum Wait { Plain = 0, WatchKeys = 1, Stoppable = 2, CountQueue = 4 };

// Waits until at most target bytes are pending (with CountQueue: pending
// and held by the kernel for the printer). WatchKeys: give up the wait (not
// the bytes) when a key is waiting. Stoppable: the end of a job, where no
// stop prompt follows: once a terminating signal or Esc has come and the
// printer has taken nothing for the stop's grace, the whole commands not
// begun are dropped, and the rest of a begun one is waited for (Esc again
// gives up on it, told as a cut command). A job the user has abandoned
// counts as stopped. Two seconds for koprax: a printer
// that is only slow to take the next bytes (a busy machine, a spooler
// starting up) is not mistaken for one that hangs.
void WaitDrain(size_t target, int how)
{
    const bool watch = how & WatchKeys, stoppable = how & Stoppable, countQueue = how & CountQueue;
    long last = MonotonicMs();
    long lastQueued = -1;
    long nap = 0;
    bool dropped = false;
    while (!JobFailed) {
        NoteStop();
        long queued = Look();
        size_t ahead = Len + (countQueue && queued > 0 ? (size_t)queued : 0);
        if (ahead <= target)
            break;
        // With a key already there the printer gets one try without a
        // wait: a stalled printer would otherwise cost every key of a
        // paste 100 ms.
        bool key = watch && (TerminateRequested || BackendKeyWaiting());
        long took = Len > 0 ? Step(key ? 0 : 100, Room(queued), queued) : -1;
        if (took < 0 && !key && !JobFailed)
            Nap(&nap);
        bool moved = took > 0 || (queued >= 0 && lastQueued >= 0 && queued < lastQueued);
        lastQueued = queued;
        if (moved) {
            last = MonotonicMs();
            nap = 0;
        } else if (!dropped && MonotonicMs() - last >= PrinterTimeoutMs) {
            Fail(Begun() ? CutTimeoutText : TimeoutText);
        }
        if (key || (watch && (TerminateRequested || BackendKeyWaiting())))
            return;
        if (!stoppable || JobFailed)
            continue;
        long now = MonotonicMs();
        long since = PrinterStopFromSignal && StopSeenMs ? now - StopSeenMs : now - last;
        bool quiet = PrinterStopFromSignal ? StopSeenMs != 0 : !moved;
        if (!dropped && quiet && since >= PrinterStopGraceMs &&
            (TerminateRequested || Abandoned || BackendPeekKey() == KeyEsc)) {
            if (!TerminateRequested && !Abandoned)
                BackendReadKey();
            DropUnbegun();
            dropped = true;
            continue;  // ended if nothing was begun
        }
        if (dropped) {
            long finish = PrinterStopFinishMs > 0 ? PrinterStopFinishMs : PrinterTimeoutMs;
            bool escAgain = !TerminateRequested && BackendPeekKey() == KeyEsc;
            if (escAgain)
                BackendReadKey();
            if (escAgain || (quiet && since >= finish))
                Fail(CutStopText);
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
                WaitDrain(SinkSize / 2, Plain);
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

void PrinterCommandEnd()
{
    if (!JobFailed)
        Mark();
}

void FlushPrinterSink() { WaitDrain(0, Plain); }

void FlushPrinterSinkUnlessKey() { WaitDrain(0, WatchKeys); }

void FlushPrinterSinkStoppable()
{
    Mark();
    WaitDrain(0, Stoppable);
}

void PollPrinterSink()
{
    NoteStop();
    // While the destination keeps up, large blocks only: a write for every
    // pass would cost more than the rendering. Once it is behind, or when
    // it counts what it holds (a pipe, a terminal line), writes of most of
    // a window, and no more than the window ahead of the printer, the
    // keyboard watched meanwhile; what it holds is looked at only when it
    // could matter. The first poll of a job still tries, so that a printer
    // that cannot be reached stops the job at once.
    const size_t window = PrinterWindowBytes;
    bool paced = Behind || BackendPrinterCounts();
    if (Delivered && (paced ? Len < window * 3 / 4 && Len + Held <= window : Len < BlockSize))
        return;
    long queued = Look();
    if (!paced) {
        // Blocks that end on a block boundary of the stream, so that a
        // printer file is written in whole pages. A destination that takes
        // all of each is never left inside a command by it; one that takes
        // part is behind from then on and gets whole commands.
        size_t block = (Sent + Len) / BlockSize * BlockSize - Sent;
        Step(0, block > 0 ? block : Len, queued, block == 0);
    } else if (Len >= window * 3 / 4 || !Delivered) {
        Step(0, Room(queued), queued);
    }
    // A key test with nothing issued since the last wait (the stop prompt
    // looking for a second Esc) does not wait again.
    if ((paced || Behind) && Len + Held > window && Sent + Len != IssuedAtWait) {
        IssuedAtWait = Sent + Len;
        WaitDrain(window, WatchKeys | CountQueue);
    }
}

size_t PrinterPending() { return Len; }

size_t PrinterDropped() { return Dropped; }

void PrinterAbandon()
{
    if (JobFailed)
        return;
    // What the destination takes at once is not held back; of the rest only
    // the command it has begun goes on.
    Mark();
    long queued = Look();
    while (Len > 0 && Step(0, Room(queued), queued) > 0)
        queued = Look();
    DropUnbegun();
    Abandoned = true;
}

void PrinterEndJob()
{
    FlushPrinterSinkStoppable();
    // A job cut short is ended as one that failed (a spooler is ended, not
    // waited for); so is an abandoned one the destination has not taken
    // yet (a spooler that stopped reading). The stop itself is the user's
    // message, not the printer's.
    bool cut = Dropped > 0 || (Abandoned && BackendPrinterQueued() > 0);
    if (!BackendPrinterEndJob(JobFailed || cut ? 1 : 0))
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
    Behind = false;
    Abandoned = false;
    Sent = Dropped = IssuedAtWait = Held = 0;
    MarkFirst = MarkLen = 0;
    LastTaken = 0;
    ErrorText[0] = '\0';
    // A stop already asked for keeps its time: the jobs that finish the
    // sheet after it share its limits.
    if (!TerminateRequested)
        StopSeenMs = 0;
}

void PrinterProtect(int fd, const char* name) { BackendPrinterProtect(fd, name); }
void PrinterProtectFile(const char* path, const char* what)
{
    BackendPrinterProtectFile(path, what);
}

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
    StopSeenMs = 0;
    PrinterStartJob();
    PrinterTimeoutMs = InitialPrinterTimeoutMs;
    PrinterWindowBytes = InitialPrinterWindowBytes;
    PrinterStopGraceMs = InitialPrinterStopGraceMs;
    PrinterStopFinishMs = 0;
    PrinterStopFromSignal = false;
}
