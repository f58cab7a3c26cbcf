// Puts the printing engine back to its state at program start.
#include "print/print.h"

#include <cstring>

void ResetPrintState()
{
    memset(PFont, 0, sizeof PFont);
    FontFileName[0] = '\0';
    CurrentVerticalPos = 0;
    if (TextFile) {
        fclose(TextFile);
        TextFile = nullptr;
    }
    PrintCompleted = 0;
}
