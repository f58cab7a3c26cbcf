// What the console, keyboard and printer code needs from a backend: the
// real terminal and devices (platform/linux/: term_*.cpp, printer_dest.cpp),
// the print server filter's (platform/cups/cups_backend.cpp), or the test
// and fuzz fakes (tests/support/fake_backend.cpp, fuzz/fuzz_backend.cpp).
#pragma once

#include <csignal>
#include <cstddef>

// Shows what changed on the screen (dirty rows, cursor, beeps) or writes the
// line stream; one buffered write. Called before every key read and test.
void BackendPresent();
// Next key byte in DOS form, waiting for it; -1 at the end of input.
int BackendReadKey();
// 1 when a key byte can be read without waiting.
int BackendKeyWaiting();
// The key byte that BackendReadKey would return next, left waiting; -1
// when none is waiting.
int BackendPeekKey();

// Hands printer bytes to the destination in order, waiting up to wait_ms
// for a device that is busy. Returns how many were taken (0: the device is
// busy), or -1 when the destination failed for good; BackendPrinterError
// then says why.
long BackendPrinterWrite(const unsigned char* p, size_t n, int wait_ms);
// End of one spool job: a spooler is waited for, no longer than the printer
// time-out, while Esc and the terminating signals are watched. Returns 0
// when the job failed at its end (a spooler that refused it, timed out or
// was abandoned). failed: the job has failed already; a spooler is ended
// at once and 1 returned.
int BackendPrinterEndJob(int failed);
const char* BackendPrinterError();
// Bytes the destination holds for the printer and it has not taken (a
// pipe's contents, a terminal line's output queue); -1 when it cannot tell
// (a file, a printer device).
long BackendPrinterQueued();
// 1 when BackendPrinterQueued can tell, found without a system call.
int BackendPrinterCounts();
// A sheet is finished (after its last feed was issued).
void BackendPrinterSheetEnd();
// The files the destination must not be, for the job about to start.
void BackendPrinterProtect(int fd, const char* name);
// One more of them, by path, and what the refusal calls it.
void BackendPrinterProtectFile(const char* path, const char* what);

// Set by the signal handlers (SIGINT, SIGTERM, SIGHUP, SIGQUIT); read by the
// keyboard.
extern volatile sig_atomic_t TerminateRequested;
