// The print server's font directories: where a job's font may come from.
// A job names a font file; the file is used only when its real path lies
// in one of these directories, so that a network user cannot have the
// server print the bytes of any other file. The filter opens its fonts by
// those real paths, whatever their length, and never from its current
// directory.
#pragma once

#include <cstddef>

// The administrator's font directories, from the printer description
// (directories separated by ':'); empty: only the fonts that come with
// KOPRAX. Reset by ResetCupsOptions.
extern char CupsFontPath[1024];

// The .prf of a font file setting ("Others", Fonts.Index 3): its real path
// when a job's value found it in the font directories, or the value of the
// printer description as the administrator gave it (CupsFontAsGiven).
// Reset by ResetCupsOptions.
extern char CupsFontFile[4096];
extern bool CupsFontAsGiven;

enum FontLookup {
    FontFound,    // real names the font file
    FontBadName,  // not a .prf of 1 to 8 characters before .prf
    FontOutside,  // no such file in the server's font directories
};

// The characters before ".prf" of a font file's name: 1 to 8, as the font
// name of the settings holds them; 0 when the name is not of that form.
size_t FontStem(const char* name);

// Finds the font file a job names: a file name (looked up in the
// administrator's directories in their order, then in KOPRAX's own) or a
// path, whose real path must lie inside one of them. On FontFound, real is
// the file's real path, whose own name is a font file's name too.
FontLookup FindServerFont(const char* value, char* real, size_t realSize);

// What became of the 24-pin companion (FONT.p24 beside FONT.prf).
enum CompanionLookup {
    CompanionTaken,
    CompanionNotThere,  // no such file
    CompanionRefused,   // not a regular file, or its real path leads out
                        // of the font directories
};

// The font files of the settings into the engine's NamedFontFile and
// NamedCompanionFile: a bundled font from KOPRAX's own font directories,
// an "Others" font from CupsFontFile; the companion by the same rule as
// the .prf. 0 when the .prf is in none of its places (both paths are then
// empty). *companion tells what became of the companion.
int FindFontFiles(CompanionLookup* companion);

// The font file the settings name, for a message: the bundled font's file
// name, or CupsFontFile.
const char* FontFileShown();
