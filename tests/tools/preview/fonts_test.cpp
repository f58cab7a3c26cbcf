// The bundled fonts lose no dot to the print head's limit: every glyph in a
// line as KOPRAX sends it, and next to every other glyph, at both pitches.
#include "tests/tools/preview/support.h"

#include <glob.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::vector<std::string> BundledFonts()
{
    std::vector<std::string> names;
    glob_t g;
    if (glob(KOPRAX_SOURCE_DIR "/fonts/*.prf", 0, nullptr, &g) == 0) {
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

unsigned long long Dropped(const std::string& stream)
{
    PreviewOptions o;
    o.draw = false;
    return RenderStream(stream, o).dropped;
}

TEST(PreviewBundledFonts, NoGlyphLosesADotAtEitherPitch)
{
    std::vector<std::string> fonts = BundledFonts();
    ASSERT_FALSE(fonts.empty()) << "no fonts in " KOPRAX_SOURCE_DIR "/fonts";
    std::vector<uint8_t> all;
    for (int g = 0; g < 256; g++)
        all.push_back((uint8_t)g);
    for (const std::string& path : fonts) {
        SCOPED_TRACE(path);
        Font f;
        ASSERT_TRUE(LoadPrf(path, &f));
        long long bits = 0;
        for (auto& g : f.w)
            for (auto& p : g)
                for (uint16_t w : p)
                    bits += __builtin_popcount(w);
        EXPECT_GT(bits, 2000);   // a real font, not an empty file
        for (int columns : {24, 20}) {
            SCOPED_TRACE(columns == 24 ? "pica" : "elite");
            // the whole set in one line, as a print job sends it
            EXPECT_EQ(0u, Dropped(LineStream(f, all, columns, 10)));
            // every glyph on its own, and before and after every other one
            for (int g = 0; g < 256; g++) {
                std::vector<uint8_t> pairs;
                for (int h = 0; h < 256; h++) {
                    pairs.push_back((uint8_t)g);
                    pairs.push_back((uint8_t)h);
                }
                pairs.push_back((uint8_t)g);
                unsigned long long lost = Dropped(LineStream(f, pairs, columns));
                EXPECT_EQ(0u, lost) << "glyph " << g;
                if (lost)
                    break;
            }
        }
    }
}

}  // namespace
