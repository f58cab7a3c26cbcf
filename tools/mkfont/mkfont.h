// The font maker: outline font in, 24,576-byte .prf glyph store out, and
// beside it the 24-pin companion drawn from the same outlines.
#pragma once

#include <cstdint>
#include <map>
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

// ---- glyph geometry of the 24-pin companion ----
// 36 columns 1/360 inch apart (elite prints 30), 48 pins of one pass 1/180
// inch apart; the rows of PFont24.
const int Columns24Max = 36;
const int Pins24 = 48;
struct Glyph24 {
    uint8_t Byte[Columns24Max][Pins24 / 8];  // 8 pins a byte, bit 7 the top one
};

// ---- the dot grid of a print head, as the drawing of dots sees it ----
// Positions are in cells of the fine raster below (1/720 inch across,
// 1/648 inch down), relative to row 0 and column 0 of the glyph.
struct DotGrid {
    int Passes;           // dot patterns per glyph: 2 on 9 pins, 1 on 24
    int Pins;             // dots of one column in one pass
    int Columns;          // columns the glyph record holds
    double ColumnStep;    // from one column to the next
    double PinStep;       // from one pin to the next
    double PassStep;      // how far pass 1 lies below pass 0
    double DotRx, DotRy;  // radii of the printed dot
    float MissCost;       // how much more a cell of ink left white costs than a cell of paper inked
};
// Neither head fires a pin in two neighbouring columns of one pass at
// these densities.
extern const DotGrid Grid9;   // ESC Z: 240 x 72 dpi, two passes 1/216 inch apart
extern const DotGrid Grid24;  // ESC * 40: 360 x 180 dpi, dots about 0.2 mm
const int MaxPasses = 2;
const int MaxPins = 48;
const int MaxColumns = 36;
// Which dots of a glyph fire: On[p][k][c], pass p, pin k, column c.
struct GlyphDots {
    bool On[MaxPasses][MaxPins][MaxColumns];
};

// ---- VISCII letters ----
// Unicode of the character that VISCII byte v stands for, 0 for the bytes
// that carry no picture (control codes, the space, DEL). The program's own
// table (print/viscii_unicode.cpp), filled in before main.
extern const uint32_t (&VisciiUnicode)[256];
// 1 when byte v needs a picture in the font.
int VisciiHasPicture(int v);
// The letter without its Vietnamese marks (ấ: a, Ư: U), the dotless i
// for i; 0 for a character that has none (đ's bar is part of the letter).
uint32_t BaseLetter(uint32_t ch);
// The letter with only its circumflex or breve for a letter that has one
// (ấ, ậ: â; ẳ: ă; â itself), 0 for any other.
uint32_t HatLetter(uint32_t ch);

// ---- hints: a font's own adjustments of single letters with marks ----
// Distances in fine cells: a third of a 9-pin column across, a third of a
// row down. The tone is the mark above that is not a circumflex or breve.
// A sign or digit (no letter) takes only Up and Apart: a thin bar of a
// hyphen that falls between two rows of dots prints as a wavy pair of rows,
// moved onto one it prints straight; two strokes closer than a dot print as
// one.
struct LetterHint {
    int ToneRight = 0, ToneUp = 0;  // the tone moved
    int ToneSize = 100;             // the tone drawn larger or smaller, percent
    int HatRight = 0, HatUp = 0;    // the circumflex or breve moved
    int DotRight = 0, DotUp = 0;    // the dot below moved
    int DotSize = 100;              // the dot below drawn larger or smaller, percent
    int Horn = 0;   // 1: the horn as the outline has it, 2: drawn larger; 0: whichever reads better
    int Lower = 0;  // the base this much shorter above its baseline, its marks as much lower
    int Dots = 0;   // dots each mark above keeps of its own on 9 pins (0: as for any letter)
    int Up = 0;     // a sign or digit: the whole of it drawn this much higher
    int Apart = 0;  // a sign or digit: its parts left and right this much further out
};
// The hints of this run, by letter; owned by hints.cpp, empty at start.
extern std::map<uint32_t, LetterHint> Hints;
void ResetHints();
// A hints text: one letter a line (or a sign), then settings name=number
// (tone-right=3 tone-up=-2 ...); # starts a comment. Returns 1, or 0 with
// the line at fault in error.
int ParseHints(const std::string& text, std::map<uint32_t, LetterHint>& hints, std::string& error);
int ReadHintsFile(const std::string& path, std::map<uint32_t, LetterHint>& hints,
                  std::string& error);

// ---- settings of one run ----
struct MkfontOptions {
    std::string Input;        // outline font file
    std::string Output;       // .prf file to write
    double SizePt = 0;        // em height in points; 0: 12 pt, smaller if the letters need it
    double WidthPct = 100;    // horizontal scale, percent of the em height
    double Baseline = -1;     // baseline row 0-46 from the top; < 0: centred on the letters
    int Weight = 0;           // strokes thickened by Weight/720 inch on each side
    int Weight24 = -1;        // the same for the 24-pin companion; < 0: as Weight
    int AdjacentDots = 0;     // 1: every dot as rendered, for printers that fire neighbours
    int CapitalsAsDrawn = 0;  // 1: capitals with marks as tall as the outline has them
    std::string HintsPath;    // the font's hints file; empty: none
};

