// Key reads and the key test, with the end-of-input and signal rules that
// every prompt relies on.
#include "platform/platform.h"
#include "platform/backend.h"
#include "platform/printer_sink.h"

volatile sig_atomic_t TerminateRequested;
static bool EndOfInput;

void ResetKeyboard()
{
    TerminateRequested = 0;
    EndOfInput = false;
}

int InputEnded() { return EndOfInput || TerminateRequested; }

int Terminating() { return TerminateRequested ? 1 : 0; }

int getch()
{
    // The screen shows everything written so far, and the printer takes
    // what it can before the program waits (the wait itself stops as soon
    // as a key is there, so a stalled printer never hides the keyboard).
    BackendPresent();
    FlushPrinterSinkUnlessKey();
    if (InputEnded())
        return KeyEsc;
    int key = BackendReadKey();
    if (TerminateRequested)
        return KeyEsc;
    if (key < 0) {
        EndOfInput = true;
        return KeyEsc;
    }
    return key & 0xFF;
}

int kbhit()
{
    PollPrinterSink();
    BackendPresent();
    if (TerminateRequested)
        return 1;
    if (EndOfInput)
        return 0;
    return BackendKeyWaiting() ? 1 : 0;
}
