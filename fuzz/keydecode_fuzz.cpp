// The terminal key decoder over arbitrary byte streams arriving in
// arbitrary pieces, with arbitrary key sequences from the terminal's
// description: every byte is used once, nothing is read past what arrived,
// and the key bytes always form whole DOS keys.
#include "fuzz/fuzz_backend.h"
#include "platform/keydecode.h"

#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ResetKeySequences();
    size_t at = 0;
    // Up to three sequences as terminfo might give them: a length, the
    // bytes and a scan code each.
    int extra = size > 0 ? data[at++] % 4 : 0;
    for (int i = 0; i < extra && at < size; i++) {
        size_t n = data[at++] % 16;
        if (at + n + 1 > size)
            break;
        char seq[17];
        memcpy(seq, data + at, n);
        seq[n] = '\0';
        AddKeySequence(seq, data[at + n]);
        at += n + 1;
    }

    // The rest arrives in pieces whose sizes come from the stream itself:
    // the low bits of the first byte of each piece.
    std::vector<unsigned char> raw;
    size_t fed = at;
    std::vector<unsigned char> keys;
    for (;;) {
        bool final = fed >= size;
        if (raw.empty()) {
            if (final)
                break;
        } else {
            // An exact-size copy, so that reading past the end is caught.
            std::vector<unsigned char> buf(raw);
            unsigned char out[2] = {0xAA, 0xAA};
            int outlen = -1;
            size_t used = DecodeKey(buf.data(), buf.size(), final, out, &outlen);
            FUZZ_CHECK(used <= buf.size());
            if (used > 0) {
                FUZZ_CHECK(outlen == 1 || outlen == 2);
                // Two bytes are an extended key: 0 and a scan code. A single
                // byte is never 0, or the next key would be taken for a scan
                // code.
                if (outlen == 2)
                    FUZZ_CHECK(out[0] == 0);
                else
                    FUZZ_CHECK(out[0] != 0);
                keys.insert(keys.end(), out, out + outlen);
                raw.erase(raw.begin(), raw.begin() + (long)used);
                continue;
            }
            // Waiting for more is only right for an Esc that may begin a
            // sequence, and never once the input is complete.
            FUZZ_CHECK(!final);
            FUZZ_CHECK(buf[0] == 0x1b);
        }
        size_t piece = 1 + (data[fed] & 7);
        if (piece > size - fed)
            piece = size - fed;
        raw.insert(raw.end(), data + fed, data + fed + piece);
        fed += piece;
    }
    FUZZ_CHECK(keys.size() >= 1 || at == size);
    return 0;
}
