// What the print server's backends (the filter's and the printer
// application's) share: no terminal and no keyboard. The screen is kept in
// memory and never shown; no key is ever waiting; no file of a user's
// stands where the printer stream goes.
#include "platform/backend.h"
#include "platform/cups/cups_backend.h"
#include "platform/platform.h"
#include "platform/screen.h"

void ForgetScreen()
{
    PendingBeeps = 0;
    LineOutLen = 0;
    for (int r = 0; r < ScreenRows; r++)
        RowDirty[r] = false;
}

int BackendReadKey() { return -1; }

int BackendKeyWaiting() { return 0; }

int BackendPeekKey() { return -1; }

void BackendPrinterProtect(int, const char*) {}
void BackendPrinterProtectFile(const char*, const char*) {}

void PlatformStart(int menu) { LineMode = true; }

const char* MenuTerminalTrouble() { return nullptr; }

void PlatformRestore() { BackendPresent(); }
