// The line renderer byte for byte, the paper feed, and the keyboard stop
// between passes.
#include "print_fixture.h"

#include "platform/backend.h"
#include "platform/platform.h"

#include <cstring>

namespace {

class Render : public ::testing::Test {
  protected:
    void SetUp() override
    {
        FakeReset();
        for (int g = 0; g < 256; g++)
            for (int p = 0; p < 2; p++)
                for (int c = 0; c < 24; c++)
                    PFont[g][p][c] = FixtureWord(g, p, c);
    }

    int16_t Line(const std::string& glyphs, int16_t indent)
    {
        return PrintLineOK((const uint8_t*)glyphs.data(), (int16_t)glyphs.size(), indent);
    }
};

TEST_F(Render, EmptyLineIsThe39Bytes)
{
    LineSpacing.Index = 0;
    CurrentVerticalPos = 100;
    EXPECT_EQ(1, Line("", 0));
    EXPECT_BYTES(Hex("1B 5A 00 00 1B 4A 01 0D 1B 5A 00 00 1B 4A 01 0D 1B 4A 16"
                     "1B 5A 00 00 1B 4A 01 0D 1B 5A 00 00 1B 4A 01 0D 1B 4A 0A 0D"),
                 Printed());
    EXPECT_EQ(136, CurrentVerticalPos);
}

TEST_F(Render, OneGlyphAtPicaIsThe146Bytes)
{
    Pitch.Index = 0;
    LineSpacing.Index = 1;
    const int g = 0x41;
    auto cols = [&](int p, bool upper) {
        std::string s;
        for (int c = 0; c < 24; c++)
            s += (char)(upper ? FixtureWord(g, p, c) >> 8 : FixtureWord(g, p, c) & 0xFF);
        return s;
    };
    const std::string head = Hex("20 20 1B 5A 18 00"), tail = Hex("1B 4A 01 0D");
    std::string expected = head + cols(0, true) + tail + head + cols(1, true) + tail +
                           Hex("1B 4A 16") + head + cols(0, false) + tail + head + cols(1, false) +
                           tail + Hex("1B 4A 0A 0D 1B 4A 07");
    ASSERT_EQ(146u, expected.size());
    EXPECT_EQ(1, Line("A", 2));
    EXPECT_BYTES(expected, Printed());
    // The line builder the other tests compare with says the same.
    EXPECT_BYTES(expected, LineBytes("A", 2));
    EXPECT_EQ(43, CurrentVerticalPos);
}

TEST_F(Render, PitchSpacingAndIndentShapeEveryPass)
{
    const struct {
        int pitch, spacing, count, indent;
        const char* header;
        int vmi;
    } cases[] = {
        {0, 0, 32, 0, "1B 5A 00 03", 36},   {1, 0, 80, 3, "1B 5A 40 06", 36},
        {0, 2, 160, -4, "1B 5A 00 0F", 51}, {1, 3, 7, 1, "1B 5A 8C 00", 72},
        {0, 4, 1, 0, "1B 5A 18 00", 85},
    };
    for (auto& c : cases) {
        FakeReset();
        SetUp();
        Pitch.Index = (int16_t)c.pitch;
        LineSpacing.Index = (int16_t)c.spacing;
        std::string glyphs;
        for (int i = 0; i < c.count; i++)
            glyphs += (char)(i * 37 + 11);  // glyphs from all over the store
        ASSERT_EQ(1, Line(glyphs, (int16_t)c.indent));
        std::string out = Printed();
        EXPECT_BYTES(LineBytes(glyphs, c.indent), out)
            << "pitch " << c.pitch << " spacing " << c.spacing;
        size_t at = c.indent > 0 ? c.indent : 0;
        EXPECT_BYTES(Hex(c.header), out.substr(at, 4));
        size_t D = c.pitch == 0 ? 24 : 20;
        size_t expected_len = 4 * (at + c.count * D + 8) + 7 + (c.spacing ? 3 : 0);
        EXPECT_EQ(expected_len, out.size());
        EXPECT_EQ(c.vmi, CurrentVerticalPos);
    }
}

TEST_F(Render, ColumnBytesAreTheWordsBitsWhateverTheSign)
{
    Pitch.Index = 1;  // elite: columns 20-23 never printed
    for (int c = 0; c < 24; c++) {
        PFont[0][0][c] = c < 20 ? 0x8001 : 0xFFFF;
        PFont[0][1][c] = 0;
        PFont[255][0][c] = 0x7FFE;
        PFont[255][1][c] = 0;
    }
    ASSERT_EQ(1, Line(std::string("\x00\xff", 2), 0));
    std::string out = Printed();
    std::string upper = Hex("1B 5A 28 00") + std::string(20, '\x80') + std::string(20, '\x7f');
    std::string lower = Hex("1B 5A 28 00") + std::string(20, '\x01') + std::string(20, '\xfe');
    EXPECT_BYTES(upper, out.substr(0, 44));
    EXPECT_BYTES(lower, out.substr(2 * 48 + 3, 44));
}

TEST_F(Render, SkipVerticalFeedsInChunksOf255)
{
    const struct {
        int vmi;
        const char* bytes;
    } cases[] = {
        {0, ""},
        {-5, ""},
        {72, "1B 4A 48"},
        {255, "1B 4A FF"},
        {256, "1B 4A FF 1B 4A 01"},
        {510, "1B 4A FF 1B 4A FF"},
        {600, "1B 4A FF 1B 4A FF 1B 4A 5A"},
        {2376,
         "1B 4A FF 1B 4A FF 1B 4A FF 1B 4A FF 1B 4A FF 1B 4A FF 1B 4A FF 1B 4A FF 1B 4A FF 1B 4A 51"},
    };
    for (auto& c : cases) {
        FakeReset();
        CurrentVerticalPos = 10;
        SkipVertical((int16_t)c.vmi);
        EXPECT_BYTES(Hex(c.bytes), Printed()) << c.vmi;
        EXPECT_EQ(10 + c.vmi, CurrentVerticalPos);
    }
}

// A key before the first pass stops and 'y' goes on; an arrow's scan code
// is swallowed at both prompts rather than taken for a key. Either way the
// whole line goes out and the job's line is back on row 24.
TEST_F(Render, StopAndResumePrintsTheWholeLine)
{
    struct {
        const char* what;
        std::string keys;
        const char* text;
        int spaces;
    } cases[] = {
        {"a key stops, y goes on", "xy", "AB", 1},
        {"an arrow stops, another arrow goes on", std::string("\0H\0P", 4), "A", 0},
    };
    for (const auto& t : cases) {
        FakeReset();
        SetUp();
        SCOPED_TRACE(t.what);
        strcpy(FileName, "report.txt");
        FakeKeys(t.keys);
        EXPECT_EQ(1, Line(t.text, t.spaces));
        EXPECT_BYTES(LineBytes(t.text, t.spaces), Printed());
        EXPECT_EQ("", FakeKeysLeft());
        EXPECT_EQ(36, CurrentVerticalPos);
        EXPECT_EQ("Printing report.txt .... (Press any key to stop)", ScreenRow(24).substr(0, 48));
        EXPECT_EQ(std::string(80, ' '), ScreenRow(25));
    }
}

TEST_F(Render, StopPromptStandsOnRow24)
{
    // The screen is looked at while the second key is awaited.
    FakeKeys("x");
    static std::string row24;
    FakeBeforeKey = [] {
        if (FakeKeysLeft().empty()) {
            row24 = ScreenRow(24);
            FakeBeforeKey = nullptr;
            FakeKeys("c");
        }
    };
    EXPECT_EQ(1, Line("A", 0));
    EXPECT_EQ("Printing is STOPPED.  Press ESC to abort or any other key to continue...",
              row24.substr(0, 72));
}

TEST_F(Render, EscAloneAbandonsBeforeAnyPass)
{
    // Stopped and resumed at the polls before, stopped with Esc alone at
    // the poll before pass k: the passes sent stay, then CR, result 0.
    for (int k = 0; k < 4; k++) {
        FakeReset();
        SetUp();
        CurrentVerticalPos = 50;
        std::string keys;
        for (int i = 0; i < k; i++)
            keys += "xy";
        FakeKeys(keys + "x\x1b");
        EXPECT_EQ(0, Line("AB", 2)) << "pass " << k;
        std::string expected;
        for (int i = 0; i < k; i++) {
            expected += PassBytes("AB", 2, i % 2, i < 2, 20);
            if (i == 1)
                expected += Hex("1B 4A 16");
        }
        EXPECT_BYTES(expected + Hex("0D"), Printed()) << "pass " << k;
        // The paper position counts the feeds of the passes sent.
        const int16_t fedBefore[4] = {0, 1, 24, 25};
        EXPECT_EQ(50 + fedBefore[k], CurrentVerticalPos) << "pass " << k;
    }
}

TEST_F(Render, DoubleEscDoesNotAbandon)
{
    // The second Esc is already waiting: printing goes on, and the next
    // poll stops again at once; 'z' then lets it finish.
    FakeKeys("x\x1b\x1bz");
    EXPECT_EQ(1, Line("AB", 0));
    EXPECT_BYTES(LineBytes("AB", 0), Printed());
    EXPECT_EQ("", FakeKeysLeft());
}

TEST_F(Render, TerminatingSignalAbandonsThroughTheStopPrompt)
{
    TerminateRequested = 1;
    CurrentVerticalPos = 7;
    EXPECT_EQ(0, Line("AB", 0));
    EXPECT_BYTES(Hex("0D"), Printed());
    EXPECT_EQ(7, CurrentVerticalPos);
    TerminateRequested = 0;
}

TEST_F(Render, FailedPrinterEndsTheLineAtThePoll)
{
    FakePrinterBroken = true;
    SendByte(0x41);  // something for the sink to fail on
    EXPECT_EQ(0, Line("AB", 0));
    EXPECT_EQ(1, PrinterFailed());
    EXPECT_EQ(0, CurrentVerticalPos);
    EXPECT_EQ("", FakePrinter);
}

}  // namespace
