// What a printer descriptor holds for the printer that it has not taken:
// the kernel's count for a pipe and for a terminal line or socket. Shared
// by the program's and the print server filter's backends.
#pragma once

enum class PrinterHolds { Untold, Pipe, Queue };

// How fd can tell what it holds (Untold: a file, a printer device).
PrinterHolds HoldsOf(int fd);
// Bytes fd holds for the printer; -1 when it cannot tell, or when it is a
// pipe whose reader has gone (so that the next write meets the failure).
long HeldBy(int fd, PrinterHolds how);
