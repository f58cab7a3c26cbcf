// The printing engine: the two printer channels, the glyph store and its
// font file, the translation table, the line renderer and the print job.
#pragma once

#include <cstdint>
#include <cstdio>

// ---- printer channels ----
// The BIOS printer service: one byte.
void SendByte(uint8_t Data);
// The BIOS printer service, byte by byte; a count of 0 or less sends nothing.
void FastPrint(const uint8_t* DataBlock, int16_t NumBytes);
// The printer stream (PRN): formatted output, every byte as it stands; a %c
// always gives exactly one byte, also for 0.
int PrnPrintf(const char* format, ...);

// ---- glyph store and font file ----
// PFont[g][p][c]: glyph g, pass p, column c; bit 15 is the top dot.
extern uint16_t PFont[256][2][24];
// The DOS-style path of the font file that LoadFont last built; a path
// that would not fit is refused as a font that cannot be found.
extern char FontFileName[80];
// Loads the font of the settings into PFont: 1, or 0 after telling the user.
int LoadFont();

// ---- translation: VISCII byte to glyph number ----
extern const uint8_t Translate[256];

// ---- line renderer and vertical motion ----
extern int16_t CurrentVerticalPos;   // VMI units below the top of the sheet
int16_t PrintLineOK(const uint8_t* LineString, int16_t LineLength, int16_t Indent);
void SkipVertical(int16_t SkipVMI);
int16_t PrintStopped();

// ---- print job ----
extern FILE* TextFile;
void PrintText();
int16_t PrintPageNumOK(int16_t PageNum);
int OpenTextFile();
// 1 when the last print job went to the end of its file or its ending page;
// the exit status of auto-print mode.
extern int16_t PrintCompleted;

// Glyph store, paper position and job state back to their initial values.
void ResetPrintState();
