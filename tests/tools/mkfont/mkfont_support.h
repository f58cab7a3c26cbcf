// Shared helpers of the font maker's tests: the outline fonts they draw
// from, scratch directories, .prf files as glyph words, and small font
// files made on the spot.
#pragma once

#include "tools/mkfont/mkfont.h"

#include <string>
#include <vector>

// Path of a TeX Gyre font installed by fonts-texgyre, e.g. "cursor-regular";
// empty when it is not installed.
std::string TexGyre(const char* name);

// Opens fonts-texgyre's font NAME as the font maker's source and plans its
// layout for options; the test is skipped when fonts-texgyre is not
// installed. False when the test cannot go on (skipped, or the font did
// not open); the caller closes the font with CloseSourceFont.
bool OpenTexGyre(const char* name, const MkfontOptions& options, MkfontLayout& layout);

// A fresh directory that is removed with everything in it.
struct ScratchDir {
    std::string Path;
    ScratchDir();
    ~ScratchDir();
    std::string File(const char* name) const { return Path + "/" + name; }
    std::vector<std::string> Names() const;  // entries, sorted
};

// Reads a whole file; empty when it cannot.
std::string ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::string& bytes);

// A .prf file's bytes as glyph words: Font[g].Word[p][c].
std::vector<GlyphBits> PrfGlyphs(const std::string& bytes);

// A valid TrueType font whose only glyph is a square for "A".
std::string TrueTypeWithOnlyA();
// A valid TrueType font that has every character, each one the same
// outline of no area: nothing of it can be printed.
std::string TrueTypeWithOnlyFlatGlyphs();
// The first percent of Noto Mono (Debian fonts-noto-mono); empty when it is
// not installed.
std::string NotoMonoCut(int percent);
// A valid BDF bitmap font with one glyph.
std::string BitmapFontWithOnlyA();

// Runs a shell command, returns its exit status; its standard error in err.
int RunCommand(const std::string& command, std::string* err = nullptr);
