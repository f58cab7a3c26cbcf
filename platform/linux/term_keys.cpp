// The terminal backend's keys: raw bytes read from standard input, decoded
// into DOS key bytes, and queued.
#include "platform/backend.h"
#include "platform/keydecode.h"
#include "platform/linux/term.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

unsigned char KeyQueue[64];
int KeyHead, KeyCount;
unsigned char Raw[256];
size_t RawLen;
bool InputEof;

void QueueKeys(const unsigned char* k, int n)
{
    for (int i = 0; i < n && KeyCount < (int)sizeof KeyQueue; i++) {
        KeyQueue[(KeyHead + KeyCount) % sizeof KeyQueue] = k[i];
        KeyCount++;
    }
}

// Reads what is available on standard input; waits up to timeout_ms (-1:
// for ever). Returns false on end of input or when a signal needs handling.
bool Fill(int timeout_ms)
{
    if (InputEof)
        return false;
    // No room left (a long paste): nothing is read now. A read of 0 bytes
    // would return 0 and look like the end of input.
    if (RawLen >= sizeof Raw)
        return false;
    pollfd p = {0, POLLIN, 0};
    int r = poll(&p, 1, timeout_ms);
    if (r <= 0)
        return false;
    ssize_t n = read(0, Raw + RawLen, sizeof Raw - RawLen);
    if (n < 0 && (errno == EINTR || errno == EAGAIN))
        return false;
    // A keyboard that cannot be read (a directory, a terminal hung up)
    // ends the input like its end; retrying would only spin.
    if (n <= 0) {
        InputEof = true;
        return false;
    }
    RawLen += (size_t)n;
    return true;
}

// Turns raw bytes into key bytes. On a terminal an Esc is held back a
// moment, to tell a lone Esc from the start of a key sequence.
void Decode(bool wait_for_rest)
{
    while (RawLen > 0 && KeyCount < (int)sizeof KeyQueue - 2) {
        unsigned char out[2];
        int outlen = 0;
        size_t used;
        if (!TtyIn) {
            out[0] = Raw[0];
            outlen = 1;
            used = 1;
        } else {
            used = DecodeKey(Raw, RawLen, InputEof, out, &outlen);
            if (used == 0) {
                if (wait_for_rest && Fill(50))
                    continue;
                used = DecodeKey(Raw, RawLen, true, out, &outlen);
            }
        }
        memmove(Raw, Raw + used, RawLen - used);
        RawLen -= used;
        QueueKeys(out, outlen);
    }
}

// While the window is too small the user cannot see what a key would do:
// keys typed on the terminal are dropped. The signals still act (a resize
// brings the menu back, Ctrl-C and Ctrl-\ end the run); keys from a pipe
// or file are a script's and are kept.
bool DropBlindKeys()
{
    if (!TtyIn || !TerminalTooSmall())
        return false;
    KeyHead = KeyCount = 0;
    return true;
}

}  // namespace

int BackendReadKey()
{
    for (;;) {
        if (KeyCount > 0 && !DropBlindKeys()) {
            unsigned char k = KeyQueue[KeyHead];
            KeyHead = (KeyHead + 1) % (int)sizeof KeyQueue;
            KeyCount--;
            return k;
        }
        if (RawLen > 0) {
            Decode(true);
            continue;
        }
        if (TerminateRequested)
            return -1;
        if (InputEof)
            return -1;
        ServiceSignals();
        if (!Fill(-1)) {
            if (InputEof)
                return -1;
            continue;  // a signal: handled at the top of the loop
        }
        Decode(true);
    }
}

int BackendKeyWaiting()
{
    ServiceSignals();
    if (KeyCount > 0)
        return 1;
    while (!InputEof && Fill(0))
        ;
    if (RawLen > 0)
        Decode(true);
    DropBlindKeys();
    return KeyCount > 0;
}

int BackendPeekKey()
{
    if (!BackendKeyWaiting())
        return -1;
    return KeyQueue[KeyHead];
}
