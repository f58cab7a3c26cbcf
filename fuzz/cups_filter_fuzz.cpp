// The print server filter's options and a text: any option string (up to
// the first NUL byte of the input) is mapped onto the settings, then the
// rest of the input is printed by the print job as the filter runs it.
// Every setting stays in its range, the page keeps room for a line, the
// page ranges are sound, and the printer stream is well formed: only the
// commands the renderers send, none cut short, and its feeds add up to
// whole sheets, one for every sheet reported.
#include "app/cups/cups_fonts.h"
#include "app/cups/cups_front_end.h"
#include "app/cups/cups_options.h"
#include "fuzz/fuzz_backend.h"
#include "platform/platform.h"
#include "platform/printer_sink.h"
#include "print/print.h"
#include "settings/settings.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace {

// A reader of the printer stream, a byte at a time.
struct StreamCheck {
    enum State { Idle, Esc, FeedCount, ZLow, ZHigh, StarMode, StarLow, StarHigh, Columns };
    State state;
    unsigned low, perColumn;
    unsigned long long left;
    unsigned long long feed;
    bool bad;
} Stream;

void Take(unsigned char b)
{
    StreamCheck& s = Stream;
    switch (s.state) {
    case StreamCheck::Idle:
        if (b == 0x1B)
            s.state = StreamCheck::Esc;
        else if (b != ' ' && b != '\r')
            s.bad = true;
        break;
    case StreamCheck::Esc:
        if (b == 'J')
            s.state = StreamCheck::FeedCount;
        else if (b == 'Z')
            s.state = StreamCheck::ZLow;
        else if (b == '*')
            s.state = StreamCheck::StarMode;
        else
            s.bad = true;
        break;
    case StreamCheck::FeedCount:
        s.feed += b;
        s.state = StreamCheck::Idle;
        break;
    case StreamCheck::ZLow:
    case StreamCheck::StarLow:
        s.low = b;
        s.state = s.state == StreamCheck::ZLow ? StreamCheck::ZHigh : StreamCheck::StarHigh;
        break;
    case StreamCheck::StarMode:
        if (b != 40)
            s.bad = true;
        s.state = StreamCheck::StarLow;
        break;
    case StreamCheck::ZHigh:
    case StreamCheck::StarHigh:
        s.perColumn = s.state == StreamCheck::ZHigh ? 1 : 3;
        s.left = (s.low + 256ull * b) * s.perColumn;
        s.state = s.left ? StreamCheck::Columns : StreamCheck::Idle;
        break;
    case StreamCheck::Columns:
        if (--s.left == 0)
            s.state = StreamCheck::Idle;
        break;
    }
}

void Tap(const unsigned char* p, size_t n)
{
    for (size_t i = 0; i < n && !Stream.bad;) {
        // Column bytes are taken a run at a time: any value is a column.
        if (Stream.state == StreamCheck::Columns) {
            size_t k = n - i < Stream.left ? n - i : (size_t)Stream.left;
            Stream.left -= k;
            i += k;
            if (Stream.left == 0)
                Stream.state = StreamCheck::Idle;
            continue;
        }
        Take(p[i++]);
    }
}

void Setup()
{
    static bool done;
    if (done)
        return;
    done = true;
    // 24-pin companions for the bundled names; f.prf has none and is drawn
    // from the .prf.
    FuzzWriteFonts({"ZO-Couri.prf", "ZO-Chanc.prf", "ZO-Palat.prf", "f.prf"},
                   {"ZO-Couri.p24", "ZO-Chanc.p24", "ZO-Palat.p24"});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    FuzzReset();
    Setup();
    const uint8_t* nul = (const uint8_t*)memchr(data + 1, 0, size - 1);
    size_t optLen = nul ? (size_t)(nul - data - 1) : size - 1;
    if (optLen > 4096)
        return 0;
    static char options[4097];
    memcpy(options, data + 1, optLen);
    options[optLen] = '\0';

    ResetCupsOptions();
    // The scratch directory stands for the administrator's font directory,
    // so that a job may name f.prf (or a path to it).
    static char here[1024];
    if (!here[0] && !getcwd(here, sizeof here))
        FuzzFail("cannot tell the scratch directory");
    snprintf(CupsFontPath, sizeof CupsFontPath, "%s", here);
    PrintHead = (data[0] & 1) ? Head24 : Head9;
    // The warnings are the filter's business, not the fuzzer's log.
    static int quiet = open("/dev/null", O_WRONLY);
    int saved = dup(2);
    dup2(quiet, 2);
    ApplyCupsOptionString(options);
    FinishCupsOptions();
    dup2(saved, 2);
    close(saved);
    // The filter's own front end, its notes untold.
    UseFrontEnd(CupsFrontEnd);

    FuzzCheckRanges();
    FUZZ_CHECK(TextLinesPerPage() >= 1);
    FUZZ_CHECK(Pausing == 0);
    FUZZ_CHECK(CupsRangeCount >= 0 && CupsRangeCount <= MaxCupsRanges);
    for (int i = 0; i < CupsRangeCount; i++) {
        FUZZ_CHECK(CupsRanges[i].First >= 1 && CupsRanges[i].First <= LastPage);
        FUZZ_CHECK(CupsRanges[i].Last == 0 ||
                   (CupsRanges[i].Last >= CupsRanges[i].First && CupsRanges[i].Last <= LastPage));
    }

    // The job of the first range, as the filter prints it.
    if (CupsRangeCount > 0) {
        StartingPage = (int16_t)(FirstPage + CupsRanges[0].First - 1);
        EndingPage = CupsRanges[0].Last ? (int16_t)(FirstPage + CupsRanges[0].Last - 1) : LastPage;
    }
    const uint8_t* text = nul ? nul + 1 : data + size;
    FuzzWriteFile("t.txt", text, (size_t)(data + size - text));
    strcpy(FileName, "t.txt");
    // A font file of the options by its real path, as the filter opens it;
    // the bundled names are written here, where the engine's own places
    // find them (the filter looks in KOPRAX's font directories instead).
    CompanionLookup companion;
    if (Fonts.Index == 3)
        FUZZ_CHECK(FindFontFiles(&companion) == 1 || !NamedFontFile[0]);
    if (!LoadFont()) {
        // A font path that names nothing: the filter falls back so.
        Fonts.Index = 0;
        NamedFontFile[0] = NamedCompanionFile[0] = '\0';
        strcpy(FontDir, ".");
    }
    Stream = StreamCheck();
    FuzzPrinterTap = Tap;
    PrintText();
    FlushPrinterSink();
    FuzzPrinterTap = nullptr;

    // Printed, or nothing to print in the range (it begins past the text's
    // end, or the text has no line with characters, whatever its code):
    // then no paper moves.
    FUZZ_CHECK(PrintCompleted == 1 || (FuzzSheetsEnded == 0 && Stream.feed == 0));
    FUZZ_CHECK(!Stream.bad);
    FUZZ_CHECK(Stream.state == StreamCheck::Idle);
    unsigned long long sheets = (unsigned long long)FuzzSheetsEnded;
    unsigned long long length = (unsigned long long)PaperLengthVMI();
    if (PrintHead == Head9)
        FUZZ_CHECK(Stream.feed == sheets * length);
    else
        FUZZ_CHECK(Stream.feed == (sheets * length * 5 + 3) / 6);
    return 0;
}
