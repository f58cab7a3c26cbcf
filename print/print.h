// The printing engine: the two printer channels, the glyph store and its
// font file, the translation table, the line renderer and the print job.
#pragma once

#include <cstdint>
#include <cstdio>

#include "print/front_end.h"
#include "print/textcode.h"

// ---- printer channels ----
// The BIOS printer service: one byte.
void SendByte(uint8_t Data);
// The BIOS printer service, byte by byte; a count of 0 or less sends nothing.
void FastPrint(const uint8_t* DataBlock, int16_t NumBytes);
// The printer stream (PRN): formatted output, every byte as it stands; a %c
// always gives exactly one byte, also for 0.
int PrnPrintf(const char* format, ...);
// The indent before a pass: Spaces pica spaces by the printer stream (none
// for 0 or less), on either head.
void SendIndent(int16_t Spaces);
// Whole commands by the printer service, each marked as ended once sent
// (the printer is never left inside one): the bytes of one command, ESC J
// Steps (the paper by Steps of the head's feed unit), and CR.
void SendCommand(const uint8_t* Bytes, int16_t NumBytes);
void SendFeed(uint8_t Steps);
void SendCR();

// ---- glyph store and font file ----
// PFont[g][p][c]: glyph g, pass p, column c; bit 15 is the top dot.
extern uint16_t PFont[256][2][24];
// The DOS-style path of the font file that LoadFont last built; a path
// that would not fit is refused as a font that cannot be found.
extern char FontFileName[80];
// The files of the font LoadFont last read, as Linux paths: the .prf, and
// its 24-pin companion beside it (which need not be there; read only for
// the 24-pin head). Empty when there were none. A job prints over neither.
extern char FontFilePath[4096];
extern char CompanionFilePath[4096];
// The font's files as a program found them itself (the print server's
// filter takes them from its font directories only, by their real paths):
// while NamedFontFile is set, LoadFont opens that .prf and, for the 24-pin
// head, NamedCompanionFile (empty: the font has none), each only when it
// is a regular file and without waiting on it, and looks nowhere else.
// Empty: FontDir, then the bundled fonts. Reset by ResetPrintState.
extern char NamedFontFile[4096];
extern char NamedCompanionFile[4096];
// Loads the font of the settings into PFont: 1, or 0 after telling the
// front end (FontMissing).
// With the 24-pin head it also fills PFont24 from the font's companion file.
int LoadFont();
// The directories of the fonts that come with KOPRAX, looked in after the
// font directory, in the order of place (0 to BundledFontPlaces - 1):
// beside the program, under the prefix it was installed under (from bin/
// and from the print server's lib/cups/filter), and the one it was built
// for. Writes the Linux path (not resolved) and returns 1, or 0 when it
// cannot be told or does not fit n bytes.
enum { BundledFontPlaces = 4 };
int BundledFontDir(int place, char* out, size_t n);

// ---- print head ----
// The printer's head: 9 (ESC Z, paper in 1/216 inch) or 24 (ESC * 40, paper
// in 1/180 inch); 0 when the choice given named neither, and nothing prints.
enum { Head9 = 9, Head24 = 24 };
extern int16_t PrintHead;
// Sets PrintHead from the choice's text: "9" or "24"; null or empty is 9.
// Returns 1 when the text named a head. Any program may call it.
int ChoosePrintHead(const char* name);

// ---- 24-pin glyph store and its companion font file ----
// PFont24[g][c][b]: glyph g, column c (1/360 inch apart), byte b: bytes 0-2
// the upper band's 24 dots, 3-5 the lower band's, each byte 8 rows of
// 1/180 inch with bit 7 the top one. Pica prints 36 columns, elite 30.
enum { Columns24 = 36, Rows24 = 48, ColumnBytes24 = Rows24 / 8 };
extern uint8_t PFont24[256][Columns24][ColumnBytes24];
// The companion file beside FONT.prf: FONT.p24, a header of 16 bytes
// ("KOPRAX", 24, format 1, columns 36, rows 48, then zeros) and 256 glyph
// records of 36 x 6 bytes in the order of PFont24.
enum {
    CompanionHeaderBytes = 16,
    CompanionBytes = CompanionHeaderBytes + 256 * Columns24 * ColumnBytes24
};
extern const char CompanionExtension[5];  // ".p24"
extern const uint8_t CompanionHeader[CompanionHeaderBytes];
// What the last 24-pin load found of the companion: CompanionFound, or,
// when it drew PFont24 from the .prf, CompanionAbsent (no such file) or
// CompanionDamaged (a file there that is no companion or cannot be read);
// the job says so once.
enum { CompanionFound = 0, CompanionAbsent = 1, CompanionDamaged = 2 };
extern int16_t CompanionMissing;
// 1/360-inch columns of a character on the 24-pin head for one of 1/240
// inch columns (Pitch.Value): one and a half times as many, at most 36.
uint8_t CharColumns24(uint8_t columns9);
// PFont24 drawn from the 9-pin glyphs of PFont: every 24-pin dot whose
// centre lies within most of a 9-pin dot's reach, then thinned so that, as
// ESC * 40 needs, no pin fires in two neighbouring columns, within a glyph
// or from one glyph to the next at either pitch.
void ResampleFont24();
// Reads a companion file into PFont24: 1, or 0 when it is not one (wrong
// size or header); the store is then unchanged.
int ReadCompanion(FILE* f);

