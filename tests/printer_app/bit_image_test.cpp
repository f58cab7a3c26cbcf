// The bit-image encoder of raster pages: every dot of the page printed
// once, in passes that obey the head's neighbour rule, the paper moved to
// each pass's place and at the end exactly one sheet, blank bands fed over.
#include "app/printer_app/bit_image.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace {

// A page of `rows` x `width` dots as a picture function.
typedef bool (*DotFn)(unsigned x, unsigned y);

struct Sent {
    std::vector<uint8_t> bytes;
};

bool Collect(const uint8_t* data, size_t n, void* user)
{
    Sent* s = (Sent*)user;
    s->bytes.insert(s->bytes.end(), data, data + n);
    return true;
}

bool Refuse(const uint8_t*, size_t, void*) { return false; }

// What a head does with the stream: the dots it places (x in columns of the
// mode, y in raster rows), the passes, and the paper moved.
struct Printed {
    std::set<std::pair<unsigned, long long>> dots;
    long long fed = 0;  // ESC J steps in all
    int passes = 0;
    int neighbours = 0;             // a pin fired in two neighbouring columns of a pass
    std::vector<long long> passAt;  // paper place of each pass
    std::string error;
};

std::string Hex(const std::vector<uint8_t>& b, size_t at)
{
    std::string s;
    char h[8];
    for (size_t i = at; i < b.size() && i < at + 16; i++) {
        snprintf(h, sizeof h, "%02X ", b[i]);
        s += h;
    }
    return s;
}

Printed Interpret(const std::vector<uint8_t>& b, const HeadMode& m)
{
    Printed p;
    const unsigned bytes = (unsigned)m.Pins / 8;
    size_t i = 0;
    while (i < b.size() && p.error.empty()) {
        if (b[i] == 0x0D) {
            i++;
            continue;
        }
        if (b[i] != 0x1B || i + 1 >= b.size()) {
            p.error = "unexpected byte at " + std::to_string(i) + ": " + Hex(b, i);
            break;
        }
        uint8_t c = b[i + 1];
        if (c == 'J' && i + 2 < b.size()) {
            p.fed += b[i + 2];
            i += 3;
            continue;
        }
        size_t head = c == '*' ? 5 : 4;
        if (c != m.Command || (c == '*' && b[i + 2] != m.StarMode) || i + head > b.size()) {
            p.error = "not the mode's command at " + std::to_string(i) + ": " + Hex(b, i);
            break;
        }
        unsigned n = b[i + head - 2] + 256u * b[i + head - 1];
        i += head;
        if (i + (size_t)n * bytes > b.size()) {
            p.error = "bit image cut short";
            break;
        }
        if (p.fed % m.UnitsPerRow) {
            p.error = "a pass between two rows";
            break;
        }
        long long row = p.fed / m.UnitsPerRow;
        p.passes++;
        p.passAt.push_back(p.fed);
        for (unsigned x = 0; x < n; x++) {
            for (int pin = 0; pin < m.Pins; pin++) {
                bool on = b[i + (size_t)x * bytes + pin / 8] & (0x80 >> (pin % 8));
                if (!on)
                    continue;
                p.dots.insert({x, row + (long long)pin * m.PinRows});
                if (x > 0 && (b[i + (size_t)(x - 1) * bytes + pin / 8] & (0x80 >> (pin % 8))))
                    p.neighbours++;
            }
        }
        i += (size_t)n * bytes;
    }
    return p;
}

std::vector<uint8_t> Encode(const HeadMode* m, unsigned width, unsigned rows, long long length,
                            DotFn dot, bool stop = false, unsigned stopAfterRow = ~0u)
{
    Sent s;
    BitImagePage page;
    EXPECT_TRUE(BitImageBegin(page, m, width, rows, length, Collect, &s));
    std::vector<uint8_t> line((width + 7) / 8);
    for (unsigned y = 0; y < rows && y < stopAfterRow; y++) {
        std::fill(line.begin(), line.end(), 0);
        for (unsigned x = 0; x < width; x++)
            if (dot(x, y))
                line[x / 8] |= (uint8_t)(0x80 >> (x % 8));
        BitImageRow(page, y, line.data());
    }
    EXPECT_TRUE(BitImageEnd(page, stop));
    return s.bytes;
}

