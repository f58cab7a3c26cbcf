// The print server's font directories: where a job's font may come from.
// A job names a font file; the file is used only when its real path lies
// in one of these directories, so that a network user cannot have the
// server print the bytes of any other file.
#pragma once

#include <cstddef>

// The administrator's font directories, from the printer description
// (directories separated by ':'); empty: only the fonts that come with
// KOPRAX. Reset by ResetCupsOptions.
extern char CupsFontPath[1024];

enum FontLookup {
    FontFound,      // *dir and *stem name the font file
    FontBadName,    // not a .prf of 1 to 8 characters before .prf
    FontOutside,    // no such file in the server's font directories
    FontTooLong,    // found, but its directory does not fit the settings
};

// The characters before ".prf" of a font file's name: 1 to 8, as the font
// name of the settings holds them; 0 when the name is not of that form.
size_t FontStem(const char* name);

// Finds the font file a job names: a file name (looked up in the
// administrator's directories in their order, then in KOPRAX's own) or a
// path, whose real path must lie inside one of them. On FontFound, dir is
// the real directory of the file and stem its name without ".prf".
FontLookup FindServerFont(const char* value, char* dir, size_t dirSize, char* stem,
                          size_t stemSize);
