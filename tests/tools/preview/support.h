// Shared helpers of the preview tests: streams from hex, sheets captured in
// memory, and where the ink of a sheet lies.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/preview/preview.h"

struct CapturedSheet {
    int number;
    int width;
    int height;
    std::vector<uint8_t> ink;
    uint8_t At(int x, int y) const { return ink[(size_t)y * width + x]; }
    long long InkSum() const
    {
        long long s = 0;
        for (uint8_t v : ink)
            s += v;
        return s;
    }
};

struct Render {
    std::vector<CapturedSheet> sheets;
    unsigned long long dropped = 0;
    unsigned long long skipped = 0;
    unsigned long long textBoxes = 0;
    bool truncated = false;
};

inline bool CaptureSheet(const PreviewSheet& sheet, void* user)
{
    auto* sheets = (std::vector<CapturedSheet>*)user;
    CapturedSheet c{
        sheet.number, sheet.width, sheet.height,
        std::vector<uint8_t>(sheet.ink, sheet.ink + (size_t)sheet.width * sheet.height)};
    sheets->push_back(std::move(c));
    return true;
}

// "1B 5A 01 00 80" -> bytes; text in quotes is taken as it stands.
inline std::string Bytes(const char* hex)
{
    std::string out;
    for (const char* p = hex; *p;) {
        if (*p == ' ') {
            p++;
        } else if (*p == '\'') {
            for (p++; *p && *p != '\''; p++)
                out += *p;
            if (*p)
                p++;
        } else {
            auto nib = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
            out += (char)(nib(p[0]) * 16 + nib(p[1]));
            p += 2;
        }
    }
    return out;
}

inline PreviewOptions Small(int lengthVMI = 216, int dpi = 432, double width = 1.0)
{
    PreviewOptions o;
    o.paperLengthVMI = lengthVMI;
    o.dpi = dpi;
    o.paperWidthInches = width;
    return o;
}

// Renders a whole stream; `piece` > 0 feeds it in pieces of that size.
inline Render RenderStream(const std::string& stream, const PreviewOptions& opt, size_t piece = 0)
{
    Render r;
    Preview* pv = new Preview;
    if (!PreviewBegin(*pv, opt, CaptureSheet, &r.sheets)) {
        delete pv;
        ADD_FAILURE() << "options refused";
        return r;
    }
    const uint8_t* data = (const uint8_t*)stream.data();
    if (piece == 0) {
        PreviewFeed(*pv, data, stream.size());
    } else {
        for (size_t i = 0; i < stream.size(); i += piece)
            PreviewFeed(*pv, data + i, std::min(piece, stream.size() - i));
    }
    PreviewEnd(*pv);
    r.dropped = pv->droppedDots;
    r.skipped = pv->skipped;
    r.textBoxes = pv->textBoxes;
    r.truncated = pv->truncated;
    delete pv;
    return r;
}

// The ink-weighted centre of a sheet, in pixels (pixel x spans x..x+1).
struct Centre {
    double x, y;
};
inline Centre InkCentre(const CapturedSheet& s)
{
    double sx = 0, sy = 0, w = 0;
    for (int y = 0; y < s.height; y++) {
        for (int x = 0; x < s.width; x++) {
            double v = s.At(x, y);
            sx += v * (x + 0.5);
            sy += v * (y + 0.5);
            w += v;
        }
    }
    if (w == 0)
        return {-1, -1};
    return {sx / w, sy / w};
}

// Where the centre of a printed dot lies, in pixels: its top-left corner is
// at column x (1/240 inch) and row y (1/216 inch) of the sheet, and it is
// 1/72 inch across.
inline Centre DotCentre(double column, double row, int dpi)
{
    return {column * dpi / 240.0 + dpi / 144.0, row * dpi / 216.0 + dpi / 144.0};
}

// A soft font as KOPRAX holds it: word [g][p][c], bit 15 the top dot.
struct Font {
    uint16_t w[256][2][24] = {};
};

// The start of a bit-image pass: indent spaces, the command and its column
// count n (low byte first).
inline void PassStart(std::string& out, int indent, const char* command, unsigned n)
{
    out.append((size_t)indent, ' ');
    out += command;
    out += (char)(n & 0xFF);
    out += (char)(n >> 8);
}

// One line of glyphs as KOPRAX's line renderer sends it: four passes of
// indent spaces, ESC Z and the first `columns` columns of every glyph, each
// closed by ESC J 1 and CR, ESC J 22 between the bands, ESC J 10 and CR at
// the end.
inline std::string LineStream(const Font& f, const std::vector<uint8_t>& glyphs, int columns,
                              int indent = 0)
{
    std::string out;
    unsigned n = (unsigned)(glyphs.size() * columns);
    for (int band = 0; band < 2; band++) {
        for (int p = 0; p < 2; p++) {
            PassStart(out, indent, "\x1bZ", n);
            for (uint8_t g : glyphs)
                for (int c = 0; c < columns; c++)
                    out += (char)(band == 0 ? f.w[g][p][c] >> 8 : f.w[g][p][c] & 0xFF);
            out += "\x1bJ\x01\r";
        }
        out += band == 0 ? "\x1bJ\x16" : "\x1bJ\x0a\r";
    }
    return out;
}

// A 24-pin companion as KOPRAX holds it: byte [g][c][b], 36 columns of 6
// bytes, bytes 0-2 the upper band, bit 7 the top dot.
struct Font24 {
    uint8_t b[256][36][6] = {};
};

// One line of glyphs as KOPRAX's 24-pin line renderer sends it: two passes
// of indent spaces, ESC * 40 and the first `columns` columns of every glyph
// (three bytes each), ESC J 24 and CR between the bands, ESC J 30 and CR at
// the end.
inline std::string LineStream24(const Font24& f, const std::vector<uint8_t>& glyphs, int columns,
                                int indent = 0)
{
    std::string out;
    unsigned n = (unsigned)(glyphs.size() * columns);
    for (int band = 0; band < 2; band++) {
        PassStart(out, indent, "\x1b*\x28", n);
        for (uint8_t g : glyphs)
            for (int c = 0; c < columns; c++)
                for (int i = 0; i < 3; i++)
                    out += (char)f.b[g][c][3 * band + i];
        out += band == 0 ? "\x1bJ\x18\r" : "\x1bJ\x1e\r";
    }
    return out;
}
