// The print settings and choice tables with their initial values, and the
// quantities derived from them.
#include "settings/settings.h"

#include <cstring>

NameValue3 Fonts;
NameValue1 Pitch;
NameValue2 LineSpacing;
NameValue4 PaperSize;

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

static const NameValue3 InitialFonts = {
    0,
    {"zo-Courier", "zo-cHancery", "zo-Palatino", "Others"},
    {"ZO-Courier", "ZO-Chancery", "ZO-Palatino", ""},
    {20, 33, 47, 60},
};

static const NameValue1 InitialPitch = {
    1,
    {"Pica (10 characters/inch)", "Elite (12 characters/inch)"},
    {24, 20},
};

static const NameValue2 InitialLineSpacing = {
    0,
    {"4 mm (6 lines/inch)", "5 mm (5 lines/inch)", "6 mm (4 lines/inch)",
     "8 mm (3 lines/inch)", "10 mm (2.5 lines/inch)"},
    {36, 43, 51, 72, 85},
    {{0, 0}, {7, 0}, {15, 0}, {36, 0}, {49, 0}},
    {{24, 28}, {24, 54}, {25, 2}, {25, 28}, {25, 54}},
};

static const NameValue4 InitialPaperSize = {
    0,
    {"Letter (8.5 x 11\")", "A4 (210 x 297mm)", "leGal (8.5 x 14\")",
     "Exec (7.25 x 10.5\")", "Other"},
    {"Letter (8.5 x 11\")", "A4 (210 x 297mm)", "Legal (8.5 x 14\")",
     "Exec (7.25 x 10.5\")", "Nonstandard:"},
    {2376, 2525, 3024, 2268, 1},
    {{24, 24}, {24, 46}, {25, 24}, {25, 46}, {25, 69}},
};

void ResetSettings()
{
    Fonts = InitialFonts;
    Pitch = InitialPitch;
    LineSpacing = InitialLineSpacing;
    PaperSize = InitialPaperSize;
    LeftOffset = 10;
    StartingPage = 1;
    EndingPage = 9999;
    FirstPage = 1;
    TopMargin = 216;
    BottomMargin = 216;
    Paging = 0;
    Pausing = 0;
    PageNumColumn = 32;
    TabWidth = 5;
    strcpy(FileName, "none");
    strcpy(FontDir, ".");
    AutoPrint = 0;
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

int16_t MaxPageNumColumn()
{
    // The constant lies just below 71 * 24, so the limit is 70.
    return (int16_t)(1703.9999999981374 / Pitch.Value[0]);
}

double VMIToInches(int vmi) { return vmi / 216.0; }

double PicaToInches(int spaces) { return spaces * (double)Pitch.Value[0] / 240.0; }

double InchesToCm(double inches) { return inches * 2.54; }
