// Stand-ins until the real printing engine land: weak definitions, replaced by the
// strong ones at link time. This file goes away when the folder is complete.
#include "print/print.h"

#define W __attribute__((weak))

W uint16_t PFont[256][2][24];
W int16_t CurrentVerticalPos;
W FILE* TextFile;
W int16_t PrintCompleted;
W void SendByte(uint8_t Data) {}
W void FastPrint(const uint8_t* DataBlock, int16_t NumBytes) {}
W int PrnPrintf(const char* format, ...) { return 0; }
W int LoadFont() { return 0; }
W int16_t PrintLineOK(const uint8_t* LineString, int16_t LineLength, int16_t Indent) { return 0; }
W void SkipVertical(int16_t SkipVMI) {}
W int16_t PrintStopped() { return 0; }
W void PrintText() {}
W int16_t PrintPageNumOK(int16_t PageNum) { return 0; }
W int OpenTextFile() { return 0; }
W void ResetPrintState() {}
