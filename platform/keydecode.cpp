// Decoding of terminal key sequences into the DOS key bytes the menu reads.
#include "platform/keydecode.h"

#include <cstring>

namespace {
struct Seq {
    char bytes[16];
    unsigned char scan;
};

const Seq BuiltIn[] = {
    {"\x1b[A", 72}, {"\x1b[B", 80}, {"\x1b[C", 77}, {"\x1b[D", 75},
    {"\x1bOA", 72}, {"\x1bOB", 80}, {"\x1bOC", 77}, {"\x1bOD", 75},
    {"\x1b[H", 71}, {"\x1b[F", 79}, {"\x1bOH", 71}, {"\x1bOF", 79},
    {"\x1b[1~", 71}, {"\x1b[4~", 79}, {"\x1b[7~", 71}, {"\x1b[8~", 79},
    {"\x1b[2~", 82}, {"\x1b[3~", 83}, {"\x1b[5~", 73}, {"\x1b[6~", 81},
    {"\x1b[Z", 15},
    {"\x1bOP", 59}, {"\x1bOQ", 60}, {"\x1bOR", 61}, {"\x1bOS", 62},
    {"\x1b[11~", 59}, {"\x1b[12~", 60}, {"\x1b[13~", 61}, {"\x1b[14~", 62},
    {"\x1b[15~", 63}, {"\x1b[17~", 64}, {"\x1b[18~", 65}, {"\x1b[19~", 66},
    {"\x1b[20~", 67}, {"\x1b[21~", 68},
    {"\x1b[[A", 59}, {"\x1b[[B", 60}, {"\x1b[[C", 61}, {"\x1b[[D", 62}, {"\x1b[[E", 63},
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
            out[0] = 8;        // Backspace, whichever byte the terminal sends
        else if (b == '\r' || b == '\n')
            out[0] = 13;       // Enter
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
                case 'A': scan = 72; break;
                case 'B': scan = 80; break;
                case 'C': scan = 77; break;
                case 'D': scan = 75; break;
                case 'H': scan = 71; break;
                case 'F': scan = 79; break;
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
    out[0] = 27;
    *outlen = 1;
    return 1;
}
