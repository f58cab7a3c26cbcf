// Paper by name and from KOPRAX.PAR, and the PNG files the sheets become.
#include "tests/tools/preview/support.h"
#include "tools/preview/cli/png_out.h"
#include "tools/preview/paper.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

// Checks the paper choice and the PNG output, the two ends of the preview tool. The paper tests
// run tables of names and settings lines through the parsers and compare the length in 1/216 inch,
// the width in inches and the result code. The PNG tests render a small stream in memory, write
// the sheet to disk and read it back with libpng to compare pixels, size and resolution, then
// check that a failed write returns false with a reason.
const double A4Width = 210 / 25.4;

TEST(PreviewPaper, ByName)
{
    // Names match in either case. A bare number is a length in 1/216 inch on 8.5 inch wide paper,
    // accepted from 72 (1/3 inch) to 21600 (100 inches); the rows on both sides of each limit pin
    // the range.
    struct {
        const char* name;
        bool ok;
        int length;
        double width;
    } cases[] = {
        {"letter", true, 2376, 8.5}, {"A4", true, 2525, A4Width}, {"Legal", true, 3024, 8.5},
        {"EXEC", true, 2268, 7.25},  {"1000", true, 1000, 8.5},   {"72", true, 72, 8.5},
        {"21600", true, 21600, 8.5}, {"71", false, 0, 0},         {"21601", false, 0, 0},
        {"-300", false, 0, 0},       {"10in", false, 0, 0},       {"", false, 0, 0},
        {"b5", false, 0, 0},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        PaperChoice p = {0, 0};
        ASSERT_EQ(c.ok, PaperFromName(c.name, &p));
        if (c.ok) {
            EXPECT_EQ(c.length, p.lengthVMI);
            EXPECT_DOUBLE_EQ(c.width, p.widthInches);
        }
    }
}

TEST(PreviewPaper, FromTheParameterLine)
{
    // The twelfth field picks the paper, 0 to 4, and for 4 the fifteenth field is the custom
    // length. Result 1 means a paper was found, -1 a custom paper without a usable length, and 0
    // no usable paper field; the last two still give letter.
    struct {
        const char* text;
        int result;
        int length;
        double width;
    } cases[] = {
        {"0 1 10 0 1 9999 1 216 216 0 32 0 5 0 1 none . ", 1, 2376, 8.5},
        {"0 1 10 0 1 9999 1 216 216 0 32 1 5 0 1 none . ", 1, 2525, A4Width},
        {"0 1 10 0 1 9999 1 216 216 0 32 2 5 0 1 x . ", 1, 3024, 8.5},
        {"0 1 10 0 1 9999 1 216 216 0 32 3 5 0 1 x . ", 1, 2268, 7.25},
        {"0 1 10 0 1 9999 1 216 216 0 32 4 5 0 1000 x . ", 1, 1000, 8.5},
        {"0\n1\t10  0 1 9999 1 216 216 0 32 +3", 1, 2268, 7.25},  // any white space, a sign
        {"0 1 10 0 1 9999 1 216 216 0 32 4 5 0 1 none . ", -1, 2376, 8.5},  // custom length 1
        {"0 1 10 0 1 9999 1 216 216 0 32 4 5 0", -1, 2376, 8.5},            // no custom length
        {"0 1 10 0 1 9999 1 216 216 0 32 4 5 0 99999 x", -1, 2376, 8.5},
        {"0 1 10 0 1 9999 1 216 216 0 32 7 5 0 1 x . ", 0, 2376, 8.5},  // no such paper
        {"0 1 10 0 1 9999 1 216 216 0 32 -1", 0, 2376, 8.5},
        {"0 1 10 0 1 9999 1 216 216 0 32", 0, 2376, 8.5},        // ends early
        {"0 1 10 0 x 9999 1 216 216 0 32 1", 0, 2376, 8.5},      // malformed field
        {"0 1 10 0 1 9999 1 216 216 0 32\x1a 1", 0, 2376, 8.5},  // DOS end of file
        {"0 1 10 0 1 9999 1 216 216 0 32 1\x1a", 1, 2525, A4Width},
        {"", 0, 2376, 8.5},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Starting from zeros shows that the letter values are filled in by the call even when it
        // returns 0 or -1.
        PaperChoice p = {0, 0};
        EXPECT_EQ(c.result, PaperFromParams(c.text, strlen(c.text), &p));
        EXPECT_EQ(c.length, p.lengthVMI);
        EXPECT_DOUBLE_EQ(c.width, p.widthInches);
    }
}