// The layout that a run worked out from the options and the font.
struct MkfontLayout {
    double EmRows;          // em height in rows (1/216 inch)
    double EmColumns;       // em width in columns (1/240 inch), width scale applied
    double Baseline;        // baseline row
    double CellCentre;      // column on which each glyph is centred
    double HalfWidth;       // ink may reach this far either side of the centre
    int LastColumn;         // highest column that may hold a dot
    int LastColumn24;       // the same in the 24-pin companion's columns
    int LowerCapitalMarks;  // 1: capitals with marks shorter, their marks lower
};

// ---- fine raster of one glyph ----
// Three cells per 9-pin dot column and three per row, starting 3 columns
// left of column 0 and 3 rows above row 0: the ink each dot covers is read
// from it. It reaches down far enough for the 48 rows of 1/180 inch of the
// 24-pin grid (58 rows of 1/216 inch).
const int FineMargin = 3;
const int FineWidth = (GlyphColumns + 2 * FineMargin) * 3;
const int FineHeight = (58 + 2 * FineMargin + 1) * 3;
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
// 1 when the open font has character ch.
int HasCharacter(uint32_t ch);
// Draws character ch of the open font into raster as the layout places it.
// Returns 1 when some ink fell outside the rows or columns a glyph can hold.
int DrawCharacter(uint32_t ch, const MkfontLayout& layout, int weight, FineRaster& raster);

// Dots for one glyph of a grid from its raster, in columns 0 to
// lastColumn, chosen so that the printed ink covers the outline's best.
// Unless adjacentDots is set, no pin fires in two neighbouring columns of
// one pass.
void PlaceGridDots(const FineRaster& raster, const DotGrid& grid, int adjacentDots, int lastColumn,
                   GlyphDots& dots);
// Where the dot of pass p, pin k, column c lies on the fine raster, and the
// mean ink of raster over the area it covers.
void GridDotCentre(const DotGrid& grid, int p, int k, int c, int& x, int& y);
float GridDotInk(const FineRaster& raster, const DotGrid& grid, int p, int k, int c);
// The ink a head lays down for a glyph's dots, on the fine raster.
void PaintGridDots(const DotGrid& grid, const GlyphDots& dots, FineRaster& raster);
// The 9-pin grid's dots as .prf column words and back, and the 24-pin
// grid's as companion bytes.
void DotsToGlyph(const GlyphDots& dots, GlyphBits& glyph);
void GlyphToDots(const GlyphBits& glyph, GlyphDots& dots);
void DotsToGlyph24(const GlyphDots& dots, Glyph24& glyph);
// The same for the 9-pin grid in its own words.
void PlaceDots(const FineRaster& raster, int adjacentDots, int lastColumn, GlyphBits& glyph);
void PaintDots(const GlyphBits& glyph, FineRaster& raster);

// Vietnamese letters with marks, and i and j, whose dot a reader must
// not take for a tone, are drawn for legibility. SplitLetter finds the
// base, the marks and the horn of ch (0 when ch has no marks);
// PlaceLetter then places that letter on a grid with at least the dots
// each mark needs of its own, choosing among the candidates (the horn as
// drawn or larger, a small mark as it falls or gathered into a round dot
// of two) by how much like its own outline and how unlike every
// other vowel a reader would find it, and whether the horn stands out.
// The first grid a letter is placed on makes the choice, the others follow
// it, so that both heads print the same letter; splitting the same letter
// again (at another weight, for the other head) with again set keeps it.
int SplitLetter(uint32_t ch, const MkfontLayout& layout, int weight, int again = 0);
void PlaceLetter(const DotGrid& grid, int adjacentDots, int lastColumn, GlyphDots& dots);
// The marks above of the letter split last, and how many of them its hints
// take for the circumflex or breve (the rest are tones).
void SplitMarks(int& above, int& hats);

// The whole store: glyph Translate[v] for each VISCII byte with a picture,
// for both heads from the same drawing of each character. warnings
// collects the characters whose ink was cut off.
void BuildStore(const MkfontOptions& options, const MkfontLayout& layout, GlyphBits store[256],
                Glyph24 store24[256], std::string& warnings);
// The companion's name for a .prf name: its extension replaced (or added).
std::string CompanionPath(const std::string& prfPath);
// Writes the store as a .prf file and the 24-pin store as its companion,
// each through a temporary file and a rename; both or neither.
int WriteFontFiles(const std::string& path, const GlyphBits store[256], const Glyph24 store24[256],
                   std::string& error);

// One whole run; the exit status of the program (0 on success).
int RunMkfont(const MkfontOptions& options, std::string& message);

// ---- the output's name ----
// A warning when the menu would not find the output by its name (a name of
// more than 8 characters before .prf, or no .prf ending), naming the file
// it looks for; empty when the name is fine.
std::string FontNameWarning(const std::string& output);
