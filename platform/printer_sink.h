// The one ordered printer sink behind both printer channels.
#pragma once

#include <cstddef>

// Hands every buffered byte to the destination, waiting while the device is
// busy but no longer than PrinterTimeoutMs without progress.
void FlushPrinterSink();
// The same, but stops waiting as soon as a key is waiting (the key read
// goes on feeding the printer).
void FlushPrinterSinkUnlessKey();
// Between passes: hands over what the device takes now; when much has
// gathered, waits for it while watching the keyboard.
void PollPrinterSink();
// Empties the sink, clears the failure and restores the time-out (tests).
void ResetPrinterSink();
// Bytes not yet handed to the destination.
size_t PrinterPending();
// How long a printer may take no byte before the job counts as failed, as
// the BIOS printer service gave up after its own time-out.
const int InitialPrinterTimeoutMs = 30000;
extern int PrinterTimeoutMs;
// The most bytes the sink lets gather between passes before it waits for
// the destination (watching the keyboard). The print server's filter keeps
// it small, so that a cancelled job has little left to send.
const size_t InitialPrinterWindowBytes = (1 << 20) / 4;
extern size_t PrinterWindowBytes;
// The title the spooler shows for the coming spool job (PrinterJobTitle).
enum { PrinterJobTitleSize = 128 };
extern char PrinterJobTitleText[PrinterJobTitleSize];
