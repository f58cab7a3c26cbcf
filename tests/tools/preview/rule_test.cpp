// The print head's limit at 240 columns per inch: a pin that fired in one
// column cannot fire in the next column of the same run.
#include "tests/tools/preview/support.h"

namespace {

std::string ImageRun(const std::vector<uint8_t>& columns)
{
    std::string s = "\x1bZ";
    s += (char)(columns.size() & 0xFF);
    s += (char)(columns.size() >> 8);
    for (uint8_t c : columns)
        s += (char)c;
    return s;
}

PreviewOptions AsSent(PreviewOptions o)
{
    o.asSent = true;
    return o;
}

// Nothing of the stream is lost: dots are drawn, and the picture is the one
// drawn with every dot as sent.
void ExpectEveryDot(const std::string& stream, const PreviewOptions& o)
{
    Render r = RenderStream(stream, o);
    Render all = RenderStream(stream, AsSent(o));
    EXPECT_EQ(0u, r.dropped);
    ASSERT_EQ(1u, r.sheets.size());
    ASSERT_EQ(1u, all.sheets.size());
    EXPECT_GT(r.sheets[0].InkSum(), 0);
    EXPECT_TRUE(r.sheets[0].ink == all.sheets[0].ink);
}

struct RuleCase {
    std::vector<uint8_t> sent;
    std::vector<uint8_t> printed;  // what the head puts on paper
    unsigned long long dropped;
};

TEST(PreviewDropRule, SecondOfTwoNeighbouringDotsIsLost)
{
    const RuleCase cases[] = {
        {{0x80, 0x80, 0x80, 0x80}, {0x80, 0x00, 0x80, 0x00}, 2},  // 1 1 1 1: columns 0 and 2
        {{0x80, 0x00, 0x80, 0x80}, {0x80, 0x00, 0x80, 0x00}, 1},
        {{0x80, 0x80, 0x00, 0x80, 0x80}, {0x80, 0x00, 0x00, 0x80, 0x00}, 2},
        {{0x00, 0x80, 0x80, 0x80}, {0x00, 0x80, 0x00, 0x80}, 1},
        {{0xFF, 0xFF, 0xFF}, {0xFF, 0x00, 0xFF}, 8},              // every pin on its own
        {{0xF0, 0x3C, 0x0F}, {0xF0, 0x0C, 0x03}, 4},              // only the pins that fired
        {{0xAA, 0x55, 0xAA, 0x55}, {0xAA, 0x55, 0xAA, 0x55}, 0},  // a checkerboard prints whole
        {{0x01}, {0x01}, 0},
    };
    for (const RuleCase& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.sent));
        Render printed = RenderStream(ImageRun(c.sent), Small());
        Render expected = RenderStream(ImageRun(c.printed), AsSent(Small()));
        Render sent = RenderStream(ImageRun(c.sent), AsSent(Small()));
        EXPECT_EQ(c.dropped, printed.dropped);
        EXPECT_EQ(c.dropped, sent.dropped);  // counted the same when drawn as sent
        ASSERT_EQ(1u, printed.sheets.size());
        EXPECT_TRUE(printed.sheets[0].ink == expected.sheets[0].ink);
        if (c.dropped) {
            EXPECT_GT(sent.sheets[0].InkSum(), printed.sheets[0].InkSum());
        }
    }
}

TEST(PreviewDropRule, EachRunStartsAfresh)
{
    // Two runs of one column each, side by side: both dots print. Text
    // spaces and feeds between runs change nothing about that.
    const char* streams[] = {
        "1B 5A 01 00 80 1B 5A 01 00 80",
        "1B 5A 01 00 80 1B 4A 01 0D 1B 5A 01 00 80",
        "1B 5A 02 00 80 80 0D 1B 5A 02 00 80 80",
    };
    const unsigned long long dropped[] = {0, 0, 2};
    for (int i = 0; i < 3; i++) {
        SCOPED_TRACE(streams[i]);
        Render r = RenderStream(Bytes(streams[i]), Small());
        Render all = RenderStream(Bytes(streams[i]), AsSent(Small()));
        EXPECT_EQ(dropped[i], r.dropped);
        EXPECT_EQ(dropped[i] == 0, r.sheets[0].ink == all.sheets[0].ink);
    }
}

TEST(PreviewDropRule, GlyphBoundaryAtBothPitches)
{
    // Glyph 1 ends with a dot in column 19 (elite's last) or 23 (pica's
    // last); glyph 2 starts with the same pin in column 0. Only the pitch
    // that sends that last column next to glyph 2 loses a dot.
    struct {
        int lastColumn;
        int pass;
        uint16_t bit;
        unsigned long long picaDropped, eliteDropped;
    } cases[] = {
        {23, 0, 0x8000, 1, 0},
        {19, 0, 0x8000, 0, 1},
        {23, 1, 0x0001, 1, 0},  // the other pass, lower band
        {19, 1, 0x0100, 0, 1},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.lastColumn * 10 + c.pass);
        Font f;
        f.w[1][c.pass][c.lastColumn] = c.bit;
        f.w[2][c.pass][0] = c.bit;
        Render pica = RenderStream(LineStream(f, {1, 2}, 24, 3), Small(216, 144, 2.0));
        Render elite = RenderStream(LineStream(f, {1, 2}, 20, 3), Small(216, 144, 2.0));
        EXPECT_EQ(c.picaDropped, pica.dropped);
        EXPECT_EQ(c.eliteDropped, elite.dropped);
        // the same glyphs the other way round lose nothing
        ExpectEveryDot(LineStream(f, {2, 1}, 24), Small(216, 144, 2.0));
        ExpectEveryDot(LineStream(f, {2, 1}, 20), Small(216, 144, 2.0));
    }
}

TEST(PreviewDropRule, PassesApartShareNoLimit)
{
    // The same pin in neighbouring columns of the two passes: different runs,
    // 1/216 inch apart, so both dots print.
    Font f;
    f.w[5][0][0] = 0x8000;
    f.w[5][1][1] = 0x8000;
    ExpectEveryDot(LineStream(f, {5}, 24), Small());
}

}  // namespace
