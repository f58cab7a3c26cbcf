// Test fixture for the printing engine: a font whose every column word is
// different, written to a temporary directory, and builders for the bytes
// that lines and paper feeds should produce with it.
#pragma once

#include "platform/printer_sink.h"
#include "print/print.h"
#include "settings/settings.h"
#include "support/bytes.h"
#include "support/scratch_dir.h"
#include "support/fake_backend.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

// Column word of glyph g, pass p, column c: an odd multiplier makes the map
// one-to-one, and both bytes depend on glyph, pass and column, so any mix-up
// of glyph, pass, column, band or byte order changes the stream.
inline uint16_t FixtureWord(int g, int p, int c)
{
    return (uint16_t)(((g * 48 + p * 24 + c) * 40503u + 12345u) & 0xFFFF);
}

// The font file: 256 records of 96 bytes, pass 0 then pass 1, low byte first.
inline std::string FixtureFontBytes()
{
    std::string s;
    for (int g = 0; g < 256; g++)
        for (int p = 0; p < 2; p++)
            for (int c = 0; c < 24; c++) {
                uint16_t w = FixtureWord(g, p, c);
                s += (char)(w & 0xFF);
                s += (char)(w >> 8);
            }
    return s;
}

inline void WriteFile(const std::string& path, const std::string& content)
{
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_NE(nullptr, f) << path;
    fwrite(content.data(), 1, content.size(), f);
    fclose(f);
}

// The small sheet of the job tests, the fixture font in dir, the text file
// dir/text.txt: 288 long, margins 36 and 108, so four lines of 36; left
// offset 2, page numbers at 3, elite.
inline void UseSmallSheet(const std::string& dir)
{
    WriteFile(dir + "/ZO-Couri.prf", FixtureFontBytes());
    snprintf(FontDir, sizeof FontDir, "%s", dir.c_str());
    snprintf(FileName, sizeof FileName, "%s/text.txt", dir.c_str());
    PaperSize.Index = 4;
    PaperSize.LengthVMI[4] = 288;
    TopMargin = 36;
    BottomMargin = 108;
    LeftOffset = 2;
    PageNumColumn = 3;
    Pitch.Index = 1;
}

// One pass as the renderer sends it.
inline std::string PassBytes(const std::string& glyphs, int indent, int pass, bool upper, int D)
{
    std::string s(indent > 0 ? indent : 0, ' ');
    unsigned n = glyphs.size() * D;
    s += "\x1bZ";
    s += (char)(n & 0xFF);
    s += (char)(n >> 8);
    for (unsigned char g : glyphs)
        for (int c = 0; c < D; c++) {
            uint16_t w = FixtureWord(g, pass, c);
            s += (char)(upper ? w >> 8 : w & 0xFF);
        }
    return s + Hex("1B 4A 01 0D");
}

// A whole line with the current pitch and line spacing.
inline std::string LineBytes(const std::string& glyphs, int indent)
{
    int D = Pitch.Value[Pitch.Index];
    std::string s = PassBytes(glyphs, indent, 0, true, D) + PassBytes(glyphs, indent, 1, true, D) +
                    Hex("1B 4A 16") + PassBytes(glyphs, indent, 0, false, D) +
                    PassBytes(glyphs, indent, 1, false, D) + Hex("1B 4A 0A 0D");
    if (LineSpacing.Index != 0) {
        s += Hex("1B 4A");
        s += (char)LineSpacing.ExtraSpacing[LineSpacing.Index][0];
    }
    return s;
}

// Paper feed of n VMI units: ESC J in chunks of at most 255.
inline std::string FeedBytes(int n)
{
    std::string s;
    for (; n > 255; n -= 255)
        s += Hex("1B 4A FF");
    if (n > 0) {
        s += Hex("1B 4A");
        s += (char)n;
    }
    return s;
}

// Everything the printer has been handed so far.
inline std::string Printed()
{
    FlushPrinterSink();
    return FakePrinter;
}

// ---- the 24-pin head ----
// Byte b of column c of glyph g in the fixture's companion: a mix of all
// three, so a mix-up of glyph, column, band or byte changes the stream.
inline uint8_t FixtureByte24(int g, int c, int b)
{
    uint32_t v = (uint32_t)(g * 216 + c * 6 + b) * 2654435761u;
    return (uint8_t)(v >> 13);
}

// The companion file: its header and 256 records of 36 columns x 6 bytes.
inline std::string FixtureCompanionBytes()
{
    std::string s((const char*)CompanionHeader, CompanionHeaderBytes);
    for (int g = 0; g < 256; g++)
        for (int c = 0; c < 36; c++)
            for (int b = 0; b < 6; b++)
                s += (char)FixtureByte24(g, c, b);
    return s;
}

// One ESC * 40 pass of the fixture companion's glyphs: band 0 upper, 1 lower.
inline std::string Pass24Bytes(const std::string& glyphs, int indent, int band, int D)
{
    std::string s(indent > 0 ? indent : 0, ' ');
    unsigned n = glyphs.size() * D;
    s += Hex("1B 2A 28");
    s += (char)(n & 0xFF);
    s += (char)(n >> 8);
    for (unsigned char g : glyphs)
        for (int c = 0; c < D; c++)
            for (int b = 0; b < 3; b++)
                s += (char)FixtureByte24(g, c, 3 * band + b);
    return s;
}

// A 24-pin stream written out as the job should send it: every feed given
// in 1/180 inch, worked out from the job's 9-pin motions by hand (each
// position 5/6 of the 9-pin one, halves rounded up), and lines of the
// fixture companion. Members chain, in the order written.
struct Expect24 {
    std::string s;

    // ESC J n in steps of at most 255.
    Expect24& F(int n)
    {
        for (; n > 255; n -= 255)
            s += Hex("1B 4A FF");
        if (n > 0) {
            s += Hex("1B 4A");
            s += (char)n;
        }
        return *this;
    }
    // A line at the current pitch: the upper pass, ESC J 24 and CR, the
    // lower pass, then ESC J after (the rest of the line pitch) and CR.
    Expect24& L(const std::string& glyphs, int after, int indent = 2)
    {
        int D = Pitch.Value[Pitch.Index] * 3 / 2;
        s += Pass24Bytes(glyphs, indent, 0, D);
        F(24);
        s += Hex("0D");
        s += Pass24Bytes(glyphs, indent, 1, D);
        F(after);
        s += Hex("0D");
        return *this;
    }
    Expect24& Raw(const std::string& bytes)
    {
        s += bytes;
        return *this;
    }
};
