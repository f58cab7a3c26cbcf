// The menu's editors over arbitrary key sequences: after every command each
// setting lies in its range, the page range keeps its rules, every text
// field keeps its terminator and is never empty, and the constant parts of
// the choice tables never change. Either the editors are called one by one
// (a byte of the stream picks each) or the whole command loop runs on the
// stream. Convert is a stand-in here: it would write files.
#include "fuzz/fuzz_backend.h"
#include "menu/menu.h"
#include "platform/platform.h"
#include "settings/settings.h"

#include <cstring>

void Convert2ZOVA() {}

namespace {

FontChoices Fonts0;
PitchChoices Pitch0;
LineSpacingChoices LineSpacing0;
PaperSizeChoices PaperSize0;

void CheckSettings()
{
    FuzzCheckRanges();

    // Margins together at most the paper length, except after a change of
    // paper, which may leave them less than one line pitch (at most 85)
    // beyond it; a custom length is typed from 756 up.
    FUZZ_CHECK(TopMargin + BottomMargin < PaperLengthVMI() + 85);
    int16_t custom = PaperSize.LengthVMI[4];
    FUZZ_CHECK(custom == 1 || custom >= 756);

    // What the editors may change in the tables: the indices, the custom
    // paper length and the custom font name.
    FontChoices f = Fonts;
    f.Index = Fonts0.Index;
    memcpy(f.DefString[3], Fonts0.DefString[3], sizeof f.DefString[3]);
    FUZZ_CHECK(memcmp(&f, &Fonts0, sizeof f) == 0);
    PitchChoices p = Pitch;
    p.Index = Pitch0.Index;
    FUZZ_CHECK(memcmp(&p, &Pitch0, sizeof p) == 0);
    LineSpacingChoices l = LineSpacing;
    l.Index = LineSpacing0.Index;
    FUZZ_CHECK(memcmp(&l, &LineSpacing0, sizeof l) == 0);
    PaperSizeChoices s = PaperSize;
    s.Index = PaperSize0.Index;
    s.LengthVMI[4] = PaperSize0.LengthVMI[4];
    FUZZ_CHECK(memcmp(&s, &PaperSize0, sizeof s) == 0);

    FUZZ_CHECK(Index >= -3 && Index <= 16);
}

void (*const Editors[])() = {
    EnterFileName,   SelectFontName,  EnterFontDirectory, SetPitch,     SetLeftOffset,
    SetLineSpacing,  SetStartingPage, SetEndingPage,      SetFirstPage, SetTopMargin,
    SetBottomMargin, SetPaging,       SetPageNumColumn,   SetPaperSize, SetTabWidth,
    SetPausing,      ExplainKOPRAX,
};
const int NumEditors = sizeof Editors / sizeof Editors[0];

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    FuzzReset();
    static bool snapshot = false;
    if (!snapshot) {
        Fonts0 = Fonts;
        Pitch0 = Pitch;
        LineSpacing0 = LineSpacing;
        PaperSize0 = PaperSize;
        snapshot = true;
    }
    PlatformStart(1);
    NormalBackground();
    WriteMessages();
    FuzzKeys(data + 1, size - 1);
    if (data[0] & 1) {
        ServiceCommands();
        CheckSettings();
        return 0;
    }
    // One editor after another, as the command loop would call them.
    for (int pick; (pick = FuzzTakeByte()) >= 0;) {
        Editors[pick % NumEditors]();
        CheckSettings();
        SetCursorShape(CursorHidden);
        ErasePrompt();
        HiLiteSelection(Index);
    }
    return 0;
}
