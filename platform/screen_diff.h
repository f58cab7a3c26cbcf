// The bytes that bring a terminal from the screen it shows to the screen in
// memory: only the cells that differ, in as few moves and colour changes as
// the rows allow.
#pragma once

#include <string>

#include "platform/screen.h"

// The terminal's control strings as the drawing uses them. Param expands a
// parameterised one with one or two numbers (tparm for terminfo strings);
// Padded gives a string as it is sent, with the terminal's padding (none
// when it is null).
struct DrawCaps {
    std::string cup, sgr0, setaf, setab, bold, rev, civis, cnorm, bel;
    int colors = 8;
    bool mono = false;  // no colours: the highlight in reverse video
    bool utf8 = false;
    std::string (*Param)(const std::string& cap, int a, int b) = nullptr;
    std::string (*Padded)(const std::string& cap) = nullptr;
};

// A control string onto out, padded as the terminal wants.
void AppendCap(const DrawCaps& caps, const std::string& cap, std::string& out);

// What the terminal shows: its cells, its attribute and its cursor shape
// (-1: not known), and the screen row (0-based) it leaves out when it has
// one row less than the screen (-1: none).
struct ShownScreen {
    Cell cells[ScreenRows][ScreenCols];
    int attr = -1;
    int cursorShape = -1;
    int hiddenRow = -1;
};

// Nothing known about the terminal (after a clear): every cell differs from
// every real one.
void ForgetShown(ShownScreen& shown);

// One cell's character: printable ASCII as it is, any other byte as its
// picture on a UTF-8 terminal, else '?'. Never a control code.
void AppendChar(const DrawCaps& caps, unsigned char ch, std::string& out);

// The escape sequences for a DOS attribute, when the terminal does not show
// it already.
void AppendAttr(const DrawCaps& caps, ShownScreen& shown, int attr, std::string& out);

// Appends the bytes for the cells of want that differ from shown on the rows
// marked in dirty but the hidden one (the cursor hidden while drawing), then
// beeps BELs, then the cursor moved to (col, row), 1-based, in shape when
// anything was drawn or the shape differs. shown then matches want.
void DiffScreen(const DrawCaps& caps, ShownScreen& shown,
                const Cell (&want)[ScreenRows][ScreenCols], const bool (&dirty)[ScreenRows],
                int col, int row, int shape, int beeps, std::string& out);
