// Paper sizes for the preview: names, lengths in 1/216 inch, widths, and
// the paper chosen in KOPRAX.PAR.
#pragma once

struct PaperChoice {
    int lengthVMI;
    double widthInches;
};

// "letter", "a4", "legal", "exec" (any case), or a length in 1/216 inch
// (8.5 inches wide). False for anything else.
bool PaperFromName(const char* text, PaperChoice* paper);

// The paper of a KOPRAX.PAR text: its paper index (field 12) and, for
// index 4, its custom length (field 15). Returns 1 when the text chose a
// paper, 0 when it names none (Letter, as KOPRAX itself then uses), -1
// when the custom length cannot be shown (then *paper is Letter too).
int PaperFromParams(const char* text, unsigned long len, PaperChoice* paper);

// The same for the file KOPRAX.PAR at path: 0 as well when it cannot be read.
int PaperFromParamFile(const char* path, PaperChoice* paper);
