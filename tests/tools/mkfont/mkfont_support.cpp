// Helpers of the font maker's tests.
#include "mkfont_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Gives the font maker's tests their inputs and a way to look at results. An installed outline
// font is found by path, an empty path meaning it is absent, and that becomes a skipped test when
// the font is opened for a layout. The opened font is shared state that stays open until the test
// calls CloseSourceFont. Small fonts are built in memory, table by table through the big-endian
// writers, and tests can put such bytes into a scratch directory that goes away with its object.
// Commands run through the shell, with their error output caught in a temporary file.
std::string TexGyre(const char* name)
{
    std::string path =
        std::string("/usr/share/texmf/fonts/opentype/public/tex-gyre/texgyre") + name + ".otf";
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? path : std::string();
}

namespace {

// GTEST_SKIP and ASSERT_TRUE leave a function by a plain return, so they need one that returns
// void. They end only this helper, not the test, and layout is then left untouched.
void OpenOrStop(const char* name, const MkfontOptions& options, MkfontLayout& layout)
{
    std::string src = TexGyre(name);
    if (src.empty())
        GTEST_SKIP() << "fonts-texgyre is not installed";
    std::string error;
    ASSERT_TRUE(OpenSourceFont(src, error)) << name << ": " << error;
    layout = PlanLayout(options);
}

}  // namespace

bool OpenTexGyre(const char* name, const MkfontOptions& options, MkfontLayout& layout)
{
    OpenOrStop(name, options, layout);
    // The caller must return on false, as the skip or failure is already recorded. HasFatalFailure
    // covers the whole test so far, so an earlier fatal failure gives false too.
    return !testing::Test::IsSkipped() && !testing::Test::HasFatalFailure();
}

ScratchDir::ScratchDir()
{
    // A writable array, because mkdtemp puts the chosen name over the X's in place.
    char templ[] = "/tmp/mkfont-test-XXXXXX";
    Path = mkdtemp(templ);
}

ScratchDir::~ScratchDir()
{
    std::string cmd = "rm -rf '" + Path + "'";
    if (system(cmd.c_str()) != 0)
        fprintf(stderr, "cannot remove %s\n", Path.c_str());
}

std::vector<std::string> ScratchDir::Names() const
{
    std::vector<std::string> names;
    DIR* d = opendir(Path.c_str());
    if (!d)
        return names;
    while (dirent* e = readdir(d))
        if (strcmp(e->d_name, ".") && strcmp(e->d_name, ".."))
            names.push_back(e->d_name);
    closedir(d);
    // readdir gives names in no set order; sorting lets a test compare the whole list.
    std::sort(names.begin(), names.end());
    return names;
}

std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    // A file that cannot be opened adds nothing here, so it reads as an empty string, just as an
    // empty file does.
    ss << in.rdbuf();
    return ss.str();
}

void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

std::vector<GlyphBits> PrfGlyphs(const std::string& bytes)
{
    // The result has 256 glyphs whatever the input's length; words past the end of bytes become 0.
    std::vector<GlyphBits> glyphs(256);
    for (int g = 0; g < 256; g++)
        for (int p = 0; p < 2; p++)
            for (int c = 0; c < GlyphColumns; c++) {
                // A glyph takes 96 bytes, 48 for each pass, two for each column, low byte first:
                // glyph 1, pass 1, column 2 is at 96 + 48 + 4 = 148.
                size_t at = 96 * g + 48 * p + 2 * c;
                uint16_t lo = at < bytes.size() ? (unsigned char)bytes[at] : 0;
                uint16_t hi = at + 1 < bytes.size() ? (unsigned char)bytes[at + 1] : 0;
                glyphs[g].Word[p][c] = (uint16_t)(lo | hi << 8);
            }
    return glyphs;
}

namespace {

void Put16(std::string& s, int v)
{
    // TrueType numbers are big-endian. Masking keeps the low 16 bits, so a negative delta comes
    // out in two's complement: -600 as FD A8.
    s += (char)((v >> 8) & 0xFF);
    s += (char)(v & 0xFF);
}
void Put32(std::string& s, uint32_t v)
{
    Put16(s, (int)(v >> 16));
    Put16(s, (int)(v & 0xFFFF));
}

}  // namespace