std::set<std::pair<unsigned, long long>> Expected(unsigned width, unsigned rows,
                                                  unsigned rowsOnSheet, DotFn dot)
{
    std::set<std::pair<unsigned, long long>> e;
    for (unsigned y = 0; y < rows && y < rowsOnSheet; y++)
        for (unsigned x = 0; x < width; x++)
            if (dot(x, y))
                e.insert({x, (long long)y});
    return e;
}

bool Solid(unsigned, unsigned) { return true; }
bool Checker(unsigned x, unsigned y) { return ((x / 3) + (y / 2)) % 2 == 0; }
bool Diagonal(unsigned x, unsigned y) { return (x + 2 * y) % 7 < 3; }
// Ink in two stripes far apart, the rest blank.
bool Stripes(unsigned x, unsigned y)
{
    return (y >= 40 && y < 50) || (y >= 300 && y < 303 && x > 100);
}
bool Nothing(unsigned, unsigned) { return false; }

struct ModeCase {
    int pins, xdpi, ydpi;
};
const ModeCase AllModes[] = {{9, 240, 216}, {9, 120, 72}, {24, 360, 180}, {24, 180, 180}};

TEST(BitImage, EveryDotOncePassesObeyTheHeadAndTheSheetIsFedWhole)
{
    const DotFn pictures[] = {Solid, Checker, Diagonal, Stripes};
    for (const ModeCase& c : AllModes) {
        const HeadMode* m = FindHeadMode(c.pins, c.xdpi, c.ydpi);
        ASSERT_NE(m, nullptr) << c.pins << " pins " << c.xdpi << "x" << c.ydpi;
        // A page a few bands and a bit tall, 11 inches of paper.
        const unsigned width = 203, rows = (unsigned)(m->Pins * m->PinRows) * 5 + 7;
        const long long length = 11LL * m->FeedUnits;
        for (DotFn dot : pictures) {
            SCOPED_TRACE(testing::Message() << c.pins << " pins " << c.xdpi << "x" << c.ydpi);
            std::vector<uint8_t> b = Encode(m, width, rows, length, dot);
            Printed p = Interpret(b, *m);
            ASSERT_EQ(p.error, "");
            EXPECT_EQ(p.dots, Expected(width, rows, rows, dot));
            if (m->NeighbourRule) {
                EXPECT_EQ(p.neighbours, 0);
            }
            EXPECT_EQ(p.fed, length);
            for (size_t k = 1; k < p.passAt.size(); k++)
                EXPECT_LE(p.passAt[k - 1], p.passAt[k]) << "the paper went back";
        }
    }
}

// Where two neighbouring columns need the same pin, the second dot waits for
// a second pass at the same place; solid black needs exactly two.
TEST(BitImage, NeighboursSplitIntoTwoPassesAtOnePlace)
{
    const HeadMode* m = FindHeadMode(9, 240, 216);
    std::vector<uint8_t> b = Encode(m, 64, 24, 2376, Solid);
    Printed p = Interpret(b, *m);
    ASSERT_EQ(p.error, "");
    // three interleaved passes of rows, each split in two
    EXPECT_EQ(p.passes, 6);
    EXPECT_EQ(p.passAt, (std::vector<long long>{0, 0, 1, 1, 2, 2}));
    // The 180 per inch mode prints every dot in one pass.
    const HeadMode* low = FindHeadMode(24, 180, 180);
    Printed q = Interpret(Encode(low, 64, 24, 1980, Solid), *low);
    EXPECT_EQ(q.passes, 1);
    EXPECT_GT(q.neighbours, 0);
}

