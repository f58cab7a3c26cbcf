// The 24-pin head in the preview: ESC * 39 and 40 (which loses the second
// of two neighbouring dots), ESC J in 1/180 inch and ESC Z with its dots
// 1/60 inch apart; a job KOPRAX printed for each head
// gives the same sheets with every line at the same height; and a 9-pin
// stream on a 24-pin printer comes out 6/5 taller.
#include "tests/tools/preview/support.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

// The rows of a sheet that hold ink, as bands of touching rows.
struct Band {
    int top, bottom;
};
std::vector<Band> Bands(const CapturedSheet& s)
{
    std::vector<Band> bands;
    bool in = false;
    for (int y = 0; y < s.height; y++) {
        bool ink = false;
        for (int x = 0; x < s.width && !ink; x++)
            ink = s.At(x, y) >= 128;
        if (ink && !in)
            bands.push_back({y, y});
        if (ink)
            bands.back().bottom = y;
        in = ink;
    }
    return bands;
}

// Centre of the ink of a sheet, in pixels from its top left.
struct Centre {
    double x = 0, y = 0;
};
Centre CentreOf(const CapturedSheet& s)
{
    double sx = 0, sy = 0, sum = 0;
    for (int y = 0; y < s.height; y++)
        for (int x = 0; x < s.width; x++) {
            sx += (double)s.At(x, y) * x;
            sy += (double)s.At(x, y) * y;
            sum += s.At(x, y);
        }
    return sum > 0 ? Centre{sx / sum, sy / sum} : Centre{};
}

PreviewOptions Head(int head, PreviewOptions o)
{
    o.head = head;
    return o;
}

TEST(Preview24, DotsAndFeedsInTheHeadsUnits)
{
    // One dot each way at 1080 dpi, so that every 1/1080 inch is a pixel:
    // the dot's centre lies half a 9-pin dot (7.5 pixels) from the head.
    const struct {
        const char* name;
        int head;
        std::string stream;
        double x, y;
    } cases[] = {
        {"ESC J 180 on 24 pins is an inch", 24, "1B 4A B4 1B 2A 28 01 00 80 00 00", 7.5,
         1080 + 7.5},
        {"ESC J 216 on 9 pins is an inch", 9, "1B 4A D8 1B 5A 01 00 80", 7.5, 1080 + 7.5},
        {"the 24th dot of ESC * 40 is 23/180 inch down", 24, "1B 2A 28 01 00 00 00 01", 7.5,
         23 * 6 + 7.5},
        {"ESC * 40 columns are 1/360 inch", 24, "1B 2A 28 0A 00" + std::string(54, '0') + "800000",
         9 * 3 + 7.5, 7.5},
        {"ESC * 39 columns are 1/180 inch", 24, "1B 2A 27 0A 00" + std::string(54, '0') + "800000",
         9 * 6 + 7.5, 7.5},
        {"ESC Z's last pin on 24 pins is 7/60 inch down", 24, "1B 5A 01 00 01", 7.5, 7 * 18 + 7.5},
        {"ESC Z's last pin on 9 pins is 7/72 inch down", 9, "1B 5A 01 00 01", 7.5, 7 * 15 + 7.5},
        {"a space is 1/10 inch on 24 pins", 24, "20 1B 2A 28 01 00 80 00 00", 108 + 7.5, 7.5},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // (the long cases spell their empty columns as a run of hex digits)
        Render r = RenderStream(Bytes(c.stream.c_str()), Head(c.head, Small(2 * 216, 1080, 1.0)));
        ASSERT_GE(r.sheets.size(), 1u);
        Centre m = CentreOf(r.sheets[0]);
        EXPECT_NEAR(c.x, m.x, 0.75);
        EXPECT_NEAR(c.y, m.y, 0.75);
        EXPECT_EQ(0u, r.skipped);
    }
}

