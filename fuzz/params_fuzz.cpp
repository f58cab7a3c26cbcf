// KOPRAX.PAR reader over arbitrary file bytes: every setting it takes lies
// where the rest of the program can use it, and what the writer makes of
// the result reads back to the same line.
#include "fuzz/fuzz_backend.h"
#include "settings/settings.h"

#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzReset();
    // An exact copy, so that a read past the end is caught (never a null
    // pointer: the program always passes its buffer).
    std::unique_ptr<char[]> text(new char[size + (size == 0)]);
    memcpy(text.get(), data, size);
    ParseParams(text.get(), size);
    FuzzCheckRanges();

    char line[1024];
    int len = FormatParams(line, sizeof line);
    FUZZ_CHECK(len >= 0);
    FUZZ_CHECK((size_t)len == strlen(line));

    // The next run reads back what this one wrote.
    ResetSettings();
    ParseParams(line, (size_t)len);
    FuzzCheckRanges();
    char again[1024];
    int len2 = FormatParams(again, sizeof again);
    FUZZ_CHECK(len2 == len && memcmp(line, again, (size_t)len) == 0);
    return 0;
}