namespace {

// Glyph 0 (.notdef) is empty, glyph 1 a square 100-500 wide and `height`
// high; "A" or every character maps to glyph 1.
std::string TrueTypeSquare(int height, bool everyCharacter)
{
    std::string glyf;
    Put16(glyf, 1);  // one contour
    Put16(glyf, 100);
    Put16(glyf, 0);
    Put16(glyf, 500);
    Put16(glyf, height);
    Put16(glyf, 3);  // last point of the contour
    Put16(glyf, 0);  // no instructions
    for (int i = 0; i < 4; i++)
        glyf += (char)0x01;  // on curve, 16-bit deltas
    // Each point is a step from the one before: (100, 0), (100, height), (500, height), (500, 0).
    int xs[] = {100, 0, 400, 0}, ys[] = {0, height, 0, -height};
    for (int x : xs)
        Put16(glyf, x);
    for (int y : ys)
        Put16(glyf, y);
    if (glyf.size() % 2)
        glyf += '\0';

    std::string loca;
    Put16(loca, 0);
    Put16(loca, 0);
    // Short offsets are stored halved, hence the even padding above. The glyph's 34 bytes give 17,
    // and the two equal zeros before it make glyph 0 empty.
    Put16(loca, (int)glyf.size() / 2);

    std::string head;
    Put32(head, 0x00010000);
    Put32(head, 0x00010000);
    Put32(head, 0);
    Put32(head, 0x5F0F3CF5);
    Put16(head, 0x000B);
    Put16(head, 1000);
    for (int i = 0; i < 4; i++)
        Put32(head, 0);  // created, modified
    Put16(head, 100);
    Put16(head, 0);
    Put16(head, 500);
    Put16(head, height);
    Put16(head, 0);
    Put16(head, 8);
    Put16(head, 2);
    Put16(head, 0);
    Put16(head, 0);

    std::string hhea;
    Put32(hhea, 0x00010000);
    Put16(hhea, 800);
    Put16(hhea, 0xFFFF & -200);
    Put16(hhea, 0);
    Put16(hhea, 600);
    Put16(hhea, 0);
    Put16(hhea, 100);
    Put16(hhea, 500);
    Put16(hhea, 1);
    Put16(hhea, 0);
    Put16(hhea, 0);
    for (int i = 0; i < 4; i++)
        Put16(hhea, 0);
    Put16(hhea, 0);
    Put16(hhea, 2);

    std::string hmtx;
    Put16(hmtx, 600);
    Put16(hmtx, 0);
    Put16(hmtx, 600);
    Put16(hmtx, 100);

    std::string maxp;
    Put32(maxp, 0x00010000);
    Put16(maxp, 2);
    Put16(maxp, 4);
    Put16(maxp, 1);
    Put16(maxp, 0);
    Put16(maxp, 0);
    Put16(maxp, 2);
    for (int i = 0; i < 8; i++)
        Put16(maxp, 0);

    std::string sub, cmap;
    if (everyCharacter) {
        // Windows UCS-4, format 13: U+0001-U+FFFF all -> glyph 1.
        Put16(sub, 13);
        Put16(sub, 0);
        Put32(sub, 28);
        Put32(sub, 0);
        Put32(sub, 1);
        Put32(sub, 1);
        Put32(sub, 0xFFFF);
        Put32(sub, 1);
        Put16(cmap, 0);
        Put16(cmap, 1);
        Put16(cmap, 3);
        Put16(cmap, 10);
        Put32(cmap, 12);
    } else {
        // Windows Unicode, format 4, "A" -> glyph 1.
        Put16(sub, 4);
        Put16(sub, 32);
        Put16(sub, 0);
        Put16(sub, 4);
        Put16(sub, 4);
        Put16(sub, 1);
        Put16(sub, 0);
        Put16(sub, 0x41);
        Put16(sub, 0xFFFF);  // end codes
        Put16(sub, 0);       // pad
        Put16(sub, 0x41);
        Put16(sub, 0xFFFF);  // start codes
        // The delta is added modulo 65536: 0x41 + (1 - 0x41) = 1. The closing segment's delta of 1
        // takes 0xFFFF to glyph 0.
        Put16(sub, (1 - 0x41) & 0xFFFF);
        Put16(sub, 1);  // deltas
        Put16(sub, 0);
        Put16(sub, 0);  // range offsets
        Put16(cmap, 0);
        Put16(cmap, 1);
        Put16(cmap, 3);
        Put16(cmap, 1);
        Put32(cmap, 12);
    }
    cmap += sub;

    std::string name;
    Put16(name, 0);
    Put16(name, 0);
    Put16(name, 6);

    std::string post;
    Put32(post, 0x00030000);
    for (int i = 0; i < 7; i++)
        Put32(post, 0);

    // The directory must list its tables in ascending order of tag, so a new one goes in its
    // alphabetical place.
    struct Table {
        const char* tag;
        std::string* data;
    } tables[] = {{"cmap", &cmap}, {"glyf", &glyf}, {"head", &head},
                  {"hhea", &hhea}, {"hmtx", &hmtx}, {"loca", &loca},
                  {"maxp", &maxp}, {"name", &name}, {"post", &post}};
    const int n = sizeof tables / sizeof tables[0];
    std::string font;
    Put32(font, 0x00010000);
    Put16(font, n);
    // Search fields derived from nine tables: the largest power of two not above 9 is 8, so 8 * 16
    // = 128, log2 of 8 is 3, and 144 - 128 = 16 remains. Another number of tables may need other
    // values.
    Put16(font, 128);
    Put16(font, 3);
    Put16(font, n * 16 - 128);
    uint32_t offset = 12 + 16 * n;
    std::string body;
    for (auto& t : tables) {
        // Padding a copy leaves the real length for the directory, while the checksum reads whole
        // four-byte words and the next table starts aligned. With the "A" map, cmap has 44 bytes
        // at 156 and glyf's 34 start at 200, padded to 36.
        std::string d = *t.data;
        while (d.size() % 4)
            d += '\0';
        uint32_t sum = 0;
        for (size_t i = 0; i < d.size(); i += 4)
            sum += (uint32_t)(unsigned char)d[i] << 24 | (uint32_t)(unsigned char)d[i + 1] << 16 |
                   (uint32_t)(unsigned char)d[i + 2] << 8 | (unsigned char)d[i + 3];
        font += t.tag;
        Put32(font, sum);
        Put32(font, offset + (uint32_t)body.size());
        Put32(font, (uint32_t)t.data->size());
        body += d;
    }
    return font + body;
}

}  // namespace

