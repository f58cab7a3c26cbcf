// The translation table's stated properties: which outputs occur, the
// one-to-one rule, no escape byte, the control bytes and the fixed points.
#include "print_fixture.h"

#include <map>
#include <set>

namespace {

TEST(TranslateTable, OnlyTheSpaceHasSeveralInputs)
{
    std::map<int, std::vector<int>> from;
    for (int b = 0; b < 256; b++)
        from[Translate[b]].push_back(b);
    for (auto& [out, ins] : from) {
        if (out != 0x20) {
            EXPECT_EQ(1u, ins.size()) << "output " << out;
        }
    }
    // The space itself and the 22 control codes that are not letters or
    // acted on.
    std::vector<int> spaces = {0x00, 0x01, 0x03, 0x04, 0x07, 0x08, 0x0B, 0x0E,
                               0x0F, 0x10, 0x11, 0x12, 0x13, 0x15, 0x16, 0x17,
                               0x18, 0x1A, 0x1B, 0x1C, 0x1D, 0x1F, 0x20};
    EXPECT_EQ(spaces, from[0x20]);
}

TEST(TranslateTable, OutputsThatOccurAndThatNeverDo)
{
    std::set<int> outs(Translate, Translate + 256);
    for (int v : {0x02, 0x04, 0x05, 0x08, 0x0B, 0x10, 0x12, 0x13, 0x16, 0x18, 0x19,
                  0x1A, 0x1B, 0x1C, 0x1D, 0x1E, 0x1F, 0xFA, 0xFB, 0xFC, 0xFD, 0xFF})
        EXPECT_EQ(0u, outs.count(v)) << "output " << v;
    // The upper half and the six letters of the control range: 80-F9 once
    // each and twelve low values from fixed inputs.
    std::set<int> letters;
    for (int b : {0x02, 0x05, 0x06, 0x14, 0x19, 0x1E})
        letters.insert(Translate[b]);
    for (int b = 0x80; b < 0x100; b++)
        letters.insert(Translate[b]);
    EXPECT_EQ(134u, letters.size());
    for (int v = 0x80; v <= 0xF9; v++)
        EXPECT_EQ(1u, letters.count(v)) << "output " << v;
    const int low_in[] = {0xC5, 0xC2, 0xCA, 0xD4, 0xB4, 0xBF, 0xE5, 0xE2, 0xEA, 0xF4, 0xBD, 0xDF};
    const int low_out[] = {0x00, 0x01, 0x03, 0x06, 0x07, 0x09, 0x0E, 0x0F, 0x11, 0x14, 0x15, 0x17};
    for (int i = 0; i < 12; i++)
        EXPECT_EQ(low_out[i], Translate[low_in[i]]) << "input " << low_in[i];
}

TEST(TranslateTable, ControlBytesAndFixedPoints)
{
    const struct {
        int in, out;
    } cases[] = {
        {0x09, 0xFE}, {0x0A, 0x0A}, {0x0C, 0x0C}, {0x0D, 0x0D}, {0x02, 0xB1}, {0x05, 0xC9},
        {0x06, 0xCA}, {0x14, 0xBB}, {0x19, 0xD3}, {0x1E, 0xEB}, {0xFE, 0xF4}, {0xFF, 0xD2},
        {0x7F, 0x7F}, {0x1B, 0x20}, {0x00, 0x20}, {0x81, 0x81},
    };
    for (auto c : cases)
        EXPECT_EQ(c.out, Translate[c.in]) << "input " << c.in;
    for (int b = 0x20; b < 0x80; b++)
        EXPECT_EQ(b, Translate[b]);
    // Only 0x81 of the upper half is its own image; only the control bytes
    // acted on give 0A, 0C, 0D and FE.
    for (int b = 0x80; b < 0x100; b++) {
        if (b != 0x81) {
            EXPECT_NE(b, Translate[b]) << "input " << b;
        }
    }
    for (int b = 0; b < 256; b++) {
        int t = Translate[b];
        if (t == 0x0A || t == 0x0C || t == 0x0D || t == 0xFE) {
            EXPECT_TRUE(b == t || (b == 0x09 && t == 0xFE)) << "input " << b;
        }
    }
}

}  // namespace
