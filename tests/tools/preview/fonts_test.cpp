// The bundled fonts lose no dot to the print head's limit, on 9 pins (ESC Z
// at 240 per inch) and on 24 (their companions, ESC * 40 at 360): every
// glyph in a line as KOPRAX sends it, and next to every other glyph, at
// both pitches.
#include "tests/tools/preview/support.h"

#include <glob.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::vector<std::string> BundledFonts(const char* pattern = KOPRAX_SOURCE_DIR "/fonts/*.prf")
{
    std::vector<std::string> names;
    glob_t g;
    if (glob(pattern, 0, nullptr, &g) == 0) {
        for (size_t i = 0; i < g.gl_pathc; i++)
            names.push_back(g.gl_pathv[i]);
        globfree(&g);
    }
    return names;
}

// A .PRF file: 256 records of 48 words, low byte first, pass 0 then pass 1.
bool LoadPrf(const std::string& path, Font* f)
{
    FILE* file = fopen(path.c_str(), "rb");
    if (!file)
        return false;
    uint8_t rec[96];
    bool ok = true;
    for (int g = 0; g < 256 && ok; g++) {
        ok = fread(rec, 1, sizeof rec, file) == sizeof rec;
        for (int p = 0; p < 2 && ok; p++)
            for (int c = 0; c < 24; c++)
                f->w[g][p][c] = (uint16_t)(rec[48 * p + 2 * c] | rec[48 * p + 2 * c + 1] << 8);
    }
    fclose(file);
    return ok;
}

// A companion file: its 16-byte header, then 256 records of 216 bytes.
bool LoadP24(const std::string& path, Font24* f)
{
    FILE* file = fopen(path.c_str(), "rb");
    if (!file)
        return false;
    bool ok = fseek(file, 16, SEEK_SET) == 0 && fread(f->b, 1, sizeof f->b, file) == sizeof f->b;
    fclose(file);
    return ok;
}

unsigned long long Dropped(const std::string& stream, int head = 9)
{
    PreviewOptions o;
    o.draw = false;
    o.head = head;
    return RenderStream(stream, o).dropped;
}

// Every glyph before and after every other one: g 0 g 1 ... g 255 g.
std::vector<uint8_t> Pairs(int g)
{
    std::vector<uint8_t> pairs;
    for (int h = 0; h < 256; h++) {
        pairs.push_back((uint8_t)g);
        pairs.push_back((uint8_t)h);
    }
    pairs.push_back((uint8_t)g);
    return pairs;
}

std::vector<uint8_t> AllGlyphs()
{
    std::vector<uint8_t> all;
    for (int g = 0; g < 256; g++)
        all.push_back((uint8_t)g);
    return all;
}

// Dots of a glyph store.
long long Bits(const void* store, size_t size)
{
    long long bits = 0;
    for (size_t i = 0; i < size; i++)
        bits += __builtin_popcount(((const uint8_t*)store)[i]);
    return bits;
}

// No dot lost at pica and at elite (the columns of a character at each):
// the whole set in one line, as a print job sends it, and every glyph on
// its own and before and after every other one. line(glyphs, columns,
// indent) is the stream of one line.
template <class Line> void ExpectNoDotLost(Line line, int pica, int elite, int head)
{
    for (int columns : {pica, elite}) {
        SCOPED_TRACE(columns == pica ? "pica" : "elite");
        EXPECT_EQ(0u, Dropped(line(AllGlyphs(), columns, 10), head));
        for (int g = 0; g < 256; g++) {
            unsigned long long lost = Dropped(line(Pairs(g), columns, 0), head);
            EXPECT_EQ(0u, lost) << "glyph " << g;
            if (lost)
                break;
        }
    }
}

TEST(PreviewBundledFonts, NoGlyphLosesADotAtEitherPitch)
{
    std::vector<std::string> fonts = BundledFonts();
    ASSERT_FALSE(fonts.empty()) << "no fonts in " KOPRAX_SOURCE_DIR "/fonts";
    for (const std::string& path : fonts) {
        SCOPED_TRACE(path);
        static Font f;
        ASSERT_TRUE(LoadPrf(path, &f));
        EXPECT_GT(Bits(f.w, sizeof f.w), 2000);  // a real font, not an empty file
        ExpectNoDotLost([](const std::vector<uint8_t>& glyphs, int columns,
                           int indent) { return LineStream(f, glyphs, columns, indent); },
                        24, 20, 9);
    }
}

TEST(PreviewBundledFonts, No24PinGlyphLosesADotAtEitherPitch)
{
    std::vector<std::string> fonts = BundledFonts(KOPRAX_SOURCE_DIR "/fonts/*.p24");
    ASSERT_EQ(BundledFonts().size(), fonts.size()) << "a companion for every font";
    for (const std::string& path : fonts) {
        SCOPED_TRACE(path);
        static Font24 f;
        ASSERT_TRUE(LoadP24(path, &f));
        EXPECT_GT(Bits(f.b, sizeof f.b), 10000);
        ExpectNoDotLost([](const std::vector<uint8_t>& glyphs, int columns,
                           int indent) { return LineStream24(f, glyphs, columns, indent); },
                        36, 30, 24);
    }
}

}  // namespace
