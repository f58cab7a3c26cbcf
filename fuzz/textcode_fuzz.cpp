// The text decoder over any bytes in each code: never more than a few
// VISCII bytes per input byte, the loss count equal to the '?' it wrote,
// and the same result however the input is cut into blocks.
#include "print/textcode.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void Collect(void* Context, const uint8_t* Bytes, size_t Len)
{
    ((std::string*)Context)->append((const char*)Bytes, Len);
}

// Too big for the stack.
TextDecoder D;

struct Run {
    std::string out;
    uint64_t lost;
    int code;
    int read;  // what the decoder read the input as (UTF-16 after a mark)
};

Run Decode(int code, const char* name, const uint8_t* in, size_t n, size_t step)
{
    Run r{"", 0, 0, 0};
    if (!StartTextDecoder(D, code, name, Collect, &r.out))
        abort();
    for (size_t at = 0; at < n; at += step)
        DecodeText(D, in + at, n - at < step ? n - at : step);
    FinishTextDecoder(D);
    r.lost = D.Lost;
    r.code = DecodedCode(D);
    r.read = D.Code;
    return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    static const struct {
        int code;
        const char* name;
    } codes[] = {{TextAuto, nullptr},   {TextViscii, nullptr},   {TextUtf8, nullptr},
                 {TextIconv, "CP1258"}, {TextIconv, "UTF-16LE"}, {TextIconv, "TCVN5712-1"}};
    const auto& c = codes[data[0] % (sizeof codes / sizeof codes[0])];
    size_t step = 1 + data[1] % 64;
    const uint8_t* in = data + 2;
    size_t n = size - 2;

    Run whole = Decode(c.code, c.name, in, n, n ? n : 1);
    Run cut = Decode(c.code, c.name, in, n, step);
    if (whole.out != cut.out || whole.lost != cut.lost || whole.code != cut.code)
        abort();
    // A UTF-16 code unit is two bytes and may be one character of three.
    if (whole.out.size() > MaxVisciiPerChar * n)
        abort();
    size_t marks = 0;
    for (char ch : whole.out)
        marks += ch == '?';
    if (whole.lost > marks)
        abort();
    if (whole.code == TextViscii &&
        (whole.lost != 0 || whole.out != std::string((const char*)in, n)))
        abort();
    // UTF-16 found by its mark reads through iconv too: a '?' byte of the
    // input is no '?' of the text there.
    if (c.code != TextIconv && whole.read == TextUtf8) {
        // Every '?' is a loss or a '?' of the text, and no loss without one.
        size_t literal = 0;
        for (size_t i = 0; i < n; i++)
            literal += in[i] == '?';
        if (marks != whole.lost + literal)
            abort();
        // A UTF-8 character never takes more than its own bytes, but for
        // the ellipsis (three bytes, three dots).
        if (whole.out.size() > n)
            abort();
    }
    return 0;
}
