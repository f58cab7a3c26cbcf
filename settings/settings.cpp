// The print settings and choice tables with their initial values, and the
// quantities derived from them.
#include "settings/settings.h"

#include <cstring>

FontChoices Fonts;
PitchChoices Pitch;
LineSpacingChoices LineSpacing;
PaperSizeChoices PaperSize;

int16_t LeftOffset;
int16_t StartingPage;
int16_t EndingPage;
int16_t FirstPage;
int16_t TopMargin;
int16_t BottomMargin;
int16_t Paging;
int16_t Pausing;
int16_t PageNumColumn;
int16_t TabWidth;
char FileName[80];
char FontDir[80];
int16_t AutoPrint;

// The Index fields and the custom paper length are stored fields: their
// initial values are those of NumberFields, set by ResetSettings.
static const FontChoices InitialFonts = {
    0,
    {"zo-Courier", "zo-cHancery", "zo-Palatino", "Others"},
    {"ZO-Courier", "ZO-Chancery", "ZO-Palatino", ""},
    {20, 33, 47, 60},
};

static const PitchChoices InitialPitch = {
    0,
    {"Pica (10 characters/inch)", "Elite (12 characters/inch)"},
    {24, 20},
};

static const LineSpacingChoices InitialLineSpacing = {
    0,
    {"4 mm (6 lines/inch)", "5 mm (5 lines/inch)", "6 mm (4 lines/inch)", "8 mm (3 lines/inch)",
     "10 mm (2.5 lines/inch)"},
    {36, 43, 51, 72, 85},
    {{0, 0}, {7, 0}, {15, 0}, {36, 0}, {49, 0}},
    {{24, 28}, {24, 54}, {25, 2}, {25, 28}, {25, 54}},
};

static const PaperSizeChoices InitialPaperSize = {
    0,
    {"Letter (8.5 x 11\")", "A4 (210 x 297mm)", "leGal (8.5 x 14\")", "Exec (7.25 x 10.5\")",
     "Other"},
    {"Letter (8.5 x 11\")", "A4 (210 x 297mm)", "Legal (8.5 x 14\")", "Exec (7.25 x 10.5\")",
     "Nonstandard:"},
    {2376, 2525, 3024, 2268, 0},
    {{24, 24}, {24, 46}, {25, 24}, {25, 46}, {25, 69}},
};

// Every stored field with its limits and initial value; the file reader,
// the editors and the checks of the fuzzers all take their ranges from here.
// A margin's editor keeps it within the paper left by the other margin; a
// page range may be shifted past LastPage by a first-page change.
const NumberField NumberFields[NumberFieldCount] = {
    {"Fonts.Index", &Fonts.Index, 0, 3, 0, RuleIndex},
    {"Pitch.Index", &Pitch.Index, 0, 1, 1, RuleIndex},
    {"LeftOffset", &LeftOffset, 0, 95, 10, RuleClamp},
    {"LineSpacing.Index", &LineSpacing.Index, 0, 4, 0, RuleIndex},
    {"StartingPage", &StartingPage, 1, INT16_MAX, 1, RulePage},
    {"EndingPage", &EndingPage, 1, INT16_MAX, LastPage, RulePage},
    {"FirstPage", &FirstPage, 1, LastPage, 1, RuleClamp},
    {"TopMargin", &TopMargin, 0, 3024, 216, RuleClamp},
    {"BottomMargin", &BottomMargin, 0, 3024, 216, RuleClamp},
    {"Paging", &Paging, 0, 1, 0, RuleFlag},
    {"PageNumColumn", &PageNumColumn, 0, PageNumColumnMax, 32, RuleClamp},
    {"PaperSize.Index", &PaperSize.Index, 0, 4, 0, RuleIndex},
    {"TabWidth", &TabWidth, 0, 75, 5, RuleClamp},
    {"Pausing", &Pausing, 0, 1, 0, RuleFlag},
    {"CustomPaperLength", &PaperSize.LengthVMI[4], 1, 3024, 1, RuleClamp},
};

const WordField WordFields[WordFieldCount] = {
    {"FileName", FileName, sizeof FileName, "none"},
    {"FontDir", FontDir, sizeof FontDir, "."},
    {"CustomFontName", Fonts.DefString[3], sizeof Fonts.DefString[3], ""},
};

const NumberField& FieldOf(const int16_t& value)
{
    for (const NumberField& f : NumberFields)
        if (f.Value == &value)
            return f;
    // Only the stored globals are ever asked for; the first row keeps a
    // wrong call harmless.
    return NumberFields[0];
}

int16_t ClampToField(const NumberField& field, long v)
{
    return (int16_t)(v < field.Low ? field.Low : v > field.High ? field.High : v);
}

void ResetSettings()
{
    Fonts = InitialFonts;
    Pitch = InitialPitch;
    LineSpacing = InitialLineSpacing;
    PaperSize = InitialPaperSize;
    for (const NumberField& f : NumberFields)
        *f.Value = f.Initial;
    for (const WordField& w : WordFields)
        strcpy(w.Value, w.Initial);
    AutoPrint = 0;
    ParamFileTrouble[0] = '\0';
    ParamFileKept = 0;
}

void ResetPageRange()
{
    StartingPage = FieldOf(StartingPage).Initial;
    EndingPage = FieldOf(EndingPage).Initial;
    FirstPage = FieldOf(FirstPage).Initial;
}

// The globals start at their initial values before main runs.
static const struct InitSettings {
    InitSettings() { ResetSettings(); }
} InitSettingsOnce;

int16_t PaperLengthVMI() { return PaperSize.LengthVMI[PaperSize.Index]; }

int16_t LinePitchVMI() { return LineSpacing.VMI[LineSpacing.Index]; }

int16_t TextLinesPerPage()
{
    // 16-bit arithmetic as the stored settings are 16-bit; C++ division
    // truncates toward zero, so a shortfall under one pitch gives 0.
    int16_t room = (int16_t)(PaperLengthVMI() - (int16_t)(TopMargin + BottomMargin));
    return (int16_t)(room / LinePitchVMI());
}

int16_t PageNumRoom() { return (int16_t)(LinePitchVMI() + 72); }

int16_t PageNumbersFit() { return BottomMargin >= PageNumRoom() ? 1 : 0; }

int16_t MaxPageNumColumn() { return PageNumColumnMax; }

double VMIToInches(int vmi) { return vmi / 216.0; }

double PicaToInches(int spaces) { return spaces * (double)Pitch.Value[0] / 240.0; }

double InchesToCm(double inches) { return inches * 2.54; }
