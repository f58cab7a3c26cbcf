// The font maker: outline font in, 24,576-byte .prf glyph store out.
#pragma once

#include <cstdint>
#include <string>

// ---- glyph geometry of the .prf store ----
// 24 dot columns 1/240 inch apart; 16 pins per pass, 3 rows of 1/216 inch
// apart; pass 1 one row below pass 0. Pin k of pass p is row 3k + p.
const int GlyphColumns = 24;
const int GlyphRows = 47;
const int GlyphPins = 16;

// One glyph as its two passes of 24 column words (bit 15 = pin 0, the top).
struct GlyphBits {
    uint16_t Word[2][GlyphColumns];
};

// ---- VISCII letters ----
// Unicode of the character that VISCII byte v stands for, 0 for the bytes
// that carry no picture (control codes, the space, DEL).
extern const uint32_t VisciiUnicode[256];
// 1 when byte v needs a picture in the font.
int VisciiHasPicture(int v);

// ---- settings of one run ----
struct MkfontOptions {
    std::string Input;      // outline font file
    std::string Output;     // .prf file to write
    double SizePt = 0;      // em height in points; 0: 12 pt, smaller if the letters need it
    double WidthPct = 100;  // horizontal scale, percent of the em height
    double Baseline = -1;   // baseline row 0-46 from the top; < 0: centred on the letters
    int Weight = 0;         // strokes thickened by Weight/720 inch on each side
    int AdjacentDots = 0;   // 1: every dot as rendered, for printers that fire neighbours
};

// The layout that a run worked out from the options and the font.
struct MkfontLayout {
    double EmRows;       // em height in rows (1/216 inch)
    double EmColumns;    // em width in columns (1/240 inch), width scale applied
    double Baseline;     // baseline row
    double CellCentre;   // column on which each glyph is centred
    double HalfWidth;    // ink may reach this far either side of the centre
    int LastColumn;      // highest column that may hold a dot
};

// ---- fine raster of one glyph ----
// Three cells per dot column and three per row, starting 3 columns left of
// column 0 and 3 rows above row 0: the ink each dot covers is read from it.
const int FineMargin = 3;
const int FineWidth = (GlyphColumns + 2 * FineMargin) * 3;
const int FineHeight = (GlyphRows + 2 * FineMargin) * 3;
struct FineRaster {
    float Ink[FineHeight][FineWidth];  // 0 (paper) to 1 (ink)
};

// ---- the steps ----
// Opens the font and checks that it is a scalable font with every needed
// character. Returns 1, or 0 with the reason in error.
int OpenSourceFont(const std::string& path, std::string& error);
void CloseSourceFont();
// Size, baseline and cell from the options and the open font.
MkfontLayout PlanLayout(const MkfontOptions& options);
// Draws character ch of the open font into raster as the layout places it.
// Returns 1 when some ink fell outside the rows or columns a glyph can hold.
int DrawCharacter(uint32_t ch, const MkfontLayout& layout, int weight, FineRaster& raster);

// Dots for one glyph from its raster, in columns 0 to lastColumn, chosen
// so that the printed ink covers the outline's best. Unless adjacentDots
// is set, no pin fires in two neighbouring columns of one pass.
void PlaceDots(const FineRaster& raster, int adjacentDots, int lastColumn, GlyphBits& glyph);
// The ink the printer lays down for a glyph, on the fine raster.
void PaintDots(const GlyphBits& glyph, FineRaster& raster);

// The whole store: glyph Translate[v] for each VISCII byte with a picture.
// warnings collects the characters whose ink was cut off.
void BuildStore(const MkfontOptions& options, const MkfontLayout& layout,
                GlyphBits store[256], std::string& warnings);
// Writes the store as a .prf file through a temporary file and a rename.
int WritePrfFile(const std::string& path, const GlyphBits store[256], std::string& error);

// One whole run; the exit status of the program (0 on success).
int RunMkfont(const MkfontOptions& options, std::string& message);

// ---- the output's name ----
// A warning when the menu would not find the output by its name (a name of
// more than 8 characters before .prf, or no .prf ending), naming the file
// it looks for; empty when the name is fine.
std::string FontNameWarning(const std::string& output);
