// The menu: screen and line painters, command loop, prompt area and key
// input, the editors of every setting, and the About screen.
#pragma once

#include <cstdint>

// ---- menu screen ----
enum { NormalAttr = 31, HiLiteAttr = 113 };
// The menu items, painted on row item + 7.
enum MenuItem : int16_t {
    ItemFileName = -3,
    ItemFontName,
    ItemFontDir,
    ItemPitch,
    ItemLeftOffset,
    ItemLineSpacing,
    ItemStartingPage,
    ItemEndingPage,
    ItemFirstPage,
    ItemTopMargin,
    ItemBottomMargin,
    ItemPaging,
    ItemPageNumColumn,
    ItemPaperSize,
    ItemTabWidth,
    ItemPausing,
    ItemAbout,
    ItemConvert,
    ItemPrint,
    ItemQuit,
    FirstItem = ItemFileName,
    LastItem = ItemQuit,
};
extern int16_t Index;  // current menu item, FirstItem to LastItem

void NormalBackground();
void ReverseBackground();

// The painters: each draws its item's menu line with the current value.
void PaintFileName();
void PaintFontName();
void PaintFontDirectory();
// The text file's or the font's line with a failure note after the value,
// and a beep; the note starts with its own blank.
void NoteFileName(const char* Note);
void NoteFontName(const char* Note);
void PaintPitch();
void PaintLeftOffset();
void PaintLineSpacing();
void PaintStartingPage();
void PaintEndingPage();
void PaintStartPageNum();
void PaintTopMargin();
void PaintBottomMargin();
void PaintPageNumCondition();
void PaintPageNumOffset();
void PaintPaperSize();
void PaintTabWidth();
void PaintPauseCondition();
void PaintAbout();
void PaintConvert();
void PaintPrint();
void PaintQuit();

void NormalMenu(int16_t Item);
void HiLiteSelection(int16_t Item);
// Every command starts by moving the highlight to its own line.
void MoveHighlightTo(int16_t Item);
void WriteMessages();
// Another text file: its page range starts over (the three lines repainted
// in menu mode).
void ResetFileParams();

// ---- command loop ----
void ServiceCommands();

// ---- prompt area and keyboard input ----
// The longest text field the menu edits, terminator included.
enum { OldFieldSize = 80 };
// Shown where a name is cut to fit its row: at the end of a menu line's
// value, at the start of a typed name wider than the prompt row.
constexpr char CutMark[] = "...";
void ErasePrompt();
void EraseLastChar();
void AbsorbChar(uint8_t Ch);
void ReadNumber(int16_t& Number, int16_t NumDigits);
int16_t ReadString(char* String, int16_t NumChars);

// ---- choice-list editors ----
void SelectFontName();
void DisplayFontSelection();
void MoveFontBox(char Dir);
int16_t EnterFontName(char* FontName);
void SetPitch();
void SetLineSpacing();
void MoveLSBox(char Dir);
void SetPaperSize();
void MoveSizeBox(char Dir);
void EnterPaperLength(int16_t& NewLengthVMI, int16_t OldIndex, int16_t& CurrentIndex);

// ---- shared by the editors ----
// The help lines of the arrow editors, and the two prompt rows they start
// with: help on row 25, the label on row 24.
extern const char* const LRHelp;
extern const char* const UDHelp;
void ShowHelpAndLabel(const char* help, const char* label);
enum ArrowAxis { ArrowsLeftRight, ArrowsUpDown };
// Arrow keys on value until Enter (returns 1) or Esc (returns 0, value as
// the keys left it). Show writes the live figures before every key; every
// key the axis has no use for beeps.
int ArrowLoop(int16_t& value, int16_t min, int16_t max, ArrowAxis axis,
              void (*Show)(int16_t value));

// ---- value editors ----
void SetLeftOffset();
void SetStartingPage();
void SetEndingPage();
void SetFirstPage();
void SetTopMargin();
void SetBottomMargin();
void SetPaging();
void SetPageNumColumn();
void SetTabWidth();
void SetPausing();
void EnterFileName();
void EnterFontDirectory();

// ---- About screen ----
void ExplainKOPRAX();

// ---- the front end of the print job and Convert ----
// The menu's answers to the engine (print/front_end.h), installed for the
// whole run unless auto-print installs its own.
struct JobFrontEnd;
extern const JobFrontEnd MenuFrontEnd;
// The prompts of a job that auto-print's line console shares: the key
// that starts printing (0 for Esc), the pause for the next sheet (0 for Esc
// alone: abandon), a stop between passes (1 for Esc alone: abandon), and
// the prompt line while a job prints.
int AskToStartPrinting();
int PauseForNextSheet();
int AskStopOrGoOn();
extern const char* const PrintingNote;

// Menu state back to its initial value (tests).
void ResetMenuState();
