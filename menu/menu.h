// The menu: screen and line painters, command loop, prompt area and key
// input, the editors of every setting, and the About screen.
#pragma once

#include <cstdint>

// ---- menu screen ----
enum { NormalAttr = 31, HiLiteAttr = 113 };
extern int16_t Index;            // current menu item, -3 to 16

void NormalBackground();
void ReverseBackground();

void PrintFileName();
void PrintFontName();
void PrintFontDirectory();
void PrintPitch();
void PrintLeftOffset();
void PrintLineSpacing();
void PrintStartingPage();
void PrintEndingPage();
void PrintStartPageNum();
void PrintTopMargin();
void PrintBottomMargin();
void PrintPageNumCondition();
void PrintPageNumOffset();
void PrintPaperSize();
void PrintTabWidth();
void PrintPauseCondition();
void PrintAbout();
void PrintConvert();
void PrintPrint();
void PrintQuit();

void NormalMenu(int16_t Index);
void HiLiteSelection(int16_t Index);
void WriteMessages();

// ---- command loop ----
void ServiceCommands();

// ---- prompt area and keyboard input ----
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

// Menu state back to its initial value (tests).
void ResetMenuState();
