// The fuzz targets' backend: the in-memory screen only, keys taken from the
// fuzz input, printer bytes counted and thrown away, and a scratch
// directory that every target works in.
#pragma once

#include <initializer_list>

#include <cstddef>
#include <cstdint>

// Key bytes the program will read next; after them the input ends (every
// read returns Esc, as on a pipe).
void FuzzKeys(const uint8_t* keys, size_t n);
// Takes the next byte of the key stream for the target itself (not as a
// key); -1 when none is left.
int FuzzTakeByte();
// Keys not yet read.
size_t FuzzKeysLeft();
// Printer bytes handed over since the last FuzzReset.
extern unsigned long long FuzzPrinterBytes;
// Sheets finished since FuzzReset.
extern int FuzzSheetsEnded;
// When set, sees every printer byte handed to the destination.
extern void (*FuzzPrinterTap)(const unsigned char* p, size_t n);

// Everything back to a fresh run: settings, screen, keyboard, printer sink,
// menu and print state. Also makes the scratch directory the current one.
void FuzzReset();

// Writes a file in the scratch directory; aborts when it cannot (the fuzz
// run would be meaningless).
void FuzzWriteFile(const char* name, const uint8_t* data, size_t n);

// Writes a font with some ink in every column under each .prf name, and a
// 24-pin companion under each .p24 name; a font without one is drawn from
// its .prf.
void FuzzWriteFonts(std::initializer_list<const char*> prf, std::initializer_list<const char*> p24);

// How many files of the scratch directory this process holds open.
int FuzzOpenScratchFiles();

// Checks that every setting lies in the range that KOPRAX.PAR may hold and
// the editors keep, and that every text field is terminated and names
// something; fails the input otherwise.
void FuzzCheckRanges();

// Aborts with a message: the fuzzer then keeps the input as a crash.
[[noreturn]] void FuzzFail(const char* what);
#define FUZZ_CHECK(cond)                                                                           \
    do {                                                                                           \
        if (!(cond))                                                                               \
            FuzzFail(#cond);                                                                       \
    } while (0)
