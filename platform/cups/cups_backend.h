// The print server filter's backend: no terminal and no keyboard, the
// printer stream on standard output, sheets counted for the spooler.
#pragma once

// Starts the filter's run: signals (SIGTERM stops the job at its next
// pass), standard output as the printer.
void CupsBackendStart();
// The one key of a job: its start prompt is answered by the filter, since
// no one sits at the printer. Every other read finds no key.
void CupsBackendPressStartKey();
// Printer bytes from now on are counted as a dry run and thrown away, and
// no sheet is reported (on: 1). Used to count a document's pages.
void CupsBackendDryRun(int on);
// 1 once a stop was asked for (SIGTERM) and the paper stood at the top of
// a sheet when it came or since: nothing after that point was printed.
int CupsBackendStoppedAtSheet();
// Sheets reported so far (PAGE: lines).
int CupsBackendSheets();
