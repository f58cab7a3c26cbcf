// Decoding of terminal key sequences into the DOS key bytes the menu reads.
#include "platform/keydecode.h"
#include "platform/platform.h"

#include <cstring>

namespace {
struct Seq {
    char bytes[16];
    unsigned char scan;
};

const Seq BuiltIn[] = {
    {"\x1b[A", KeyUp},
    {"\x1b[B", KeyDown},
    {"\x1b[C", KeyRight},
    {"\x1b[D", KeyLeft},
    {"\x1bOA", KeyUp},
    {"\x1bOB", KeyDown},
    {"\x1bOC", KeyRight},
    {"\x1bOD", KeyLeft},
    {"\x1b[H", KeyHome},
    {"\x1b[F", KeyEnd},
    {"\x1bOH", KeyHome},
    {"\x1bOF", KeyEnd},
    {"\x1b[1~", KeyHome},
    {"\x1b[4~", KeyEnd},
    {"\x1b[7~", KeyHome},
    {"\x1b[8~", KeyEnd},
    {"\x1b[2~", KeyIns},
    {"\x1b[3~", KeyDel},
    {"\x1b[5~", KeyPgUp},
    {"\x1b[6~", KeyPgDn},
    {"\x1b[Z", KeyShiftTab},
    // F1 to F10 have scan codes in a row.
    {"\x1bOP", KeyF1},
    {"\x1bOQ", KeyF1 + 1},
    {"\x1bOR", KeyF1 + 2},
    {"\x1bOS", KeyF1 + 3},
    {"\x1b[11~", KeyF1},
    {"\x1b[12~", KeyF1 + 1},
    {"\x1b[13~", KeyF1 + 2},
    {"\x1b[14~", KeyF1 + 3},
    {"\x1b[15~", KeyF1 + 4},
    {"\x1b[17~", KeyF1 + 5},
    {"\x1b[18~", KeyF1 + 6},
    {"\x1b[19~", KeyF1 + 7},
    {"\x1b[20~", KeyF1 + 8},
    {"\x1b[21~", KeyF10},
    {"\x1b[[A", KeyF1},
    {"\x1b[[B", KeyF1 + 1},
    {"\x1b[[C", KeyF1 + 2},
    {"\x1b[[D", KeyF1 + 3},
    {"\x1b[[E", KeyF1 + 4},
};

enum { MaxExtra = 32 };
Seq Extra[MaxExtra];
int NumExtra;

// A scan code that no part of the program gives a meaning: unknown
// sequences are swallowed whole and answered like any unused extended key.
const unsigned char UnknownScan = 0xFF;

bool Matches(const Seq& s, const unsigned char* buf, size_t len, size_t* used, bool* prefix)
{
    size_t n = strlen(s.bytes);
    size_t k = n < len ? n : len;
    if (memcmp(s.bytes, buf, k) != 0)
        return false;
    if (len >= n) {
        *used = n;
        return true;
    }
    *prefix = true;
    return false;
}

// Length of a CSI (ESC [) or SS3 (ESC O) sequence at buf, or 0 when it is
// not complete within len.
size_t ControlSequenceLength(const unsigned char* buf, size_t len)
{
    if (buf[1] == 'O')
        return len >= 3 ? 3 : 0;
    size_t i = 2;
    if (i < len && buf[i] == '[')  // Linux console function keys
        return len >= 4 ? 4 : 0;
    while (i < len && buf[i] >= 0x20 && buf[i] <= 0x3F)
        i++;
    if (i < len && buf[i] >= 0x40 && buf[i] <= 0x7E)
        return i + 1;
    if (i < len)  // a byte that cannot be part of the sequence ends it here
        return i;
    return 0;
}
}  // namespace

void AddKeySequence(const char* seq, unsigned char scan)
{
    if (!seq || seq[0] != '\x1b' || strlen(seq) >= sizeof Extra[0].bytes || NumExtra == MaxExtra)
        return;
    strcpy(Extra[NumExtra].bytes, seq);
    Extra[NumExtra].scan = scan;
    NumExtra++;
}

void ResetKeySequences() { NumExtra = 0; }

size_t DecodeKey(const unsigned char* buf, size_t len, bool final, unsigned char out[2],
                 int* outlen)
{
    if (len == 0)
        return 0;
    unsigned char b = buf[0];
    if (b != 0x1b) {
        *outlen = 1;
        if (b == 0) {
            // Ctrl-@ (or Ctrl-Space) as DOS gave it: 0 and scan code 3. A
            // lone 0 would make the next key read as a scan code.
            out[0] = 0;
            out[1] = 3;
            *outlen = 2;
            return 1;
        }
        if (b == 0x7f || b == 0x08)
            out[0] = KeyBackspace;  // whichever byte the terminal sends
        else if (b == '\r' || b == '\n')
            out[0] = KeyEnter;
        else
            out[0] = b;
        return 1;
    }

    // Sequences known from terminfo come first, then the common forms.
    bool prefix = false;
    size_t used = 0;
    for (int i = 0; i < NumExtra; i++) {
        if (Matches(Extra[i], buf, len, &used, &prefix)) {
            out[0] = 0;
            out[1] = Extra[i].scan;
            *outlen = 2;
            return used;
        }
    }
    for (const Seq& s : BuiltIn) {
        if (Matches(s, buf, len, &used, &prefix)) {
            out[0] = 0;
            out[1] = s.scan;
            *outlen = 2;
            return used;
        }
    }

    if (len >= 2 && (buf[1] == '[' || buf[1] == 'O')) {
        size_t n = ControlSequenceLength(buf, len);
        if (n > 0) {
            // Arrows and Home/End with modifiers (ESC [ 1 ; 5 A) count as the
            // plain key.
            unsigned char last = buf[n - 1];
            unsigned char scan = UnknownScan;
            if (buf[1] == '[' && n > 3 && buf[2] == '1' && buf[3] == ';') {
                switch (last) {
                case 'A': scan = KeyUp; break;
                case 'B': scan = KeyDown; break;
                case 'C': scan = KeyRight; break;
                case 'D': scan = KeyLeft; break;
                case 'H': scan = KeyHome; break;
                case 'F': scan = KeyEnd; break;
                }
            }
            out[0] = 0;
            out[1] = scan;
            *outlen = 2;
            return n;
        }
        if (!final)
            return 0;
        // A cut-off sequence at the end of what arrived: swallow it.
        out[0] = 0;
        out[1] = UnknownScan;
        *outlen = 2;
        return len;
    }
    if (len == 1 && !final)
        return 0;
    if (prefix && !final)
        return 0;
    out[0] = KeyEsc;
    *outlen = 1;
    return 1;
}
