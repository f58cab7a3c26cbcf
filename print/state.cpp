// Puts the printing engine back to its state at program start.
#include "print/print.h"

#include <cstring>

// Empties the font tables and file names, closes the text file if open and releases the decoder's
// iconv descriptor, so repeated calls are harmless to both.
void ResetPrintState()
{
    memset(PFont, 0, sizeof PFont);
    memset(PFont24, 0, sizeof PFont24);
    CompanionMissing = CompanionFound;
    PrintHead = Head9;
    StartPaperTravel();
    FontFileName[0] = '\0';
    FontFilePath[0] = '\0';
    CompanionFilePath[0] = '\0';
    NamedFontFile[0] = '\0';
    NamedCompanionFile[0] = '\0';
    CurrentVerticalPos = 0;
    // Nulled once closed, so a second reset cannot close it twice.
    if (TextFile) {
        fclose(TextFile);
        TextFile = nullptr;
    }
    PrintCompleted = 0;
    // Leaves the decoder without a sink: StartFileDecoder must run before more text is decoded.
    ResetTextDecoder(FileDecoder);
    FileEndPage = 0;
    UseFrontEnd(QuietFrontEnd);
}
