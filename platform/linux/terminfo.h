// A thin layer over ncurses' terminfo, kept apart because curses.h claims
// names (getch, beep) that the console interface uses for its own.
#pragma once

#include <string>

// Loads the entry of $TERM for standard output; false when there is none.
bool TermInfoSetup();
// A string capability, or fallback when the entry has none.
std::string TermString(const char* name, const char* fallback);
int TermNumber(const char* name);  // -1 when absent
bool TermFlag(const char* name);
// A parameterised capability with one or two numbers.
std::string TermParam(const std::string& cap, int a, int b);
// A capability as it goes to the terminal: its padding ("$<5>") turned
// into what the terminfo library sends for it, never written as text.
std::string TermPadded(const std::string& cap);