TEST(PreviewPaper, MissingParameterFileIsLetter)
{
    PaperChoice p = {0, 0};
    EXPECT_EQ(0, PaperFromParamFile("/nonexistent/KOPRAX.PAR", &p));
    EXPECT_EQ(2376, p.lengthVMI);
    EXPECT_EQ(0, PaperFromParamFile("/", &p));  // a directory reads as nothing
    EXPECT_EQ(2376, p.lengthVMI);
}

// Reads a grey PNG back: size, resolution and pixels.
struct ReadBack {
    png_uint_32 width = 0, height = 0, perMetre = 0;
    std::vector<uint8_t> grey;
};

bool ReadPng(const char* path, ReadBack* out)
{
    png_image image;
    // libpng's simplified reader needs the structure zeroed and its version set before the first
    // call.
    memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path))
        return false;
    // The format has to be chosen before PNG_IMAGE_SIZE, which computes the buffer size from it:
    // one byte a pixel here.
    image.format = PNG_FORMAT_GRAY;
    out->width = image.width;
    out->height = image.height;
    out->grey.resize(PNG_IMAGE_SIZE(image));
    bool ok = png_image_finish_read(&image, nullptr, out->grey.data(), 0, nullptr) != 0;
    // the resolution chunk, read the long way
    FILE* f = fopen(path, "rb");
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by jumping back here, which skips the block and goes on to the
    // cleanup; perMetre then stays 0, as it does when the file has no resolution chunk.
    if (setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, f);
        png_read_info(png, info);
        png_uint_32 x, y;
        int unit;
        if (png_get_pHYs(png, info, &x, &y, &unit))
            out->perMetre = x;
    }
    png_destroy_read_struct(&png, &info, nullptr);
    fclose(f);
    return ok;
}

TEST(PreviewPng, SheetBecomesGreyImageAtItsResolution)
{
    // 216/216 inch by the default 1 inch at 144 dpi makes a sheet of 144 by 144 pixels. The space
    // moves the dots off the left edge.
    Render r = RenderStream(Bytes("20 1B 5A 03 00 80 00 80"), Small(216, 144));
    ASSERT_EQ(1u, r.sheets.size());
    const CapturedSheet& s = r.sheets[0];
    char path[] = "/tmp/koprax-preview-test-XXXXXX";
    // mkstemp creates the file to get a unique name; the descriptor is closed at once because the
    // writer opens the path itself.
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    PreviewSheet sheet = {1, s.width, s.height, s.ink.data(), true};
    char why[200];
    ASSERT_TRUE(WriteSheetPng(path, sheet, 144, why, sizeof why)) << why;
    ReadBack back;
    ASSERT_TRUE(ReadPng(path, &back));
    unlink(path);
    EXPECT_EQ(144u, back.width);
    EXPECT_EQ(144u, back.height);
    // PNG stores whole pixels per metre: 144 / 0.0254 = 5669.3, kept as 5669.
    EXPECT_EQ(5669u, back.perMetre);  // 144 per inch
    // Ink counts up from 0 for bare paper to 255 for full black, while PNG grey runs the other
    // way, so each pixel must be the exact complement.
    for (size_t i = 0; i < s.ink.size(); i++)
        ASSERT_EQ(255 - s.ink[i], back.grey[i]) << "pixel " << i;
    EXPECT_EQ(255, back.grey[back.grey.size() - 1]);  // paper is white
}

TEST(PreviewPng, UnwritablePathIsReported)
{
    std::vector<uint8_t> ink(100, 0);
    PreviewSheet sheet = {1, 10, 10, ink.data(), true};
    char why[200];
    EXPECT_FALSE(WriteSheetPng("/nonexistent/dir/page-1.png", sheet, 72, why, sizeof why));
    EXPECT_STRNE("", why);
    // Unlike the missing directory, /dev/full opens normally and fails only when data is written
    // out, so this covers errors that come after a successful open. Systems without the device
    // skip it.
    if (access("/dev/full", W_OK) == 0) {
        EXPECT_FALSE(WriteSheetPng("/dev/full", sheet, 72, why, sizeof why));
        EXPECT_STRNE("", why);
    }
}

}  // namespace
