// What the three parts of the terminal backend share: drawing
// (term_draw.cpp), keys (term_keys.cpp) and the run's lifecycle
// (term_life.cpp). Nothing outside platform/linux/ includes this.
#pragma once

#include <csignal>
#include <string>

#include "platform/screen_diff.h"

// Standard input and output are terminals; the terminal shows UTF-8.
extern bool TtyIn, TtyOut, Utf8;
// The full-screen menu is on the terminal (else the line console).
extern bool MenuScreen;
extern bool Started;

// Set by the signal handlers, served between key reads.
extern volatile sig_atomic_t ResizePending, SuspendPending, ContinuePending;

// ---- drawing ----
// The terminal's control strings, from terminfo or ANSI defaults.
struct TermCaps : DrawCaps {
    std::string smcup, rmcup, el, clear;
    bool bce = false;
};
extern TermCaps C;
// One frame, written with one write by FlushOut.
extern std::string Out;
// Column of the line console, for fresh lines.
extern int LineCol;
// A control string into the frame, padded as the terminal wants.
inline void Emit(const std::string& cap) { AppendCap(C, cap, Out); }

void LoadCaps();
// Why this terminal cannot show the menu (after LoadCaps), in a few words
// naming TERM; null when it can.
const char* ScreenTrouble();
void FlushOut();
// The terminal's size is asked again, and the whole screen sent next time.
void ForgetTerminal();
void PresentScreen();
// The menu's screen does not fit the terminal: the message asking for a
// larger window is what it shows.
bool TerminalTooSmall();

// ---- lifecycle ----
// Suspends or redraws as the signal flags ask.
void ServiceSignals();

// Writes all of p to fd; a write a signal interrupted is tried again, one
// that fails gives up (files.cpp).
void WriteAll(int fd, const char* p, size_t n);