// Sheets of 2525/216 inch on 24 pins: KOPRAX feeds each sheet's end to the
// nearest 1/180 inch (2104, 4208, 6313 steps), so the third ends 1/360 inch
// past its perforation. That is the end of the third sheet, not a fourth.
TEST(Preview24, AJobEndingWithinItsRoundingOfThePerforationTakesNoFurtherSheet)
{
    std::string stream;
    long sent = 0;
    for (long end : {2104L, 4208L, 6313L}) {
        stream +=
            std::string("\x1b*\x28\x01\x00\x80\x00\x00", 8);  // ESC * 40, one column: the top dot
        for (; sent < end; sent += std::min(255L, end - sent)) {
            stream += "\x1bJ";  // ESC J n: n/180 inch
            stream += (char)std::min(255L, end - sent);
        }
    }
    Render r = RenderStream(stream, Head(24, Small(2525, 72, 1.0)));
    EXPECT_EQ(3u, r.sheets.size());
    for (const CapturedSheet& s : r.sheets)
        EXPECT_GT(s.InkSum(), 0) << "sheet " << s.number;
}

// An ESC * run of mode m, 39 or 40: each column its three bytes.
std::string Run24(int m, const std::vector<uint32_t>& columns)
{
    const char command[] = {'\x1b', '*', (char)m, 0};
    std::string s;
    PassStart(s, 0, command, (unsigned)columns.size());
    for (uint32_t c : columns) {
        s += (char)(c >> 16);
        s += (char)(c >> 8);
        s += (char)c;
    }
    return s;
}

TEST(Preview24, Mode40LosesTheSecondOfTwoNeighbouringDotsAndMode39NoDot)
{
    // ESC * 40 (360 per inch) cannot fire a pin in two neighbouring columns,
    // whichever of its three bytes holds the pin; ESC * 39 (180) can.
    const struct {
        int mode;
        std::vector<uint32_t> sent, printed;
        unsigned long long dropped;
    } cases[] = {
        {40, {0x800000, 0x800000}, {0x800000, 0x000000}, 1},
        {40, {0x800000, 0x800000, 0x800000, 0x800000}, {0x800000, 0, 0x800000, 0}, 2},
        {40, {0x000100, 0x000100, 0x000100}, {0x000100, 0, 0x000100}, 1},   // the middle byte
        {40, {0x000001, 0x000001}, {0x000001, 0}, 1},                       // the bottom pin
        {40, {0xFFFFFF, 0xFFFFFF, 0xFFFFFF}, {0xFFFFFF, 0, 0xFFFFFF}, 24},  // every pin on its own
        {40,
         {0xF0000F, 0x3C003C, 0x0F00F0},
         {0xF0000F, 0x0C0030, 0x0300C0},
         8},  // only the pins that fired
        {40,
         {0xAA55AA, 0x55AA55, 0xAA55AA},
         {0xAA55AA, 0x55AA55, 0xAA55AA},
         0},  // a checkerboard prints whole
        {40, {0x800000, 0x000000, 0x800000}, {0x800000, 0x000000, 0x800000}, 0},
        {39, {0x800000, 0x800000}, {0x800000, 0x800000}, 0},
        {39, {0xFFFFFF, 0xFFFFFF, 0xFFFFFF}, {0xFFFFFF, 0xFFFFFF, 0xFFFFFF}, 0},
    };
    PreviewOptions o = Head(24, Small(216, 720, 1.0)), all = o;
    all.asSent = true;
    for (auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.sent) + " mode " + std::to_string(c.mode));
        Render printed = RenderStream(Run24(c.mode, c.sent), o);
        Render expected = RenderStream(Run24(c.mode, c.printed), all);
        Render sent = RenderStream(Run24(c.mode, c.sent), all);
        EXPECT_EQ(c.dropped, printed.dropped);
        EXPECT_EQ(c.dropped, sent.dropped);  // counted the same when drawn as sent
        EXPECT_EQ(0u, printed.skipped);
        ASSERT_EQ(1u, printed.sheets.size());
        EXPECT_TRUE(printed.sheets[0].ink == expected.sheets[0].ink);
        EXPECT_EQ(c.dropped == 0, printed.sheets[0].ink == sent.sheets[0].ink);
    }
}

