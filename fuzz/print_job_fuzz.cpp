// A whole print job over arbitrary file bytes, with arbitrary values for
// the eighteen stored settings (read the way KOPRAX.PAR is read) and
// arbitrary keys, on either print head, the text read in any of several
// codes and wrapped at several widths: the job ends, closes its file,
// leaves no file handle open, and a job that went to its end leaves the
// paper at the end of a sheet.
#include "app/app.h"
#include "fuzz/fuzz_backend.h"
#include "platform/platform.h"
#include "platform/printer_sink.h"
#include "menu/menu.h"
#include "print/print.h"
#include "settings/settings.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace {

void WriteFonts()
{
    static bool done;
    if (done)
        return;
    done = true;
    // Every name the settings can ask for; 24-pin companions for two of
    // them, the others drawn from the .prf.
    FuzzWriteFonts({"ZO-Couri.prf", "ZO-Chanc.prf", "ZO-Palat.prf", "c.prf"},
                   {"ZO-Couri.p24", "c.p24"});
    mkdir("adir", 0755);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    enum { Header = 1 + 15 * 2 + 1 };
    if (size < Header)
        return 0;
    FuzzReset();
    WriteFonts();

    uint8_t flags = data[0];
    int16_t v[15];
    for (int i = 0; i < 15; i++)
        v[i] = (int16_t)(data[1 + 2 * i] | (data[2 + 2 * i] << 8));
    const char* text = (flags & 6) == 2 ? "missing.txt" : (flags & 6) == 4 ? "adir" : "t.txt";
    char par[256];
    int n = snprintf(par, sizeof par, "%d %d %d %d %d %d %d %d %d %d %d %d %d %d %d %s . c", v[0],
                     v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10], v[11], v[12],
                     v[13], v[14], text);
    ParseParams(par, (size_t)n);
    if (flags & 1)
        StartAutoPrintMode();
    PrintHead = (flags & 8) ? Head24 : Head9;
    // The text code and the paper width the platform may ask for: unset,
    // or one that needs iconv, a code of two-byte units, UTF-8 by name; no
    // wrapping, a narrow line, a line of a few glyphs.
    static const char* const charsets[] = {nullptr, "CP1258", "UTF-16LE", "utf-8"};
    static const char* const wraps[] = {nullptr, "off", "2.5", "0.3"};
    const char* charset = charsets[(flags >> 4) & 3];
    const char* wrap = wraps[(flags >> 6) & 3];
    if (charset)
        setenv("KOPRAX_CHARSET", charset, 1);
    else
        unsetenv("KOPRAX_CHARSET");
    if (wrap)
        setenv("KOPRAX_WRAP", wrap, 1);
    else
        unsetenv("KOPRAX_WRAP");

    size_t K = data[Header - 1] % 16;
    if (Header + K > size)
        return 0;
    FuzzKeys(data + Header, K);
    FuzzWriteFile("t.txt", data + Header + K, size - Header - K);

    PrintText();
    FlushPrinterSink();

    FUZZ_CHECK(TextFile == nullptr);
    FUZZ_CHECK(FuzzOpenScratchFiles() == 0);
    FUZZ_CHECK(PrintCompleted == 0 || PrintCompleted == 1);
    if (PrintCompleted)
        FUZZ_CHECK(CurrentVerticalPos == PaperLengthVMI());
    // The 24-pin paper stands at the rounded 5/6 of the 9-pin travel, or
    // 24/180 further inside an abandoned line.
    if (PrintHead == Head24) {
        int64_t off = PaperSent180 - (PaperTravelVMI * 5 + 3) / 6;
        FUZZ_CHECK(off == 0 || (!PrintCompleted && off == 24));
    }
    if (!AutoPrint)
        FUZZ_CHECK(Index == 15 || TextLinesPerPage() < 1);
    return 0;
}
