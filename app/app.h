// Program entry: start-up, the two run modes and the way out.
#pragma once

#include "platform/platform.h"

extern text_info screen_info;   // the screen as found at start

void Initialize(int argc, char** argv);
void ResetFileParams();
// The whole run, as main performs it; returns the exit status.
int RunKoprax(int argc, char** argv);