std::string TrueTypeWithOnlyA() { return TrueTypeSquare(600, false); }

// Every character from U+0001 to U+FFFF has a glyph, but its outline has no height and so encloses
// no area.
std::string TrueTypeWithOnlyFlatGlyphs() { return TrueTypeSquare(0, true); }

std::string NotoMonoCut(int percent)
{
    std::string whole = ReadBytes("/usr/share/fonts/truetype/noto/NotoMono-Regular.ttf");
    // Multiplying before dividing keeps the percentage; the result rounds down, and a font that is
    // not installed gives an empty string.
    return whole.substr(0, whole.size() * percent / 100);
}

std::string BitmapFontWithOnlyA()
{
    return "STARTFONT 2.1\n"
           "FONT -koprax-test-medium-r-normal--8-80-75-75-c-80-iso10646-1\n"
           "SIZE 8 75 75\n"
           "FONTBOUNDINGBOX 8 8 0 0\n"
           "STARTPROPERTIES 2\n"
           "FONT_ASCENT 8\n"
           "FONT_DESCENT 0\n"
           "ENDPROPERTIES\n"
           "CHARS 1\n"
           "STARTCHAR A\n"
           "ENCODING 65\n"
           "SWIDTH 500 0\n"
           "DWIDTH 8 0\n"
           "BBX 8 8 0 0\n"
           "BITMAP\n"
           "18\n24\n42\n42\n7E\n42\n42\n00\n"
           "ENDCHAR\n"
           "ENDFONT\n";
}

int RunCommand(const std::string& command, std::string* err)
{
    std::string full = command;
    char errName[] = "/tmp/mkfont-err-XXXXXX";
    int fd = mkstemp(errName);
    // mkstemp is used only to reserve the name; the shell opens the file again itself.
    close(fd);
    // Added at the end, the redirection applies to the last command alone if several are joined.
    full += std::string(" 2>") + errName;
    int status = system(full.c_str());
    if (err)
        *err = ReadBytes(errName);
    unlink(errName);
    // -1 stands for a shell that did not exit normally, which no exit status from 0 to 255 can be
    // mistaken for.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