// ---- translation: VISCII byte to glyph number ----
extern const uint8_t Translate[256];

// ---- line renderer and vertical motion ----
extern int16_t CurrentVerticalPos;  // VMI units below the top of the sheet
// The 24-pin head's paper: PaperTravelVMI the paper that the 9-pin head
// would have moved since the job began, PaperSent180 what the 24-pin head
// has moved. Every feed goes to the rounded 5/6 of the first, so the two
// never drift apart by more than 1/360 inch.
extern int64_t PaperTravelVMI;
extern int64_t PaperSent180;
void StartPaperTravel();
// The 24-pin form of PrintLineOK and SkipVertical, which call them.
int16_t PrintLine24(const uint8_t* LineString, int16_t LineLength, int16_t Indent);
void SkipVertical24(int16_t SkipVMI);
int16_t PrintLineOK(const uint8_t* LineString, int16_t LineLength, int16_t Indent);
void SkipVertical(int16_t SkipVMI);
// Between passes: 1 when the job ends here (a printer that failed, a stop
// the front end confirmed; the head is then sent back to the left).
int16_t PrintStopped();

// ---- print job ----
extern FILE* TextFile;
// Prints FileName with the settings, telling and asking the installed
// front end (print/front_end.h) on the way.
void PrintText();
// The page number (as wide as it needs) below the bottom margin when there
// is room for it, then the end of the sheet. 0 when the user abandoned.
int16_t PrintPageNumOK(int64_t PageNum);
int OpenTextFile();
// A problem that ends or stops a job, told once, by the front end's
// Problem. msg begins with a space; it may name a device path.
void ShowJobProblem(const char* msg);
// 1 when the last print job went to the end of its file or its ending page;
// the exit status of auto-print mode.
extern int16_t PrintCompleted;
// The number of the last page of the text, as the last print job found it
// at the end of its file: the last one with something on it, or the first;
// empty lines and form feeds after the last printed line make no page. 0
// when the job ended before the end of the file (ending page, abandoned,
// not started).
extern int64_t FileEndPage;

// ---- the text file through the decoder (print/textfile.cpp) ----
// The decoder of the text file being read, by print job or conversion.
extern TextDecoder FileDecoder;
// 1 when the code (and, Printing, the paper width) the platform asks for
// can be used; else one message naming the setting, and 0.
int TextSettingsUsable(int Printing);
// Sets FileDecoder up for the open TextFile, its code decided from its
// start where the file allows that: the first TextLookBytes at most, and
// what of them can be read in a moment, ended early by a terminating signal
// (Terminating() then tells) or a key. 1, or 0 for a code iconv does not know.
enum { TextLookBytes = 4 << 20 };
int StartFileDecoder(VisciiSink Sink, void* Context);
// The print width in dots (1/240 inch): lines wider than it run off the paper.
int PrintWidthDots();
// The characters of the pitch that fit the print width after the left
// offset; 0 or less when the offset leaves no room for one.
int GlyphsAfterOffset();
// The same within a narrower width, in dots (a sheet narrower than the line).
int GlyphsAfterOffsetIn(long WidthDots);
// 1 when lines are wrapped at the print width, for a file read as DecodedAs.
int WrapsLines(int DecodedAs);
// Tells the front end (Notes), once, how many characters had no VISCII
// form (shown as '?', Verb "printed" or "written") and how many lines ran
// past the width.
void ReportTextNotes(uint64_t Lost, long Overwide, const char* Verb);

// Glyph store, paper position and job state back to their initial values.
void ResetPrintState();
