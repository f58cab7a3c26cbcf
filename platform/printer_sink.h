// The one ordered printer sink behind both printer channels.
#pragma once

#include <cstddef>

// Hands every buffered byte to the destination, waiting while the device is
// busy but no longer than PrinterTimeoutMs without progress.
void FlushPrinterSink();
// The same, but stops waiting as soon as a key is waiting (the key read
// goes on feeding the printer).
void FlushPrinterSinkUnlessKey();
// The same under the stop's rules (PrinterStopGraceMs): after a stop, a
// printer that takes nothing loses the whole commands it has not begun
// (PrinterDropped), and the job fails only when it does not finish the one
// it has; the job's end and a finished sheet wait this way.
void FlushPrinterSinkStoppable();
// Between passes: hands over what the device takes now; when much has
// gathered, waits for it while watching the keyboard.
void PollPrinterSink();
// Empties the sink, clears the failure and restores the time-out (tests).
void ResetPrinterSink();
// Bytes not yet handed to the destination.
size_t PrinterPending();
// Bytes of this job dropped unsent (whole commands the printer had not
// begun when the job was abandoned, or all that was left of a failed one).
size_t PrinterDropped();
// How long a printer may take no byte before the job counts as failed, as
// the BIOS printer service gave up after its own time-out.
const int InitialPrinterTimeoutMs = 30000;
extern int PrinterTimeoutMs;
// The most bytes queued ahead of a printer that is behind (in the sink and
// in what the kernel holds for it), waited for between passes with the
// keyboard watched: about a text line, so that a stop takes effect within
// a line and a cancelled job has little left to send.
const size_t InitialPrinterWindowBytes = 16 * 1024;
extern size_t PrinterWindowBytes;
// After a stop (a terminating signal, or Esc while a job's end waits), how
// long a printer that takes nothing keeps all that was issued before the
// whole commands it has not begun are dropped; then how long the rest of a
// begun command is waited for (0: the printer time-out) before the job
// fails as cut. Counted from the printer's last progress, or with
// PrinterStopFromSignal from the stop itself (a spooler that ends its
// filter a fixed time after asking it to stop).
const int InitialPrinterStopGraceMs = 2000;
extern int PrinterStopGraceMs;
extern int PrinterStopFinishMs;
extern bool PrinterStopFromSignal;
// The title the spooler shows for the coming spool job (PrinterJobTitle).
enum { PrinterJobTitleSize = 128 };
extern char PrinterJobTitleText[PrinterJobTitleSize];
