// Conversion of the current text file to the ZOVA 1.x format.
#pragma once

#include <cstddef>
#include <cstdint>

// The Convert command: asks for an output name and writes the text file
// (FileName) out again in ZOVA 1.x code.
void Convert2ZOVA();

// ---- the output file of one conversion (convert/output.cpp) ----
// A regular file is written under a temporary name beside it and renamed
// into place only when complete; a device or pipe is written directly.
struct ZovaOutput {
    int Fd;              // -1 when not open
    char Path[4096];     // where the output ends up, links followed
    char Temp[4096];     // the temporary name; empty when writing directly
};

// 1 when Name, mapped the DOS way, is the same file on disk as the one open
// on InputFd, whatever way the name reaches it.
int IsTheTextFile(const char* Name, int InputFd);
// Opens the output named Name: 1, or 0 when it cannot be created.
int OpenZovaOutput(ZovaOutput& Out, const char* Name);
// Writes every byte: 1, or 0 on a write error.
int WriteZovaOutput(ZovaOutput& Out, const uint8_t* Data, size_t Len);
// Closes the output and puts a regular file in place: 1, or 0 on failure
// (then nothing of the new content is left behind).
int FinishZovaOutput(ZovaOutput& Out);
// Closes the output and removes the unfinished temporary file.
void DiscardZovaOutput(ZovaOutput& Out);
