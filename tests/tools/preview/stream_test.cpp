// Bytes beyond KOPRAX's own: other commands stepped over whole, text as
// boxes, streams cut short, garbage, and a stream fed in pieces.
#include "tests/tools/preview/support.h"

#include <random>

namespace {

const char* const OneDot = "1B 5A 01 00 80";

TEST(PreviewStream, OtherCommandsAreSteppedOverWithTheirParameters)
{
    // Each command's parameters and data hold bytes that would draw or move
    // the paper if they were read as commands.
    struct {
        const char* command;
        unsigned long long skipped;
    } cases[] = {
        {"1B 40", 1},                                               // ESC @
        {"1B 33 5A", 1},                                            // ESC 3 n
        {"1B 43 0C", 1},                                            // ESC C n
        {"1B 43 00 0C", 1},                                         // ESC C NUL n
        {"1B 4B 03 00 1B 4A 40", 1},                                // ESC K: 3 data bytes
        {"1B 59 01 00 0C", 1},                                      // ESC Y
        {"1B 2A 03 04 00 1B 4A 40 0C", 1},                          // ESC * m n1 n2
        {"1B 5E 00 02 00 0A 0A 0A 0C", 1},                          // ESC ^: two bytes a column
        {"1B 28 55 01 00 0A", 1},                                   // ESC ( c nL nH
        {"1B 42 0A 14 00", 1},                                      // ESC B tabs to NUL
        {"1B 44 08 10 18 00", 1},                                   // ESC D
        {"1B 62 00 0A 00", 1},                                      // ESC b channel tabs
        {"1B 26 00 41 41 00 0A 0A 0A 0A 0A 0A 0A 0A 0A 0A 0A", 1},  // ESC &, one character
        {"1B 6A 10", 1},                                            // reverse feed is not drawn
        {"1B 7E", 1},                                               // unknown here
        {"07 08 09 0B 0E 0F 11 13 18 7F 8D 9B 00", 13},             // control codes
        {"1B 40 1B 33 24 1B 45", 3},
    };
    Centre want = DotCentre(0, 0, 432);
    for (auto& c : cases) {
        SCOPED_TRACE(c.command);
        Render r = RenderStream(Bytes(c.command) + Bytes(OneDot), Small());
        ASSERT_EQ(1u, r.sheets.size());
        Centre got = InkCentre(r.sheets[0]);
        EXPECT_NEAR(want.x, got.x, 0.2);
        EXPECT_NEAR(want.y, got.y, 0.2);
        EXPECT_EQ(c.skipped, r.skipped);
        EXPECT_FALSE(r.truncated);
        EXPECT_EQ(0u, r.textBoxes);
    }
}

TEST(PreviewStream, PrintableTextIsABoxOfOneCell)
{
    Render r = RenderStream(Bytes("'Ab' E9") + Bytes(OneDot), Small(216, 216, 2.0));
    EXPECT_EQ(3u, r.textBoxes);
    EXPECT_EQ(0u, r.skipped);
    const CapturedSheet& s = r.sheets[0];
    // grey outlines: 21 of every 24 columns, the 24 rows of the pins
    EXPECT_EQ(160, s.At(0, 0));
    EXPECT_EQ(160, s.At(10, 0));
    EXPECT_EQ(160, s.At(0, 20));
    EXPECT_EQ(0, s.At(10, 10));   // hollow
    EXPECT_EQ(0, s.At(20, 2));    // gap between cells (columns 21-23)
    EXPECT_EQ(160, s.At(22, 0));  // second cell starts at column 24
    // the dot after three characters sits at column 72
    Centre dot = DotCentre(72, 0, 216);
    EXPECT_EQ(255, s.At((int)dot.x, (int)dot.y));
}

TEST(PreviewStream, CutOffStreamDrawsWhatCameBefore)
{
    struct {
        const char* cut;
        const char* same;  // the stream drawn alike, complete
    } cases[] = {
        {"1B 5A 01 00 80 1B", "1B 5A 01 00 80"},
        {"1B 5A 01 00 80 1B 5A", "1B 5A 01 00 80"},
        {"1B 5A 01 00 80 1B 5A 05", "1B 5A 01 00 80"},
        {"1B 5A 01 00 80 1B 4A", "1B 5A 01 00 80"},
        {"1B 5A 05 00 80 00 80", "1B 5A 03 00 80 00 80"},  // columns that arrived
        {"1B 5A 01 00 80 1B 4B 40 00 FF FF", "1B 5A 01 00 80"},
        {"1B 5A 01 00 80 1B 42 08 10", "1B 5A 01 00 80"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.cut);
        Render cut = RenderStream(Bytes(c.cut), Small());
        Render same = RenderStream(Bytes(c.same), Small());
        EXPECT_TRUE(cut.truncated);
        EXPECT_FALSE(same.truncated);
        ASSERT_EQ(same.sheets.size(), cut.sheets.size());
        EXPECT_TRUE(cut.sheets[0].ink == same.sheets[0].ink);
    }
}

TEST(PreviewStream, PiecesOfAnySizeGiveTheSameSheets)
{
    // Commands split across reads: every piece size from 1 up.
    Font f;
    for (int c = 0; c < 24; c += 2)
        f.w[7][0][c] = 0xA5A5, f.w[7][1][c + 1] = 0x5A5A;
    std::string s = Bytes("1B 40 1B 43 00 0B 'xy' 1B 4B 02 00 0C 0C ") +
                    LineStream(f, {7, 7, 7}, 24, 2) + Bytes("1B 4A FF 1B 4A FF 0C") +
                    LineStream(f, {7}, 20, 1);
    Render whole = RenderStream(s, Small());
    ASSERT_EQ(4u, whole.sheets.size());
    for (size_t piece = 1; piece <= 13; piece++) {
        SCOPED_TRACE(piece);
        Render r = RenderStream(s, Small(), piece);
        ASSERT_EQ(whole.sheets.size(), r.sheets.size());
        for (size_t i = 0; i < r.sheets.size(); i++)
            EXPECT_TRUE(whole.sheets[i].ink == r.sheets[i].ink);
        EXPECT_EQ(whole.skipped, r.skipped);
        EXPECT_EQ(whole.textBoxes, r.textBoxes);
        EXPECT_EQ(whole.dropped, r.dropped);
    }
}

TEST(PreviewStream, GarbageNeverLeavesTheSheets)
{
    // Random bytes, and random bytes rich in ESC and the command letters,
    // on small sheets at several resolutions (the sanitizer build watches
    // the buffers).
    std::mt19937 rng(20261222);
    const char rich[] = "\x1b\x1bZJKLY*^(&BDbC\x0a\x0c\x0d \x80\xff\x00";
    for (int round = 0; round < 6; round++) {
        std::string s(60000, '\0');
        for (char& ch : s)
            ch = round % 2 ? rich[rng() % (sizeof rich - 1)] : (char)(rng() & 0xFF);
        PreviewOptions o = Small(72 + round * 100, round < 3 ? 72 : 300, 0.6 + round);
        o.asSent = round == 5;
        Render r = RenderStream(s, o);
        ASSERT_FALSE(r.sheets.empty());
        for (const CapturedSheet& sh : r.sheets) {
            EXPECT_EQ((size_t)sh.width * sh.height, sh.ink.size());
            EXPECT_EQ((int)(&sh - &r.sheets[0]) + 1, sh.number);
        }
    }
}

TEST(PreviewStream, LongStreamHoldsTwoSheetsAtMost)
{
    // Thousands of sheets go through one at a time: the callback sees each
    // finished sheet while only the current one and the next are alive.
    struct Counter {
        int sheets = 0;
        long long inked = 0;
    } counter;
    auto count = [](const PreviewSheet& s, void* user) {
        auto* c = (Counter*)user;
        c->sheets++;
        for (long i = 0; i < (long)s.width * s.height; i++)
            c->inked += s.ink[i] != 0;
        return true;
    };
    Preview* pv = new Preview;
    ASSERT_TRUE(PreviewBegin(*pv, Small(216, 36), count, &counter));
    std::string page = Bytes(OneDot) + Bytes("0C");
    for (int i = 0; i < 3000; i++) {
        PreviewFeed(*pv, (const uint8_t*)page.data(), page.size());
        ASSERT_LE(pv->current.capacity() + pv->next.capacity(), 2u * 36 * 36);
    }
    PreviewEnd(*pv);
    EXPECT_EQ(3000, counter.sheets);
    EXPECT_GE(counter.inked, 3000);  // each sheet holds its dot
    delete pv;
}

TEST(PreviewStream, FailedSheetStopsThePreview)
{
    int calls = 0;
    auto refuse = [](const PreviewSheet&, void* user) {
        ++*(int*)user;
        return false;
    };
    Preview* pv = new Preview;
    ASSERT_TRUE(PreviewBegin(*pv, Small(), refuse, &calls));
    std::string s = Bytes("0C 0C 0C 0C");
    PreviewFeed(*pv, (const uint8_t*)s.data(), s.size());
    EXPECT_FALSE(PreviewEnd(*pv));
    EXPECT_EQ(1, calls);
    delete pv;
}

}  // namespace