// Blank bands send no bit image: the paper is fed over them in ESC J steps of
// at most 255, and a blank page is only a feed of the whole sheet.
TEST(BitImage, BlankBandsAreFedOver)
{
    const HeadMode* m = FindHeadMode(9, 240, 216);
    std::vector<uint8_t> b = Encode(m, 200, 2376, 2376, Stripes);
    Printed p = Interpret(b, *m);
    ASSERT_EQ(p.error, "");
    EXPECT_EQ(p.fed, 2376);
    // Rows 40-49 fall in band 1 (rows 24-47) and band 2; rows 300-302 in band 12.
    std::set<long long> bands;
    for (long long at : p.passAt)
        bands.insert(at / 24);
    EXPECT_EQ(bands, (std::set<long long>{1, 2, 12}));

    std::vector<uint8_t> blank = Encode(m, 200, 2376, 2376, Nothing);
    std::vector<uint8_t> feeds;
    for (int k = 0; k < 9; k++)
        feeds.insert(feeds.end(), {0x1B, 'J', 255});
    feeds.insert(feeds.end(), {0x1B, 'J', (uint8_t)(2376 - 9 * 255)});
    EXPECT_EQ(blank, feeds);
}

// A page taller than its sheet prints what lies on the sheet; a stopped page
// prints nothing more but still feeds the sheet out; a printer that takes
// nothing ends the page with a failure.
TEST(BitImage, SheetEndsStopsAndFailures)
{
    const HeadMode* m = FindHeadMode(24, 360, 180);
    const long long length = 100;  // rows 0-99 on the sheet
    Printed p = Interpret(Encode(m, 50, 130, length, Solid), *m);
    ASSERT_EQ(p.error, "");
    EXPECT_EQ(p.dots, Expected(50, 130, 100, Solid));
    EXPECT_EQ(p.fed, length);

    // Stopped after 30 rows: the first band (24 rows) printed, the rest not.
    Printed s = Interpret(Encode(m, 50, 130, length, Solid, true, 30), *m);
    ASSERT_EQ(s.error, "");
    EXPECT_EQ(s.dots, Expected(50, 24, 24, Solid));
    EXPECT_EQ(s.fed, length);

    BitImagePage page;
    ASSERT_TRUE(BitImageBegin(page, m, 50, 130, length, Refuse, nullptr));
    std::vector<uint8_t> line(7, 0xFF);
    for (unsigned y = 0; y < 130; y++)
        BitImageRow(page, y, line.data());
    EXPECT_FALSE(BitImageEnd(page, false));
}

TEST(BitImage, ModesAndLimits)
{
    EXPECT_EQ(FindHeadMode(9, 360, 180), nullptr);
    EXPECT_EQ(FindHeadMode(24, 240, 216), nullptr);
    EXPECT_EQ(FindHeadMode(9, 300, 300), nullptr);
    BitImagePage page;
    EXPECT_FALSE(BitImageBegin(page, FindHeadMode(9, 240, 216), 65536, 10, 2376, Collect, nullptr));
    EXPECT_FALSE(BitImageBegin(page, nullptr, 100, 10, 2376, Collect, nullptr));
}

// Each sheet ends at the step nearest its true place: A4 (297 mm) is 2525.67
// steps of 1/216 inch, so its sheets take 2526 or 2525 and a hundred of them
// exactly the hundred sheets' length.
TEST(BitImage, SheetsNeverDrift)
{
    struct Case {
        int length100mm, units;
    } cases[] = {{29700, 216}, {29700, 180}, {27940, 216},
                 {27940, 180}, {35560, 180}, {26670, 216}};
    for (const Case& c : cases) {
        long long total = 0;
        for (unsigned k = 0; k < 100; k++) {
            long long one = SheetUnits(c.length100mm, c.units, k);
            double exact = c.length100mm * (double)c.units / 2540.0;
            EXPECT_LT(std::abs(one - exact), 1.0) << c.length100mm << " at " << c.units;
            total += one;
            double place = (k + 1) * exact;
            EXPECT_LE(std::abs(total - place), 0.5) << "sheet " << k;
        }
    }
    EXPECT_EQ(SheetUnits(27940, 216, 0), 2376);  // letter: 11 inches
    EXPECT_EQ(SheetUnits(27940, 180, 7), 1980);
}

}  // namespace