TEST(Preview24, EachRunStartsAfreshAndOnlyA24PinHeadKnowsTheModes)
{
    PreviewOptions o = Head(24, Small(216, 720, 1.0));
    // Two runs of one column side by side, and a run of 180 per inch after
    // one of 360: nothing lost. A pass's second run after a CR loses its own.
    const struct {
        const char* stream;
        unsigned long long dropped;
    } runs[] = {
        {"1B 2A 28 01 00 80 00 00 1B 2A 28 01 00 80 00 00", 0},
        {"1B 2A 28 01 00 80 00 00 1B 2A 27 02 00 80 00 00 80 00 00", 0},
        {"1B 2A 28 02 00 80 00 00 80 00 00 0D 1B 2A 28 02 00 80 00 00 80 00 00", 2},
    };
    for (auto& r : runs) {
        SCOPED_TRACE(r.stream);
        EXPECT_EQ(r.dropped, RenderStream(Bytes(r.stream), o).dropped);
    }
    // ESC Z drops the second of two neighbouring dots on either head.
    EXPECT_EQ(1u, RenderStream(Bytes("1B 5A 02 00 80 80"), o).dropped);
    // A 9-pin printer knows no ESC * 40 and steps over its three bytes a
    // column as one command; another ESC * mode on 24 pins is stepped over
    // and counted too.
    for (auto c : {std::make_pair(9, "1B 2A 28 02 00 80 00 00 80 00 00"),
                   std::make_pair(24, "1B 2A 21 02 00 80 00 00 80 00 00")}) {
        SCOPED_TRACE(c.second);
        Render r = RenderStream(Bytes(c.second), Head(c.first, Small(216, 720, 1.0)));
        EXPECT_EQ(0, r.sheets.empty() ? 0 : r.sheets[0].InkSum());
        EXPECT_EQ(1u, r.skipped);
        EXPECT_EQ(0u, r.dropped);
    }
}

