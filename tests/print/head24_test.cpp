// The 24-pin head: its lines and feeds byte for byte, whole jobs for a table
// of settings, the keyboard stop, the sheet geometry against the 9-pin job
// over a hundred sheets, the glyphs without a companion, and the choice of
// the head.
#include "print_fixture.h"
#include "support/stderr_catch.h"

#include "app/app.h"
#include "menu/menu.h"
#include "platform/platform.h"

#include <cstring>
#include <functional>
#include <set>
#include <vector>

namespace {

class Pins24 : public ::testing::Test {
  protected:
    void SetUp() override
    {
        FakeReset();
        PrintHead = Head24;
        UseSmallSheet(dir.path);  // the sheet of the 9-pin job tests
        WriteFile(dir.path + "/ZO-Couri.p24", FixtureCompanionBytes());
    }

    std::string Run(const std::string& text, const std::string& keys = " ")
    {
        WriteFile(FileName, text);
        FakeKeys(keys);
        PrintText();
        EXPECT_EQ(nullptr, TextFile);
        return Printed();
    }

    TempDir dir;
};

TEST_F(Pins24, LinesAreTwoPassesWithFeedsInEighteenthsOfAnInch)
{
    ASSERT_EQ(1, LoadFont());
    EXPECT_EQ(0, CompanionMissing);
    // An empty elite line from the top of the sheet at 6 lines per inch:
    // ESC * 40 with no columns, ESC J 24 to the lower band, CR, the lower
    // band, then 30/180 inch (36/216) less the 24 already fed.
    StartPaperTravel();
    EXPECT_EQ(1, PrintLineOK(nullptr, 0, 0));
    EXPECT_BYTES(Hex("1B 2A 28 00 00 1B 4A 18 0D 1B 2A 28 00 00 1B 4A 06 0D"), Printed());
    EXPECT_EQ(36, CurrentVerticalPos);

    // One pica glyph after two spaces at 5 lines per inch, starting at
    // 36/216: from 30/180 to the rounded 5/6 of 79, that is 66.
    FakePrinter.clear();
    Pitch.Index = 0;
    LineSpacing.Index = 1;
    const uint8_t g[1] = {'A'};
    EXPECT_EQ(1, PrintLineOK(g, 1, 2));
    std::string expected = Pass24Bytes("A", 2, 0, 36) + Hex("1B 4A 18 0D") +
                           Pass24Bytes("A", 2, 1, 36) + Hex("1B 4A 0C 0D");
    EXPECT_BYTES(expected, Printed());
    EXPECT_EQ(Hex("20 20 1B 2A 28 24 00"), expected.substr(0, 7));
    EXPECT_EQ(79, CurrentVerticalPos);
    // The stream builder the job tests compare with says the same.
    EXPECT_BYTES(expected, Expect24().L("A", 12).s);

    // Feeds: positions are rounded, not steps. 3/216 is 2.5/180: rounded
    // up to 3; three more (6/216) is exactly 5, so the next step is 2;
    // motions of 0 or less move nothing, and 706/216 is 588.3/180.
    FakePrinter.clear();
    StartPaperTravel();
    CurrentVerticalPos = 0;
    SkipVertical(3);
    SkipVertical(3);
    SkipVertical(0);
    SkipVertical(-4);
    SkipVertical(700);
    EXPECT_BYTES(Hex("1B 4A 03 1B 4A 02 1B 4A FF 1B 4A FF 1B 4A 49"), Printed());
    EXPECT_EQ(702, CurrentVerticalPos);
}

TEST_F(Pins24, HeaderCountsAndColumnsFollowThePitch)
{
    ASSERT_EQ(1, LoadFont());
    const struct {
        int pitch;
        int glyphs;
        const char* header;
    } cases[] = {
        {1, 1, "1B 2A 28 1E 00"},    // elite: 30 columns a glyph
        {0, 1, "1B 2A 28 24 00"},    // pica: 36
        {1, 160, "1B 2A 28 C0 12"},  // 4800
        {0, 160, "1B 2A 28 80 16"},  // 5760
    };
    for (auto& c : cases) {
        FakePrinter.clear();
        Pitch.Index = (int16_t)c.pitch;
        std::string glyphs(c.glyphs, '\xff');
        glyphs[0] = '\0';
        PrintLineOK((const uint8_t*)glyphs.data(), (int16_t)glyphs.size(), 0);
        std::string out = Printed();
        EXPECT_EQ(Hex(c.header), out.substr(0, 5)) << c.glyphs;
        int D = c.pitch == 0 ? 36 : 30;
        EXPECT_BYTES(Pass24Bytes(glyphs, 0, 0, D), out.substr(0, 5 + 3 * D * c.glyphs));
    }
}

TEST_F(Pins24, JobStreamsForTextsAndSettings)
{
    const std::string x170(170, 'x');
    struct Case {
        const char* name;
        std::function<void()> settings;
        std::string text;
        std::function<void(Expect24&)> expected;  // built after the settings
    };
    const Case cases[] = {
        {"one line", [] {}, "ab\n", [](Expect24& e) { e.F(30).L("ab", 6).F(90).F(90); }},
        {"a full page goes on to the next sheet", [] {}, "1\n2\n3\n4\n5\n",
         [](Expect24& e) {
             e.F(30).L("1", 6).L("2", 6).L("3", 6).L("4", 6).F(90).F(30).L("5", 6).F(90).F(90);
         }},
        {"form feed ends a page", [] {}, "a\fb\n",
         [](Expect24& e) { e.F(30).L("a", 6).F(90).F(90).F(30).L("b", 6).F(90).F(90); }},
        {"page numbers", [] { Paging = 1; }, "a\fb",
         [](Expect24& e) {
             e.F(30).L("a", 6).F(90).F(60).L("1", 6, 5).F(30).L("b", 6).F(90).F(60).L("2", 6, 5);
         }},
        {"pages before the starting page are counted, not printed",
         [] {
             Paging = 1;
             StartingPage = 2;
         },
         "a\nb\nc\nd\ne\nf\n",
         [](Expect24& e) { e.F(30).L("e", 6).L("f", 6).F(60).F(60).L("2", 6, 5); }},
        {"pica", [] { Pitch.Index = 0; }, "ab\n",
         [](Expect24& e) { e.F(30).L("ab", 6).F(90).F(90); }},
        {"no left offset", [] { LeftOffset = 0; }, "ab\n",
         [](Expect24& e) { e.F(30).L("ab", 6, 0).F(90).F(90); }},
        {"left offset 7", [] { LeftOffset = 7; }, "ab\n",
         [](Expect24& e) { e.F(30).L("ab", 6, 7).F(90).F(90); }},
        {"5 lines per inch", [] { LineSpacing.Index = 1; }, "a\nb\nc\nd\n",
         [](Expect24& e) {
             e.F(30).L("a", 12).L("b", 12).L("c", 12).F(12).F(90).F(30).L("d", 12).F(84).F(90);
         }},
        {"4 lines per inch", [] { LineSpacing.Index = 2; }, "a\nb\nc\n",
         [](Expect24& e) {
             e.F(30).L("a", 19).L("b", 18).F(35).F(90).F(30).L("c", 19).F(77).F(90);
         }},
        {"3 lines per inch", [] { LineSpacing.Index = 3; }, "a\nb\nc\n",
         [](Expect24& e) { e.F(30).L("a", 36).L("b", 36).F(90).F(30).L("c", 36).F(60).F(90); }},
        {"2.5 lines per inch",
         [] {
             LineSpacing.Index = 4;
             TopMargin = 7;
         },
         "a\nb\nc\n",
         [](Expect24& e) { e.F(6).L("a", 47).L("b", 47).F(2).F(90).F(6).L("c", 47).F(73).F(90); }},
        {"margins of odd sizes",
         [] {
             TopMargin = 41;
             BottomMargin = 113;
         },
         "a\nb\nc\nd\n",
         [](Expect24& e) {
             e.F(34).L("a", 6).L("b", 6).L("c", 6).F(22).F(94).F(34).L("d", 6).F(82).F(94);
         }},
        {"letter paper",
         [] {
             PaperSize.Index = 0;
             TopMargin = 216;
             BottomMargin = 216;
         },
         "a\n", [](Expect24& e) { e.F(180).L("a", 6).F(1590).F(180); }},
        {"A4 paper, twice",
         [] {
             PaperSize.Index = 1;
             TopMargin = 216;
             BottomMargin = 216;
         },
         "a\fb\n",
         [](Expect24& e) { e.F(180).L("a", 6).F(1714).F(180).F(180).L("b", 6).F(1714).F(180); }},
        {"legal paper",
         [] {
             PaperSize.Index = 2;
             TopMargin = 216;
             BottomMargin = 216;
         },
         "a\n", [](Expect24& e) { e.F(180).L("a", 6).F(2130).F(180); }},
        {"exec paper",
         [] {
             PaperSize.Index = 3;
             TopMargin = 216;
             BottomMargin = 216;
         },
         "a\n", [](Expect24& e) { e.F(180).L("a", 6).F(1500).F(180); }},
        {"long line in pieces of 160", [] {}, x170 + "\n",
         [](Expect24& e) {
             e.F(30).L(std::string(160, 'x'), 6).L(std::string(10, 'x'), 6).F(60).F(90);
         }},
    };
    for (auto& c : cases) {
        SetUp();
        c.settings();
        std::string out = Run(c.text);
        Expect24 e;
        c.expected(e);
        EXPECT_BYTES(e.s, out) << c.name;
        EXPECT_EQ(1, PrintCompleted) << c.name;
        EXPECT_EQ(PaperLengthVMI(), CurrentVerticalPos) << c.name;
    }
}

TEST_F(Pins24, KeyboardStopsBetweenTheTwoPasses)
{
    auto whole = [] {
        Expect24 e;
        e.F(30).L("ab", 6).L("cd", 6).F(60).F(90);
        return e.s;
    };
    auto upperOnly = [] {
        Expect24 e;
        e.F(30).Raw(Pass24Bytes("ab", 2, 0, 30) + Hex("1B 4A 18 0D 0D"));
        return e.s;
    };
    const struct {
        const char* name;
        std::string keys;
        bool done;
        std::function<std::string()> sent;
    } cases[] = {
        {"stop and resume", " xy", true, whole},
        {"stop before each pass, resumed every time", " xyxyxyxy", true, whole},
        {"Esc at the first poll abandons where the paper stands", " x\x1b", false,
         [] {
             Expect24 e;
             e.F(30).Raw(Hex("0D"));
             return e.s;
         }},
        {"Esc at the second poll: the upper band only", " xyx\x1b", false, upperOnly},
        {"double Esc goes on", " x\x1b\x1bq", true, whole},
    };
    for (auto& c : cases) {
        SetUp();
        std::string out = Run("ab\ncd\n", c.keys);
        EXPECT_BYTES(c.sent(), out) << c.name;
        EXPECT_EQ(c.done ? 1 : 0, PrintCompleted) << c.name;
        EXPECT_EQ("", FakeKeysLeft()) << c.name;
    }
}

// The next job starts its positions afresh at the top of a sheet.
TEST_F(Pins24, AJobAfterAnAbandonedOneStartsAfresh)
{
    Expect24 whole;
    whole.F(30).L("ab", 6).L("cd", 6).F(60).F(90);
    Run("ab\ncd\n", " x\x1b");
    FakePrinter.clear();
    EXPECT_BYTES(whole.s, Run("ab\ncd\n"));
}

// Where each line's first pass stands and where the paper stops, from a
// printer stream: in 1/216 inch for ESC Z streams, 1/180 for ESC * ones.
struct Motion {
    std::vector<long long> lineStarts;
    std::set<long long> stops;  // the paper position after every ESC J
    long long end = 0;
};

Motion Walk(const std::string& s, int passesPerLine)
{
    Motion m;
    long long pos = 0;
    int passes = 0;
    for (size_t i = 0; i < s.size();) {
        if (s[i] != 0x1B) {
            i++;
            continue;
        }
        char cmd = s[i + 1];
        if (cmd == 'J') {
            pos += (unsigned char)s[i + 2];
            m.stops.insert(pos);
            i += 3;
        } else if (cmd == 'Z' || cmd == '*') {
            size_t h = cmd == 'Z' ? i + 2 : i + 3;
            long n = (unsigned char)s[h] + 256L * (unsigned char)s[h + 1];
            if (passes++ % passesPerLine == 0)
                m.lineStarts.push_back(pos);
            i = h + 2 + (size_t)n * (cmd == 'Z' ? 1 : 3);
        } else {
            ADD_FAILURE() << "unexpected ESC " << cmd;
            break;
        }
    }
    m.end = pos;
    return m;
}

TEST_F(Pins24, HundredSheetsKeepTheirLengthAndTheirLinesForEveryPaperAndSpacing)
{
    for (int paper = 0; paper < 5; paper++) {
        for (int spacing = 0; spacing < 5; spacing++) {
            auto settings = [&] {
                PaperSize.Index = (int16_t)paper;
                PaperSize.LengthVMI[4] = 1001;  // no multiple of 6
                LineSpacing.Index = (int16_t)spacing;
                TopMargin = 215;
                BottomMargin = 217;
                Paging = 1;
            };
            SetUp();
            settings();
            const int L = PaperLengthVMI();
            const int lines = TextLinesPerPage();
            const int sheets = 100;
            std::string text;
            for (int i = 1; i < sheets * lines; i++)
                text += "x\n";
            text += "x";  // the end of the file ends the last sheet
            const std::string where =
                "paper " + std::to_string(paper) + " spacing " + std::to_string(spacing);

            std::string out24 = Run(text);
            SetUp();
            settings();
            PrintHead = Head9;
            std::string out9 = Run(text);

            Motion m9 = Walk(out9, 4), m24 = Walk(out24, 2);
            // Page numbers are lines too: one a sheet.
            ASSERT_EQ((size_t)sheets * (lines + 1), m9.lineStarts.size()) << where;
            ASSERT_EQ(m9.lineStarts.size(), m24.lineStarts.size()) << where;
            EXPECT_EQ((long long)sheets * L, m9.end) << where;
            for (size_t i = 0; i < m9.lineStarts.size(); i++) {
                // Within 1/360 inch: 6 x 1/180 against 5 x 1/216 at most 3/1080.
                long long off = 6 * m24.lineStarts[i] - 5 * m9.lineStarts[i];
                ASSERT_LE(std::llabs(off), 3) << where << " line " << i;
            }
            // The paper stops within 1/360 inch of the end of every sheet, the
            // hundredth too: nothing piles up from sheet to sheet.
            auto stopsAtEnd = [&](long long sheetsDone) {
                auto near = m24.stops.lower_bound((5 * sheetsDone * L - 3 + 5) / 6);
                return near != m24.stops.end() && std::llabs(6 * *near - 5 * sheetsDone * L) <= 3;
            };
            for (int k = 1; k <= sheets; k++)
                ASSERT_TRUE(stopsAtEnd(k)) << where << " sheet " << k;
            EXPECT_LE(std::llabs(6 * m24.end - 5LL * sheets * L), 3) << where;
        }
    }
}

TEST_F(Pins24, WithoutACompanionTheGlyphsComeFromThePrfAndTheJobSaysSo)
{
    // A font of a few glyphs: in 'A' a single dot, pin 5 of pass 1 in
    // column 6 (row 16, 6/240 inch in), and a vertical bar of every pin of
    // pass 0 in column 12; in 'B' a rule of pass 0's bottom pin over all 24
    // columns and one of pass 1's top pin over columns 3-23, as a font that
    // fires neighbouring pins has them; in 'C' dots in the last column of
    // elite (19) and of pica (23).
    std::string prf(256 * 96, '\0');
    auto set = [&](int g, int p, int c, uint16_t w) {
        prf[96 * g + 48 * p + 2 * c] = (char)(w & 0xFF);
        prf[96 * g + 48 * p + 2 * c + 1] = (char)(w >> 8);
    };
    set('A', 1, 6, 0x8000 >> 5);
    set('A', 0, 12, 0xFFFF);
    for (int c = 0; c < 24; c++)
        set('B', 0, c, 0x0001);
    for (int c = 3; c < 24; c++)
        set('B', 1, c, 0x8000);
    set('C', 0, 19, 0x0100);
    set('C', 0, 23, 0x0100);
    unlink((dir.path + "/ZO-Couri.p24").c_str());
    WriteFile(dir.path + "/ZO-Couri.prf", prf);
    ASSERT_EQ(1, LoadFont());
    EXPECT_EQ(CompanionAbsent, CompanionMissing);
    auto dot = [](int g, int c, int r) { return (PFont24[g][c][r / 8] >> (7 - r % 8)) & 1; };
    // ESC * 40 fires no pin in two neighbouring columns: none within a
    // glyph, none from column 29 (elite) or 35 (pica) of one glyph to
    // column 0 of the next.
    for (int g = 0; g < 256; g++)
        for (int r = 0; r < 48; r++) {
            for (int c = 0; c + 1 < 36; c++)
                EXPECT_FALSE(dot(g, c, r) && dot(g, c + 1, r))
                    << "glyph " << g << " " << c << "," << r;
            EXPECT_FALSE(dot(g, 29, r) || dot(g, 35, r)) << "glyph " << g << " row " << r;
        }
    // The lone dot stays a small spot about 16/216 down (13.3/180), 9/360 in.
    int ink = 0;
    double sx = 0, sy = 0;
    for (int c = 0; c < 12; c++)
        for (int r = 0; r < 48; r++)
            if (dot('A', c, r)) {
                EXPECT_TRUE(c >= 7 && c <= 11 && r >= 12 && r <= 15) << c << "," << r;
                ink++, sx += c, sy += r;
            }
    EXPECT_GE(ink, 2);
    EXPECT_LE(ink, 9);
    EXPECT_NEAR(9.0, sx / ink, 0.5);
    EXPECT_NEAR(13.5, sy / ink, 0.75);
    // The bar: unbroken from row 0 to 45/216 (37.5/180), each row a dot
    // within a column of 18/360 inch, nothing below.
    for (int r = 0; r <= 37; r++)
        EXPECT_TRUE(dot('A', 17, r) || dot('A', 18, r) || dot('A', 19, r)) << r;
    for (int r = 40; r < 48; r++)
        for (int c = 12; c < 36; c++)
            EXPECT_EQ(0, dot('A', c, r)) << c << "," << r;
    for (int r = 0; r < 48; r++) {
        EXPECT_EQ(0, dot('A', 15, r)) << r;
        EXPECT_EQ(0, dot('A', 21, r)) << r;
    }
    // The rules keep every other column, from their first dot to their last
    // but one or two, clear of the last column of either pitch.
    const struct {
        int row, from, to;
    } rules[] = {{37, 0, 34}, {1, 3, 34}};
    for (auto& rule : rules) {
        SCOPED_TRACE(rule.row);
        int first = -1, last = -1;
        for (int c = 0; c < 36; c++)
            if (dot('B', c, rule.row)) {
                if (first < 0)
                    first = c;
                else
                    EXPECT_EQ(last + 2, c) << "a gap before column " << c;
                last = c;
            }
        EXPECT_LE(std::abs(first - rule.from), 1);
        EXPECT_LE(std::abs(last - rule.to), 1);
    }
    // The dots in the last columns keep what misses them: column 19's spot
    // (27-30/360 inch) its dots in 28 and 30, column 23's (33-35) in 34.
    std::string edges;
    for (int c = 24; c < 36; c++)
        edges += dot('C', c, 17) ? '#' : '.';
    EXPECT_EQ("....#.#...#.", edges);

    // A file of the wrong size or header is no companion either: one that
    // is there is damaged, not missing.
    for (std::string bad :
         {FixtureCompanionBytes().substr(0, CompanionBytes - 1),
          "X" + FixtureCompanionBytes().substr(1), FixtureCompanionBytes() + "x"}) {
        WriteFile(dir.path + "/ZO-Couri.p24", bad);
        ASSERT_EQ(1, LoadFont());
        EXPECT_EQ(CompanionDamaged, CompanionMissing);
    }
    WriteFile(dir.path + "/ZO-Couri.p24", FixtureCompanionBytes());
    ASSERT_EQ(1, LoadFont());
    EXPECT_EQ(0, CompanionMissing);
    EXPECT_EQ(FixtureByte24(200, 35, 5), PFont24[200][35][5]);

    // The job says it once, in both modes, naming a damaged one so; with a
    // companion not at all.
    enum { Missing, Damaged, Whole };
    const struct {
        int autoPrint;
        int companion;
    } modes[] = {{1, Missing}, {0, Missing}, {1, Damaged}, {0, Damaged}, {1, Whole}};
    for (auto& m : modes) {
        SetUp();
        if (m.companion == Missing)
            unlink((dir.path + "/ZO-Couri.p24").c_str());
        if (m.companion == Damaged)
            WriteFile(dir.path + "/ZO-Couri.p24", "not a companion");
        StderrCatch errors;
        if (m.autoPrint) {
            StartAutoPrintMode();
            PlatformStart(0);
            errors.Start();
        }
        Run(std::string(20, 'a') + "\n", " ");
        EXPECT_EQ(1, PrintCompleted);
        std::string shown;
        if (m.autoPrint) {
            shown = errors.Text();
        } else {
            shown = ScreenRow(25);
        }
        const char* said = m.companion == Damaged
                               ? " 24-pin companion ZO-Couri.p24 is damaged: the glyphs"
                               : " No 24-pin companion ZO-Couri.p24: the glyphs";
        size_t at = shown.find(said);
        EXPECT_EQ(m.companion != Whole, at != std::string::npos) << shown;
        if (m.companion == Damaged) {
            EXPECT_EQ(std::string::npos, shown.find("No 24-pin")) << shown;
        }
        if (at != std::string::npos) {
            EXPECT_EQ(std::string::npos, shown.find("24-pin", at + strlen(said))) << shown;
        }
    }
}

TEST_F(Pins24, HeadChoiceOtherThan9Or24PrintsNothing)
{
    const struct {
        const char* name;
        int ok;
        int head;
    } cases[] = {
        {nullptr, 1, 9}, {"", 1, 9},    {"9", 1, 9},  {"24", 1, 24},
        {"12", 0, 0},    {"24 ", 0, 0}, {"09", 0, 0}, {"nine", 0, 0},
    };
    for (auto& c : cases) {
        EXPECT_EQ(c.ok, ChoosePrintHead(c.name)) << (c.name ? c.name : "null");
        EXPECT_EQ(c.head, PrintHead) << (c.name ? c.name : "null");
    }
    for (int autoPrint : {1, 0}) {
        SetUp();
        PrintHead = 0;
        StderrCatch errors;
        if (autoPrint) {
            StartAutoPrintMode();
            PlatformStart(0);
            errors.Start();
        }
        std::string out = Run("ab\n", " ");
        EXPECT_EQ("", out);
        EXPECT_EQ(0, PrintCompleted);
        std::string shown;
        if (autoPrint) {
            shown = errors.Text();
        } else {
            shown = ScreenRow(24);
        }
        EXPECT_NE(std::string::npos, shown.find("KOPRAX_HEAD must be 9 (9-pin printers) or 24"))
            << shown;
        EXPECT_EQ(std::string::npos, shown.find("Press any key to start")) << shown;
    }
}

}  // namespace
