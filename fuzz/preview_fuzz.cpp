// The preview's printer model over arbitrary byte streams, arriving in
// arbitrary pieces, with arbitrary paper and resolution: every sheet it
// hands out is whole and in order, and it never reads or writes outside
// its buffers.
#include "fuzz/fuzz_backend.h"
#include "tools/preview/preview.h"

#include <cstring>

namespace {

struct Seen {
    int sheets;
    int width, height;
    unsigned sum;
};

bool TakeSheet(const PreviewSheet& sheet, void* user)
{
    Seen& s = *(Seen*)user;
    s.sheets++;
    FUZZ_CHECK(sheet.number == s.sheets);
    FUZZ_CHECK(sheet.width > 0 && sheet.height > 0);
    FUZZ_CHECK(sheet.width == s.width && sheet.height == s.height);
    FUZZ_CHECK(sheet.ink != nullptr);
    // Touch the first and the last pixel: a short buffer shows at once.
    s.sum += sheet.ink[0] + sheet.ink[(size_t)sheet.width * sheet.height - 1];
    // A sheet said to be blank is not written: it must really be blank
    // (all pixels equal to the first, which is 0).
    if (!sheet.inked) {
        size_t n = (size_t)sheet.width * sheet.height;
        FUZZ_CHECK(sheet.ink[0] == 0 && memcmp(sheet.ink, sheet.ink + 1, n - 1) == 0);
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 5)
        return 0;
    PreviewOptions opt;
    // Paper lengths around and beyond the accepted range; small resolutions,
    // so that a run stays fast.
    opt.paperLengthVMI = (int)(data[0] | (data[1] << 8)) % 4000 + 1;
    opt.dpi = 30 + data[2] % 60;
    opt.paperWidthInches = 1.0 + (data[3] & 15);
    opt.head = (data[3] & 16) ? 24 : 9;
    opt.asSent = data[4] & 1;
    opt.draw = !(data[4] & 2);
    Seen seen = {};
    Preview pv;
    if (!PreviewBegin(pv, opt, TakeSheet, &seen))
        return 0;
    seen.width = pv.width;
    seen.height = pv.height;
    size_t at = 5;
    size_t piece = 1 + (data[4] >> 2);
    while (at < size) {
        size_t k = size - at < piece ? size - at : piece;
        // An exact copy of each piece, so that a read past it is caught.
        uint8_t* chunk = new uint8_t[k];
        memcpy(chunk, data + at, k);
        PreviewFeed(pv, chunk, k);
        delete[] chunk;
        at += k;
    }
    FUZZ_CHECK(PreviewEnd(pv));
    // Counting only (no drawing) hands out no sheets.
    FUZZ_CHECK(seen.sheets == (opt.draw ? pv.sheetsOut : 0));
    return 0;
}
