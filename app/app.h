// Program entry: start-up, the two run modes and the way out.
#pragma once

#include "platform/platform.h"

extern text_info screen_info;  // the screen as found at start

void Initialize(int argc, char** argv);
// Every global of the engine (settings, platform layer, print job) back to
// its initial value, with the quiet front end: where the print server
// filter's run starts (app/state.cpp).
void ResetEngineState();
// Every global of the program back to its initial value, as a run starts,
// with the menu's front end (tests and fuzzers begin each case here).
void ResetProgramState();

// Auto-print mode's front end of the print job (app/auto_print.cpp), and
// the mode itself: AutoPrint set and that front end installed.
struct JobFrontEnd;
extern const JobFrontEnd AutoPrintFrontEnd;
void StartAutoPrintMode();
// Auto-print's words on standard error: a problem that ends the run (with
// the bell on the screen), and a note. Msg begins with a space.
void TellAutoPrintError(const char* Msg);
void TellAutoPrintNote(const char* Msg);
// The whole run, as main performs it; returns the exit status.
int RunKoprax(int argc, char** argv);

// -h/--help and -V/--version are the only options; "--" ends the options,
// so the next word is a file name even when it begins with "-". Every other
// word is a file name. first_word: where the file name stands in argv.
enum class CommandLineAction { Run, Help, Version };
CommandLineAction ParseCommandLine(int argc, char** argv, int* first_word);
