// Stand-ins until the real editors land: weak definitions, replaced by the
// strong ones at link time. This file goes away when the folder is complete.
#include "menu/menu.h"

#define W __attribute__((weak))

W void SelectFontName() {}
W void DisplayFontSelection() {}
W void MoveFontBox(char Dir) {}
W int16_t EnterFontName(char* FontName) { return 0; }
W void SetPitch() {}
W void SetLineSpacing() {}
W void MoveLSBox(char Dir) {}
W void SetPaperSize() {}
W void MoveSizeBox(char Dir) {}
W void EnterPaperLength(int16_t& NewLengthVMI, int16_t OldIndex, int16_t& CurrentIndex) {}
W void SetLeftOffset() {}
W void SetStartingPage() {}
W void SetEndingPage() {}
W void SetFirstPage() {}
W void SetTopMargin() {}
W void SetBottomMargin() {}
W void SetPaging() {}
W void SetPageNumColumn() {}
W void SetTabWidth() {}
W void SetPausing() {}
W void EnterFileName() {}
W void EnterFontDirectory() {}
