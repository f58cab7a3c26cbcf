// The two printer channels: the BIOS printer service (SendByte, FastPrint)
// and the PRN stream (PrnPrintf), both into the platform's one ordered sink.
#include "print/print.h"
#include "platform/platform.h"

#include <cstdarg>
#include <cstdio>

void SendByte(uint8_t Data) { PrinterByte(Data); }

void FastPrint(const uint8_t* DataBlock, int16_t NumBytes)
{
    if (NumBytes > 0)
        PrinterBlock(DataBlock, (size_t)NumBytes);
}

int PrnPrintf(const char* format, ...)
{
    // vsnprintf counts a %c of 0 as one byte like any other, so the length
    // it returns is the exact number of bytes, NULs included.
    char buf[256];
    va_list ap;
    va_start(ap, format);
    int n = vsnprintf(buf, sizeof buf, format, ap);
    va_end(ap);
    if (n <= 0)
        return n;
    size_t len = (size_t)n < sizeof buf ? (size_t)n : sizeof buf - 1;
    PrinterStream((const unsigned char*)buf, len);
    return (int)len;
}

void SendCommand(const uint8_t* Bytes, int16_t NumBytes)
{
    FastPrint(Bytes, NumBytes);
    PrinterCommandEnd();
}

void SendFeed(uint8_t Steps)
{
    const uint8_t feed[3] = {0x1B, 0x4A, Steps};  // ESC J steps
    SendCommand(feed, 3);
}

void SendCR()
{
    SendByte(0x0D);  // CR: the head back to the left
    PrinterCommandEnd();
}

void SendIndent(int16_t Spaces)
{
    static const char Blanks[] = "                                                                ";
    for (int left = Spaces; left > 0;) {  // a block of spaces at a time
        int k = left < (int)sizeof Blanks - 1 ? left : (int)sizeof Blanks - 1;
        PrinterStream((const unsigned char*)Blanks, (size_t)k);
        left -= k;
    }
    PrinterCommandEnd();
}
