// Where dots land: pins, passes, text spaces, CR and LF, sheets and their
// breaks at the paper length, and the right edge of the paper.
#include "tests/tools/preview/support.h"

#include <cmath>

namespace {

struct DotCase {
    const char* stream;
    double column;  // left edge of the dot, 1/240 inch
    double row;     // top of the dot, 1/216 inch
};

TEST(PreviewGeometry, SingleDotLandsWhereTheHeadIs)
{
    const DotCase cases[] = {
        {"1B 5A 01 00 80", 0, 0},   // top pin
        {"1B 5A 01 00 01", 0, 21},  // bottom pin, 7 x 3/216 lower
        {"1B 5A 01 00 10", 0, 9},
        {"1B 4A 01 1B 5A 01 00 80", 0, 1},   // second pass, 1/216 lower
        {"1B 4A 18 1B 5A 01 00 80", 0, 24},  // lower band
        {"20 1B 5A 01 00 80", 24, 0},        // one text space: 24 columns
        {"20 20 20 1B 5A 01 00 80", 72, 0},
        {"20 20 1B 5A 02 00 00 80", 49, 0},
        {"1B 5A 01 00 00 1B 5A 01 00 80", 1, 0},  // runs follow each other
        {"20 20 0D 1B 5A 01 00 80", 0, 0},        // CR: back to the left edge
        {"20 20 0A 1B 5A 01 00 80", 0, 36},       // LF: 1/6 inch and the left edge
        {"1B 4A 00 1B 5A 01 00 80", 0, 0},        // ESC J 0 moves nothing
        {"1B 4C 01 00 01", 0, 21},                // ESC L: the same pins
        {"1B 4C 03 00 00 00 80", 4, 0},           // at 120 columns per inch
        {"1B 4C 02 00 80 80", 1, 0},              // both neighbours print: their middle
    };
    for (const DotCase& c : cases) {
        SCOPED_TRACE(c.stream);
        Render r = RenderStream(Bytes(c.stream), Small());
        ASSERT_EQ(1u, r.sheets.size());
        Centre got = InkCentre(r.sheets[0]);
        Centre want = DotCentre(c.column, c.row, 432);
        EXPECT_NEAR(want.x, got.x, 0.2);
        EXPECT_NEAR(want.y, got.y, 0.2);
        EXPECT_EQ(0u, r.skipped);
    }
}

TEST(PreviewGeometry, DotIsRoundAndAboutAPointAcross)
{
    Render r = RenderStream(Bytes("20 1B 5A 01 00 80"), Small(216, 720));
    const CapturedSheet& s = r.sheets[0];
    Centre c = DotCentre(24, 0, 720);  // 10 pixels across at 720 dpi
    int cx = (int)c.x, cy = (int)c.y;
    EXPECT_EQ(255, s.At(cx, cy));
    EXPECT_EQ(255, s.At(cx - 3, cy));
    EXPECT_EQ(255, s.At(cx, cy + 3));
    EXPECT_EQ(0, s.At(cx - 7, cy));
    EXPECT_EQ(0, s.At(cx, cy + 7));
    // the corners of its square are paper
    EXPECT_EQ(0, s.At(cx - 5, cy - 5));
    EXPECT_EQ(0, s.At(cx + 5, cy + 5));
    // area of a 10-pixel disc
    EXPECT_NEAR(M_PI * 25 * 255, (double)s.InkSum(), 0.05 * M_PI * 25 * 255);
}

TEST(PreviewGeometry, SecondPassShowsAtTheDefaultResolution)
{
    // 1/216 inch is two thirds of a pixel at 144 dpi: the dot moves by that.
    PreviewOptions o = Small(216, 144);
    Centre first = InkCentre(RenderStream(Bytes("1B 5A 01 00 80"), o).sheets[0]);
    Centre second = InkCentre(RenderStream(Bytes("1B 4A 01 1B 5A 01 00 80"), o).sheets[0]);
    EXPECT_NEAR(144.0 / 216.0, second.y - first.y, 0.15);
    EXPECT_NEAR(first.x, second.x, 0.01);
}

struct SheetCase {
    const char* stream;
    size_t sheets;
    int inkedSheet;  // 1-based sheet holding the one dot, 0 for none
    double row;      // top of the dot on that sheet
};

TEST(PreviewGeometry, SheetsBreakAtThePaperLength)
{
    // paper of 216/216 inch
    const SheetCase cases[] = {
        {"", 1, 0, 0},                   // an empty stream: one blank sheet
        {"1B 4A D8", 1, 0, 0},           // fed to the end: no new sheet
        {"1B 4A D8 1B 4A 01", 2, 0, 0},  // the paper moved on
        {"1B 4A D8 1B 5A 01 00 80", 2, 2, 0},
        {"1B 4A D7 1B 5A 01 00 01", 2, 2, 20},                    // the bottom pin crosses over
        {"1B 4A FF 1B 4A FF 1B 4A 12 1B 5A 01 00 80", 3, 3, 96},  // 528 = 2 x 216 + 96
        {"0C", 1, 0, 0},                                          // FF at the top: one sheet out
        {"0C 0C 1B 5A 01 00 80", 3, 3, 0},
        {"1B 4A 10 20 0C 1B 5A 01 00 80", 2, 2, 0},     // FF: top of the next sheet, left edge
        {"0A 0A 0A 0A 0A 0A 1B 5A 01 00 80", 2, 2, 0},  // six LFs make an inch
    };
    for (const SheetCase& c : cases) {
        SCOPED_TRACE(c.stream);
        Render r = RenderStream(Bytes(c.stream), Small());
        ASSERT_EQ(c.sheets, r.sheets.size());
        for (size_t i = 0; i < r.sheets.size(); i++) {
            const CapturedSheet& s = r.sheets[i];
            EXPECT_EQ((int)i + 1, s.number);
            EXPECT_EQ(432, s.width);
            EXPECT_EQ(432, s.height);
            if ((int)i + 1 != c.inkedSheet) {
                EXPECT_EQ(0, s.InkSum()) << "sheet " << i + 1;
            } else {
                Centre want = DotCentre(0, c.row, 432);
                EXPECT_NEAR(want.x, InkCentre(s).x, 0.2);
                EXPECT_NEAR(want.y, InkCentre(s).y, 0.2);
            }
        }
    }
}

TEST(PreviewGeometry, DotOnThePerforationInksBothSheets)
{
    // A dot whose top lies 1/216 inch above the break: a third on the first
    // sheet, the rest on the second.
    Render r = RenderStream(Bytes("1B 4A D7 1B 5A 01 00 80"), Small());
    ASSERT_EQ(2u, r.sheets.size());
    long long above = r.sheets[0].InkSum(), below = r.sheets[1].InkSum();
    EXPECT_GT(above, 0);
    EXPECT_GT(below, above);
    Render whole = RenderStream(Bytes("1B 4A 64 1B 5A 01 00 80"), Small());
    EXPECT_NEAR((double)whole.sheets[0].InkSum(), (double)(above + below), 0.02 * (above + below));
    // the bottom rows of the first sheet and the top rows of the second
    for (int y = 0; y < 420; y++)
        for (int x = 0; x < 20; x++)
            ASSERT_EQ(0, r.sheets[0].At(x, y));
}

TEST(PreviewGeometry, AllPinsOfAPassAcrossTheBreakLandOnTheNextSheet)
{
    // The head 1/216 inch above the break: pin 0 straddles it, pins 1-7
    // (3/216 inch apart, the lowest 21/216 below the head) land wholly on
    // the next sheet, at every resolution.
    for (int dpi : {72, 432, 1200}) {
        SCOPED_TRACE(dpi);
        PreviewOptions o = Small(216, dpi);
        Render r = RenderStream(Bytes("1B 4A D7 1B 5A 01 00 FF"), o);
        ASSERT_EQ(2u, r.sheets.size());
        Render whole = RenderStream(Bytes("1B 4A 20 1B 5A 01 00 FF"), o);
        long long split = r.sheets[0].InkSum() + r.sheets[1].InkSum();
        EXPECT_NEAR((double)whole.sheets[0].InkSum(), (double)split, 0.02 * split);
        // The lowest dot: its centre 20/216 + half a dot below the break.
        const CapturedSheet& next = r.sheets[1];
        int cy = (int)((20 + 1.5) * dpi / 216.0);
        int cx = (int)(dpi / 144.0);
        EXPECT_GT(next.At(cx, cy), 128);
    }
}

TEST(PreviewGeometry, LetterSheetsAtTheDefaultResolution)
{
    // 2376/216 inch: nine ESC J 255 and an ESC J 81 to the top of sheet 2.
    std::string feed;
    for (int i = 0; i < 9; i++)
        feed += Bytes("1B 4A FF");
    feed += Bytes("1B 4A 51 0D");
    PreviewOptions o;  // Letter, 144 dpi
    Render r = RenderStream(Bytes("1B 5A 01 00 80") + feed + Bytes("1B 5A 01 00 80"), o);
    ASSERT_EQ(2u, r.sheets.size());
    for (const CapturedSheet& s : r.sheets) {
        EXPECT_EQ(1224, s.width);
        EXPECT_EQ(1584, s.height);
        Centre c = InkCentre(s);
        Centre want = DotCentre(0, 0, 144);
        EXPECT_NEAR(want.x, c.x, 0.2);
        EXPECT_NEAR(want.y, c.y, 0.2);
    }
    // one unit short of the length stays on the first sheet
    feed[feed.size() - 2] = 0x50;
    Render short1 = RenderStream(Bytes("1B 5A 01 00 80") + feed + Bytes("1B 5A 01 00 80"), o);
    ASSERT_EQ(2u, short1.sheets.size());  // the dot crosses the break
    EXPECT_GT(short1.sheets[0].InkSum(), r.sheets[0].InkSum());
}

TEST(PreviewGeometry, DotsBeyondTheRightEdgeAreClipped)
{
    // 1 inch of paper is 240 columns; a run of 400 columns and an indent of
    // 50 inches stay inside the sheet buffer.
    std::string run = Bytes("1B 5A 90 01");
    for (int i = 0; i < 400; i++)
        run += (char)(i % 2 ? 0x00 : 0xFF);
    Render r = RenderStream(run, Small(216, 72));
    ASSERT_EQ(1u, r.sheets.size());
    const CapturedSheet& s = r.sheets[0];
    EXPECT_GT(s.At(71, 2), 0);  // the last pixel column still gets ink
    std::string far(500, ' ');
    Render r2 = RenderStream(far + run, Small(216, 72));
    EXPECT_EQ(0, r2.sheets[0].InkSum());
    EXPECT_EQ(0u, r2.skipped);
}

TEST(PreviewGeometry, A4AndCustomSheetSizes)
{
    struct {
        int length;
        double width;
        int w, h;
    } cases[] = {
        {2525, 210 / 25.4, 1191, 1683},
        {3024, 8.5, 1224, 2016},
        {2268, 7.25, 1044, 1512},
        {1000, 8.5, 1224, 667},
    };
    for (auto& c : cases) {
        PreviewOptions o;
        o.paperLengthVMI = c.length;
        o.paperWidthInches = c.width;
        Render r = RenderStream("", o);
        ASSERT_EQ(1u, r.sheets.size());
        EXPECT_EQ(c.w, r.sheets[0].width);
        EXPECT_EQ(c.h, r.sheets[0].height);
    }
}

TEST(PreviewGeometry, OptionsOutOfRangeAreRefused)
{
    Preview* pv = new Preview;
    std::vector<CapturedSheet> sink;
    PreviewOptions o;
    EXPECT_TRUE(PreviewBegin(*pv, o, CaptureSheet, &sink));
    o.paperLengthVMI = 71;
    EXPECT_FALSE(PreviewBegin(*pv, o, CaptureSheet, &sink));
    o = PreviewOptions();
    o.dpi = 35;
    EXPECT_FALSE(PreviewBegin(*pv, o, CaptureSheet, &sink));
    o = PreviewOptions();
    o.dpi = 1200;
    o.paperLengthVMI = 21600;  // 100 inches at 1200 dpi: too large to hold
    EXPECT_FALSE(PreviewBegin(*pv, o, CaptureSheet, &sink));
    delete pv;
}

}  // namespace
