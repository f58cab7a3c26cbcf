// KOPRAX.PAR reader over arbitrary file bytes: every setting it takes lies
// where the rest of the program can use it, and what the writer makes of
// the result reads back to the same line.
#include "fuzz/fuzz_backend.h"
#include "settings/settings.h"

#include <cstring>
#include <memory>

namespace {

void CheckSettings()
{
    FUZZ_CHECK(Fonts.Index >= 0 && Fonts.Index <= 3);
    FUZZ_CHECK(Pitch.Index >= 0 && Pitch.Index <= 1);
    FUZZ_CHECK(LineSpacing.Index >= 0 && LineSpacing.Index <= 4);
    FUZZ_CHECK(PaperSize.Index >= 0 && PaperSize.Index <= 4);
    FUZZ_CHECK(LeftOffset >= 0 && LeftOffset <= 95);
    FUZZ_CHECK(PageNumColumn >= 0 && PageNumColumn <= 70);
    FUZZ_CHECK(TabWidth >= 0 && TabWidth <= 75);
    FUZZ_CHECK(Paging == 0 || Paging == 1);
    FUZZ_CHECK(Pausing == 0 || Pausing == 1);
    FUZZ_CHECK(FirstPage >= 1 && FirstPage <= 9999);
    FUZZ_CHECK(StartingPage >= FirstPage);
    FUZZ_CHECK(EndingPage >= FirstPage);
    FUZZ_CHECK(EndingPage == 9999 || StartingPage <= EndingPage);
    FUZZ_CHECK(TopMargin >= 0 && BottomMargin >= 0);
    FUZZ_CHECK(PaperSize.LengthVMI[4] >= 1 && PaperSize.LengthVMI[4] <= 3024);
    FUZZ_CHECK(memchr(FileName, 0, sizeof FileName) != nullptr);
    FUZZ_CHECK(memchr(FontDir, 0, sizeof FontDir) != nullptr);
    FUZZ_CHECK(memchr(Fonts.DefString[3], 0, sizeof Fonts.DefString[3]) != nullptr);
    FUZZ_CHECK(FileName[0] != '\0');
    FUZZ_CHECK(FontDir[0] != '\0');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzReset();
    // An exact copy, so that a read past the end is caught (never a null
    // pointer: the program always passes its buffer).
    std::unique_ptr<char[]> text(new char[size + (size == 0)]);
    memcpy(text.get(), data, size);
    ParseParams(text.get(), size);
    CheckSettings();

    char line[1024];
    int len = FormatParams(line, sizeof line);
    FUZZ_CHECK(len >= 0);
    FUZZ_CHECK((size_t)len == strlen(line));

    // The next run reads back what this one wrote.
    ResetSettings();
    ParseParams(line, (size_t)len);
    CheckSettings();
    char again[1024];
    int len2 = FormatParams(again, sizeof again);
    FUZZ_CHECK(len2 == len && memcmp(line, again, (size_t)len) == 0);
    return 0;
}
