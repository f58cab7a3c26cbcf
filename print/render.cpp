// One text line as four bit-image passes (9 pins; the 24-pin line is in
// render24.cpp), the paper feed, and the keyboard poll between passes
// through which the user stops or abandons printing.
#include "print/print.h"
#include "platform/platform.h"
#include "settings/settings.h"

int16_t CurrentVerticalPos;

namespace {

const uint8_t FeedOne[3] = {0x1B, 0x4A, 0x01};      // ESC J 1: to the second pass
const uint8_t FeedBand[3] = {0x1B, 0x4A, 0x16};     // ESC J 22: to the lower band
const uint8_t FeedLineEnd[3] = {0x1B, 0x4A, 0x0A};  // ESC J 10: the line's last feed
const uint8_t FeedMax[3] = {0x1B, 0x4A, 0xFF};      // ESC J 255: one full chunk

// The bytes of one pass's columns, gathered so that they reach the printer
// service as one block (at most 65535 columns: the header's count).
uint8_t ColumnBytes[65535];

// One pass: indent spaces and the ESC Z header by the printer stream, one
// byte per dot column (the high or low byte of each column word) by the
// printer service, then ESC J 1 and CR.
void PrintPass(const uint8_t* LineString, int16_t LineLength, int16_t Indent, int Pass,
               bool UpperBand, uint8_t D, int N1, int N2)
{
    SendIndent(Indent);
    PrnPrintf("\x1bZ%c%c", N1, N2);  // ESC Z n1 n2: n1 + 256 n2 columns
    uint8_t* out = ColumnBytes;
    if (UpperBand) {
        for (int16_t k = 0; k < LineLength; k++) {
            const uint16_t* cols = PFont[LineString[k]][Pass];
            for (uint8_t c = 0; c < D; c++)
                *out++ = (uint8_t)(cols[c] >> 8);
        }
    } else {
        for (int16_t k = 0; k < LineLength; k++) {
            const uint16_t* cols = PFont[LineString[k]][Pass];
            for (uint8_t c = 0; c < D; c++)
                *out++ = (uint8_t)(cols[c] & 0xFF);
        }
    }
    PrinterBlock(ColumnBytes, (size_t)(out - ColumnBytes));
    PrinterCommandEnd();  // the header and all its columns
    SendCommand(FeedOne, 3);
    SendCR();
}

}  // namespace

int16_t PrintLineOK(const uint8_t* LineString, int16_t LineLength, int16_t Indent)
{
    if (PrintHead == Head24)
        return PrintLine24(LineString, LineLength, Indent);
    uint8_t D = Pitch.Value[Pitch.Index];
    if (D > 24)
        D = 24;  // a glyph has no more columns than that
    // The header's count is 16 bits: never announce fewer columns than sent.
    if (LineLength < 0)
        LineLength = 0;
    if (D > 0 && LineLength > 65535 / D)
        LineLength = (int16_t)(65535 / D);
    unsigned n = (unsigned)LineLength * D;
    int N1 = (int)(n % 256), N2 = (int)(n / 256);

    // Paper moved by the passes sent so far: an abandoned line leaves
    // CurrentVerticalPos where the paper really stands, so that a caller
    // can still finish the sheet.
    int16_t fed = 0;
    for (int band = 0; band < 2; band++) {
        for (int p = 0; p < 2; p++) {
            if (PrintStopped()) {
                CurrentVerticalPos = (int16_t)(CurrentVerticalPos + fed);
                return 0;
            }
            PrintPass(LineString, LineLength, Indent, p, band == 0, D, N1, N2);
            fed = (int16_t)(fed + FeedOne[2]);
        }
        if (band == 0) {
            SendCommand(FeedBand, 3);
            fed = (int16_t)(fed + FeedBand[2]);
        }
    }
    SendCommand(FeedLineEnd, 3);
    SendCR();
    if (LineSpacing.Index != 0)
        SendFeed(LineSpacing.ExtraSpacing[LineSpacing.Index][0]);  // the rest of the line pitch
    CurrentVerticalPos = (int16_t)(CurrentVerticalPos + LineSpacing.VMI[LineSpacing.Index]);
    return 1;
}

void SkipVertical(int16_t SkipVMI)
{
    if (PrintHead == Head24) {
        SkipVertical24(SkipVMI);
        return;
    }
    CurrentVerticalPos = (int16_t)(CurrentVerticalPos + SkipVMI);
    while (SkipVMI > 255) {
        SendCommand(FeedMax, 3);
        SkipVMI = (int16_t)(SkipVMI - 255);
    }
    if (SkipVMI > 0)
        SendFeed((uint8_t)SkipVMI);
}

int16_t PrintStopped()
{
    int waiting = FrontEnd().StopPending();
    // A printer that cannot be reached ends the job here: nothing more of
    // it could arrive. The job tells the user why.
    if (PrinterFailed())
        return 1;
    if (!waiting || !FrontEnd().ConfirmStop())
        return 0;
    // What the printer has not begun is not wanted (after a signal the
    // job's end decides, by the printer's progress).
    if (!Terminating())
        PrinterAbandon();
    SendCR();
    return 1;
}
