// The line console's texts as bytes for standard output: fresh lines,
// beeps, and every byte of a name shown as a character, never as a control.
#pragma once

#include <cstddef>
#include <string>

#include "platform/screen_diff.h"

// Where the stream goes. A terminal takes its bell and starts a fresh line
// with CR and clear-to-end; a pipe or file gets no bell and a line feed.
struct LineTarget {
    std::string beep;      // written for a BEL (empty: nothing)
    std::string fresh;     // written for a fresh line when not at column 1
    const DrawCaps* caps;  // how a byte that is no printable ASCII is shown
};

// Appends the bytes of in[0..n) (LineOut's format) for target to out; col
// is the output column, kept across calls for the fresh-line rule.
void DecodeLineStream(const char* in, size_t n, const LineTarget& target, int& col,
                      std::string& out);
