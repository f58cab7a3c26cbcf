// The font loader over arbitrary font files and font settings, then one
// line printed with it: nothing is read or written outside its buffer, the
// path never overruns, and a line that was not stopped sends exactly the
// bytes of its four passes and moves the paper by one line pitch.
#include "app/app.h"
#include "fuzz/fuzz_backend.h"
#include "platform/platform.h"
#include "platform/printer_sink.h"
#include "print/print.h"
#include "settings/settings.h"

#include <cstring>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 5)
        return 0;
    FuzzReset();
    uint8_t flags = data[0];
    Pitch.Index = flags & 1;
    LineSpacing.Index = (int16_t)(((flags >> 1) & 7) % 5);
    Fonts.Index = (flags >> 4) & 3;
    bool odd_dir = flags & 0x40;
    if (flags & 0x80)
        StartAutoPrintMode();
    int16_t Indent = (int16_t)(data[1] | (data[2] << 8));
    size_t L = data[3];
    size_t K = data[4] % 8;
    size_t at = 5;
    if (at + K + L > size)
        return 0;
    std::vector<uint8_t> keys(data + at, data + at + K);
    at += K;
    std::vector<uint8_t> line(data + at, data + at + L);
    at += L;

    strcpy(Fonts.DefString[3], "custom");
    if (odd_dir) {
        // Any directory and custom name the settings can hold.
        size_t n = size - at < 79 ? size - at : 79;
        memcpy(FontDir, data + at, n);
        FontDir[n] = '\0';
        at += n;
        n = size - at < 14 ? size - at : 14;
        memcpy(Fonts.DefString[3], data + at, n);
        Fonts.DefString[3][n] = '\0';
        at += n;
        if (!FontDir[0])
            strcpy(FontDir, ".");
    }
    // The font file where the settings look for it.
    std::string name = std::string(Fonts.DefString[Fonts.Index]).substr(0, 8) + ".prf";
    if (!odd_dir)
        FuzzWriteFile(name.c_str(), data + at, size - at);

    FuzzKeys(keys.data(), keys.size());
    PrinterStartJob();
    if (!LoadFont())
        return 0;
    CurrentVerticalPos = 100;
    int16_t ok = PrintLineOK(line.empty() ? nullptr : line.data(), (int16_t)L, Indent);
    FlushPrinterSink();
    if (ok) {
        FUZZ_CHECK(CurrentVerticalPos == 100 + LinePitchVMI());
        unsigned long long D = Pitch.Value[Pitch.Index];
        unsigned long long spaces = Indent > 0 ? (unsigned long long)Indent : 0;
        // Per pass: spaces, ESC Z n1 n2, the columns, ESC J 1, CR; then
        // ESC J 22 between the bands, ESC J 10 and CR, and the extra feed.
        unsigned long long expected =
            4 * (spaces + 4 + L * D + 3 + 1) + 3 + 3 + 1 + (LineSpacing.Index != 0 ? 3 : 0);
        FUZZ_CHECK(FuzzPrinterBytes == expected);
    }
    return 0;
}