// Prints text with KOPRAX on the given head, with the bundled font and the
// settings of par (KOPRAX.PAR; empty: the initial settings).
std::string PrintWithHead(const std::string& text, int head, const std::string& par = "")
{
    char dir[] = "/tmp/koprax-preview-head-XXXXXX";
    if (!mkdtemp(dir))
        return "";
    std::string d = dir;
    std::ofstream(d + "/text.txt") << text;
    if (!par.empty())
        std::ofstream(d + "/KOPRAX.PAR") << par;
    std::string cmd = "cd " + d + " && printf ' ' | KOPRAX_HEAD=" + std::to_string(head) +
                      " KOPRAX_PRN=job.prn " KOPRAX_BINARY_DIR "/koprax text.txt > out.txt 2>&1";
    int rc = system(cmd.c_str());
    std::ifstream in(d + "/job.prn", std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    std::ifstream shown(d + "/out.txt");
    std::stringstream said;
    said << shown.rdbuf();
    EXPECT_EQ(std::string::npos, said.str().find("No 24-pin companion")) << said.str();
    cmd = "rm -rf " + d;
    if (system(cmd.c_str()) != 0 || rc != 0)
        return "";
    return bytes.str();
}

TEST(Preview24, BothHeadsPrintTheSameSheetsWithTheLinesAtTheSameHeight)
{
    // Letters of the x-height only, so that every line is a band of its own.
    // At the defaults 130 lines over three letter sheets of 54; at 4 lines
    // per inch (51/216, 42.5/180) under a top margin of 41/216, whose
    // positions seldom fall on a 1/180 inch, two legal sheets of 54 and some.
    const struct {
        const char* name;
        std::string par;
        int lengthVMI;
        size_t lines;      // a full sheet
        size_t lastLines;  // the third sheet
    } cases[] = {
        {"defaults", "", 2376, 54, 22},
        {"4 lines per inch on legal", "0 1 10 2 1 9999 1 41 216 0 32 2 5 0 1 text.txt . ", 3024, 54,
         10},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text;
        for (size_t i = 0; i < 2 * c.lines + c.lastLines; i++)
            text += i % 2 ? "mmmm nnnn xxxx\n" : "uuuu vvvv wwww\n";
        std::string job9 = PrintWithHead(text, 9, c.par), job24 = PrintWithHead(text, 24, c.par);
        ASSERT_FALSE(job9.empty());
        ASSERT_FALSE(job24.empty());
        EXPECT_NE(job9, job24);
        PreviewOptions o = Small(c.lengthVMI, 144, 8.5);
        Render r9 = RenderStream(job9, Head(9, o)), r24 = RenderStream(job24, Head(24, o));
        ASSERT_EQ(3u, r9.sheets.size());
        ASSERT_EQ(r9.sheets.size(), r24.sheets.size());
        EXPECT_EQ(0u, r24.skipped);
        const double dot = 144 / 72.0;  // one 9-pin dot in pixels
        for (size_t s = 0; s < r9.sheets.size(); s++) {
            SCOPED_TRACE("sheet " + std::to_string(s + 1));
            std::vector<Band> b9 = Bands(r9.sheets[s]), b24 = Bands(r24.sheets[s]);
            ASSERT_EQ(s < 2 ? c.lines : c.lastLines, b9.size());
            ASSERT_EQ(b9.size(), b24.size());
            for (size_t i = 0; i < b9.size(); i++) {
                EXPECT_NEAR(b9[i].top, b24[i].top, dot) << "line " << i + 1;
                EXPECT_NEAR(b9[i].bottom, b24[i].bottom, dot) << "line " << i + 1;
            }
        }
    }
}

TEST(Preview24, NinePinStreamOnATwentyFourPinPrinterIsSixFifthsTaller)
{
    // The fault the 24-pin head mends: the 9-pin job's ESC J counts taken
    // as 1/180 inch. Two letter sheets of 54 lines run over three, each
    // line 6/5 as far down as it should be.
    std::string text;
    for (int i = 0; i < 108; i++)
        text += i < 107 ? "mmmm nnnn xxxx\n" : "mmmm nnnn xxxx";
    std::string job9 = PrintWithHead(text, 9);
    ASSERT_FALSE(job9.empty());
    PreviewOptions o = Small(2376, 144, 8.5);
    Render right = RenderStream(job9, Head(9, o)), stretched = RenderStream(job9, Head(24, o));
    ASSERT_EQ(2u, right.sheets.size());
    EXPECT_EQ(3u, stretched.sheets.size());
    // Each line's passes fall apart too; what is measured is where the ink
    // of the job starts and ends, counted from the top of the first sheet.
    const int H = right.sheets[0].height;
    auto first = [](const Render& r) { return (double)Bands(r.sheets.front()).front().top; };
    auto last = [H](const Render& r) {
        return (double)Bands(r.sheets.back()).back().bottom + H * (r.sheets.size() - 1.0);
    };
    const double dot = 144 / 72.0;
    EXPECT_NEAR(first(right) * 6 / 5, first(stretched), dot);
    EXPECT_NEAR(last(right) * 6 / 5, last(stretched), 2 * dot);
    // 54 lines fill 9 inches of the first sheet as printed; stretched, the
    // first sheet has ink to its end.
    EXPECT_NEAR(10 * 144, Bands(right.sheets[0]).back().bottom, 0.3 * 144);
    EXPECT_GT(Bands(stretched.sheets[0]).back().bottom, H - 0.2 * 144);
}

}  // namespace
