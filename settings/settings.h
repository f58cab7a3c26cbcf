// Print settings, their units and the four choice tables; the parameter file.
#pragma once

#include <cstddef>
#include <cstdint>

// The choice tables: each holds the current choice (Index) and what every
// choice means. Field sizes are those of the stored tables.
struct PitchChoices {  // Pitch: pica or elite
    int16_t Index;
    char DefString[2][30];
    uint8_t Value[2];  // dot columns per character cell
};

struct LineSpacingChoices {  // LineSpacing: lines per inch
    int16_t Index;
    char Value[5][25];
    int16_t VMI[5];  // line pitch, 1/216 inch
    uint8_t ExtraSpacing[5][2];
    int16_t Position[5][2];  // row, column in the prompt area
};

struct FontChoices {  // Fonts: the bundled fonts and one of the user's
    int16_t Index;
    char PromptString[4][15];
    char DefString[4][15];  // slot 3: the custom ("Others") font name
    int16_t Position[4];    // column on row 24
};

struct PaperSizeChoices {  // PaperSize: named lengths and a custom one
    int16_t Index;
    char PromptString[5][20];
    char DefString[5][20];
    int16_t LengthVMI[5];  // slot 4: the custom paper length
    int16_t Position[5][2];
};

extern FontChoices Fonts;
extern PitchChoices Pitch;
extern LineSpacingChoices LineSpacing;
extern PaperSizeChoices PaperSize;

extern int16_t LeftOffset;  // pica spaces
extern int16_t StartingPage;
extern int16_t EndingPage;  // LastPage means "last"
extern int16_t FirstPage;
extern int16_t TopMargin;     // VMI units
extern int16_t BottomMargin;  // VMI units
extern int16_t Paging;
extern int16_t Pausing;
extern int16_t PageNumColumn;  // pica spaces
extern int16_t TabWidth;
extern char FileName[80];
extern char FontDir[80];
extern int16_t AutoPrint;  // 1 in auto-print mode; never stored

// The ending page that means "last"; also the highest first page number
// (page numbers are typed with four digits).
enum { LastPage = 9999 };
// The highest page-number column, in pica spaces whatever the pitch: the
// stored constant 1703.9999999981374 lies just below 71 cells of 24 dot
// columns, so the limit is 70.
enum { PageNumColumnMax = 70 };

// ---- the stored fields: one row each, in KOPRAX.PAR order ----
// How a value read from the file is brought into the row's range.
enum FieldRule {
    RuleIndex,  // a table index: one outside Low..High takes Initial
    RuleClamp,  // a distance, width or number: clamped into Low..High
    RuleFlag,   // 1 is on; any other value is off (0)
    RulePage,   // a page of the range: any 16-bit value, then the range is
                // set right as a whole (StartingPage, EndingPage)
};
struct NumberField {
    const char* Name;
    int16_t* Value;
    int16_t Low, High;  // the range the program keeps the value in
    int16_t Initial;
    FieldRule Rule;
};
struct WordField {
    const char* Name;
    char* Value;
    size_t Room;  // bytes, the terminator included
    const char* Initial;
};
enum { NumberFieldCount = 15, WordFieldCount = 3 };
extern const NumberField NumberFields[NumberFieldCount];
extern const WordField WordFields[WordFieldCount];
// The row of a stored number (every caller names one of the globals above).
const NumberField& FieldOf(const int16_t& value);
// v brought into the row's Low..High.
int16_t ClampToField(const NumberField& field, long v);

// Puts every setting and table back to its initial value.
void ResetSettings();
// The page range of a new text file: from its first page to the last,
// numbered from 1.
void ResetPageRange();

// Paper length and line pitch of the current choices, in VMI units.
int16_t PaperLengthVMI();
int16_t LinePitchVMI();
// Text lines per page, 16-bit, truncating toward zero; may be 0 or negative.
int16_t TextLinesPerPage();
// Bottom margin a page number needs: line pitch + 72.
int16_t PageNumRoom();
// 1 when the bottom margin has that room: else no page number is printed.
int16_t PageNumbersFit();
// Largest page-number column: PageNumColumnMax whatever the pitch.
int16_t MaxPageNumColumn();

// Figures shown to the user.
double VMIToInches(int vmi);
double PicaToInches(int spaces);
double InchesToCm(double inches);

// ---- parameter file KOPRAX.PAR ----
extern const char* const ParamFileName;  // "KOPRAX.PAR"

// Parses the content of a parameter file into the settings, field by field,
// stopping at the first field that cannot be read.
void ParseParams(const char* text, size_t len);
// Formats the current settings as the one-line file content (NUL-terminated).
// Returns the length, or -1 when it does not fit into n bytes.
int FormatParams(char* out, size_t n);

// Reads KOPRAX.PAR from the current directory; a missing file is silent.
// One that exists but cannot be read, or is not a regular file, is not
// read: ParamFileTrouble says so, for the run modes to show.
void LoadEnvironment();
// Writes KOPRAX.PAR (new file, then rename); on failure the old file stays
// and "Problem:  Cannot save environment." goes to standard error. A file
// that could not be read at start is left as it is, with a message: the
// settings in it are not lost.
void SaveEnvironment();
// Why KOPRAX.PAR was not read at start; empty when it was, or is missing.
extern char ParamFileTrouble[120];
// 1 when KOPRAX.PAR exists but could not be read: kept at exit.
extern int16_t ParamFileKept;
