// Stand-ins until the real menu screen, prompt area and command loop land: weak definitions, replaced by the
// strong ones at link time. This file goes away when the folder is complete.
#include "menu/menu.h"
#include "platform/platform.h"

#define W __attribute__((weak))

W int16_t Index = -3;
W void NormalBackground() {}
W void ReverseBackground() {}
W void PrintFileName() {}
W void PrintFontName() {}
W void PrintFontDirectory() {}
W void PrintPitch() {}
W void PrintLeftOffset() {}
W void PrintLineSpacing() {}
W void PrintStartingPage() {}
W void PrintEndingPage() {}
W void PrintStartPageNum() {}
W void PrintTopMargin() {}
W void PrintBottomMargin() {}
W void PrintPageNumCondition() {}
W void PrintPageNumOffset() {}
W void PrintPaperSize() {}
W void PrintTabWidth() {}
W void PrintPauseCondition() {}
W void PrintAbout() {}
W void PrintConvert() {}
W void PrintPrint() {}
W void PrintQuit() {}
W void NormalMenu(int16_t Index) {}
W void HiLiteSelection(int16_t Index) {}
W void WriteMessages() {}
W void ErasePrompt() {}
W void EraseLastChar() {}
W void AbsorbChar(uint8_t Ch) {}
W void ReadNumber(int16_t& Number, int16_t NumDigits) {}
W int16_t ReadString(char* String, int16_t NumChars) { return 0; }
W void ExplainKOPRAX() {}
W void ResetMenuState() {}

// Until the command loop exists: keys are read until Quit or the end of input.
W void ServiceCommands()
{
    for (;;) {
        int k = getch();
        if (k == 'q' || k == 'Q' || InputEnded())
            return;
    }
}
