// The print server filter's backend: no terminal and no keyboard, the
// printer stream on standard output, sheets counted for the spooler.
#pragma once

#include <cstddef>

// The screen's changes dropped: nobody sees them (no_terminal.cpp, which
// both print server backends link).
void ForgetScreen();

// Starts the filter's run: signals (SIGTERM stops the job at its next
// pass), standard output as the printer.
void CupsBackendStart();
// Printer bytes from now on are counted as a dry run and thrown away, and
// no sheet is reported (on: 1). Used to count a document's pages.
void CupsBackendDryRun(int on);
// 1 once a stop was asked for (SIGTERM) and the paper stood at the top of
// a sheet when it came or since: nothing after that point was printed.
int CupsBackendStoppedAtSheet();

// The printer description the spooler gives the filter (PPD), or null.
const char* CupsBackendPrinterDescription();

enum CupsInput { CupsInputOpen, CupsInputFailed, CupsInputStopped };
// Opens the job's text: the file PATH, or standard input when PATH is null.
// Standard input that is not a file is kept in an unnamed temporary file,
// so that every copy and every page range can read it from its start. NAME
// gets a name the print job can open it by; WHY the reason of a failure.
// Stopped: a stop was asked for while standard input was being kept.
CupsInput CupsBackendOpenText(const char* path, char* name, size_t n, char* why, size_t whyn);
