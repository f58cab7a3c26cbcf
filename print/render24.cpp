// The 24-pin line: two passes of ESC * 40 (24 dots at 1/180 inch, 360
// columns per inch), and paper motion in 1/180 inch that follows the 9-pin
// positions of the job rounded, never its steps.
#include "print/print.h"
#include "settings/settings.h"
#include "platform/platform.h"

int64_t PaperTravelVMI;
int64_t PaperSent180;

namespace {

// Columns of one pass, three bytes each (at most 65535 columns: the
// header's count).
uint8_t ColumnBytes[65535 * 3];

// The paper by n/180 inch, in ESC J steps of at most 255.
void Feed180(int64_t n)
{
    PaperSent180 += n > 0 ? n : 0;
    while (n > 0) {
        uint8_t step = (uint8_t)(n > 255 ? 255 : n);
        SendFeed(step);  // ESC J step, in 1/180 inch
        n -= step;
    }
}

// Where the 24-pin head stands for a 9-pin position: 5/6 of it, halves
// rounded up.
int64_t To180(int64_t vmi) { return (vmi * 5 + 3) / 6; }

// The paper to the 9-pin position travel, as near as 1/180 inch allows.
void FeedToTravel(int64_t travel)
{
    PaperTravelVMI = travel;
    Feed180(To180(travel) - PaperSent180);
}

void PrintPass(const uint8_t* LineString, int16_t LineLength, int16_t Indent, int band, uint8_t D,
               unsigned n)
{
    SendIndent(Indent);
    PrnPrintf("\x1b*%c%c%c", 40, (int)(n % 256), (int)(n / 256));  // ESC * 40 n1 n2
    uint8_t* out = ColumnBytes;
    const int first = band * 3;
    for (int16_t k = 0; k < LineLength; k++) {
        const uint8_t(*cols)[ColumnBytes24] = PFont24[LineString[k]];
        for (uint8_t c = 0; c < D; c++) {
            *out++ = cols[c][first];
            *out++ = cols[c][first + 1];
            *out++ = cols[c][first + 2];
        }
    }
    PrinterBlock(ColumnBytes, (size_t)(out - ColumnBytes));
    PrinterCommandEnd();  // the header and all its columns
}

}  // namespace

uint8_t CharColumns24(uint8_t columns9)
{
    if (columns9 > 24)
        columns9 = 24;
    return (uint8_t)(columns9 * 3 / 2);
}

void StartPaperTravel()
{
    PaperTravelVMI = 0;
    PaperSent180 = 0;
}

int16_t PrintLine24(const uint8_t* LineString, int16_t LineLength, int16_t Indent)
{
    uint8_t D = CharColumns24(Pitch.Value[Pitch.Index]);
    if (LineLength < 0)
        LineLength = 0;
    if (D > 0 && LineLength > 65535 / D)
        LineLength = (int16_t)(65535 / D);
    unsigned n = (unsigned)LineLength * D;

    if (PrintStopped())
        return 0;
    PrintPass(LineString, LineLength, Indent, 0, D, n);
    Feed180(24);  // ESC J 24: to the lower band
    SendCR();
    if (PrintStopped())
        return 0;
    PrintPass(LineString, LineLength, Indent, 1, D, n);
    int16_t pitch = LineSpacing.VMI[LineSpacing.Index];
    FeedToTravel(PaperTravelVMI + (pitch > 0 ? pitch : 0));  // ESC J: to the next line
    SendCR();
    CurrentVerticalPos = (int16_t)(CurrentVerticalPos + pitch);
    return 1;
}

void SkipVertical24(int16_t SkipVMI)
{
    CurrentVerticalPos = (int16_t)(CurrentVerticalPos + SkipVMI);
    // As on 9 pins, a motion of 0 or less moves nothing.
    if (SkipVMI > 0)
        FeedToTravel(PaperTravelVMI + SkipVMI);
}
