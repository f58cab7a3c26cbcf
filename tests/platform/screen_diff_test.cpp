// The screen diff: from what the terminal shows and the screen in memory to
// the bytes sent, with readable stand-ins for the control strings.
#include "platform/platform.h"
#include "platform/screen_diff.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string Readable(const std::string& cap, int a, int b)
{
    return "<" + cap + " " + std::to_string(a) + (cap == "cup" ? "," + std::to_string(b) : "") +
           ">";
}

DrawCaps TestCaps(int colors, bool utf8)
{
    DrawCaps c;
    c.rev = "<rev>";
    c.mono = colors == 0;
    c.cup = "cup";
    c.setaf = "fg";
    c.setab = "bg";
    c.sgr0 = "<sgr0>";
    c.bold = "<bold>";
    c.civis = "<civis>";
    c.cnorm = "<cnorm>";
    c.bel = "<bel>";
    c.colors = colors;
    c.utf8 = utf8;
    c.Param = Readable;
    return c;
}

// Both sides blank in attribute 31, the terminal's attribute 31.
void BlankBoth(Cell (&want)[ScreenRows][ScreenCols], ShownScreen& shown)
{
    for (int r = 0; r < ScreenRows; r++)
        for (int c = 0; c < ScreenCols; c++)
            want[r][c] = shown.cells[r][c] = Cell{' ', 31};
    shown.attr = 31;
}

struct Put {
    int row, col;  // 1-based
    unsigned char ch;
    unsigned char attr;
};

TEST(ScreenDiff, SendsOnlyWhatDiffers)
{
    // The screen starts blank in attribute 31 on both sides, the terminal's
    // attribute 31, its cursor hidden; the wanted cursor is hidden at 1,1
    // unless a row says otherwise.
    struct {
        const char* what;
        std::vector<Put> puts;
        std::vector<int> dirty;  // rows marked, 1-based
        int shownShape, shape, beeps, colors;
        bool utf8;
        std::string bytes;
    } cases[] = {
        {"nothing changed: no byte", {}, {1, 2, 25}, CursorHidden, CursorHidden, 0, 8, true, ""},
        {"one cell",
         {{3, 5, 'A', 31}},
         {3},
         CursorHidden,
         CursorHidden,
         0,
         8,
         true,
         "<cup 2,4>A<cup 0,0><civis>"},
        {"a run of cells: one move, one colour",
         {{3, 5, 'A', 113}, {3, 6, 'B', 113}},
         {3},
         CursorHidden,
         CursorHidden,
         0,
         8,
         true,
         "<cup 2,4><sgr0><fg 4><bg 7>AB<cup 0,0><civis>"},
        {"two runs on a row: two moves",
         {{1, 1, 'a', 31}, {1, 3, 'b', 31}},
         {1},
         CursorHidden,
         CursorHidden,
         0,
         8,
         true,
         "<cup 0,0>a<cup 0,2>b<cup 0,0><civis>"},
        {"a change on a row not marked is not looked at",
         {{4, 1, 'x', 31}},
         {3},
         CursorHidden,
         CursorHidden,
         0,
         8,
         true,
         ""},
        {"a visible cursor is hidden while drawing",
         {{2, 1, 'x', 31}},
         {2},
         CursorNormal,
         CursorNormal,
         0,
         8,
         true,
         "<civis><cup 1,0>x<cup 0,0><cnorm>"},
        {"only the cursor shape changed",
         {},
         {},
         CursorHidden,
         CursorNormal,
         0,
         8,
         true,
         "<cup 0,0><cnorm>"},
        {"beeps after the cells, before the cursor",
         {{1, 1, 'x', 31}},
         {1},
         CursorHidden,
         CursorHidden,
         2,
         8,
         true,
         "<cup 0,0>x<bel><bel><cup 0,0><civis>"},
        {"bright white on 16 colours",
         {{1, 1, 'x', 0x1F}, {1, 2, 'y', 0x17}},
         {1},
         CursorHidden,
         CursorHidden,
         0,
         16,
         true,
         "<cup 0,0>x<sgr0><fg 7><bg 4>y<cup 0,0><civis>"},
        {"bright on 8 colours is bold",
         {{1, 1, 'x', 0x0E}},
         {1},
         CursorHidden,
         CursorHidden,
         0,
         8,
         true,
         "<cup 0,0><sgr0><bold><fg 3><bg 0>x<cup 0,0><civis>"},
        {"control bytes as pictures on UTF-8",
         {{1, 1, 0x1B, 31}, {1, 2, 0xB0, 31}},
         {1},
         CursorHidden,
         CursorHidden,
         0,
         8,
         true,
         "<cup 0,0>\xE2\x86\x90\xE2\x96\x91<cup 0,0><civis>"},
        {"... as ? elsewhere",
         {{1, 1, 0x07, 31}, {1, 2, 0xB0, 31}},
         {1},
         CursorHidden,
         CursorHidden,
         0,
         8,
         false,
         "<cup 0,0>?"
         "?<cup 0,0><civis>"},
        {"the last cell of the screen",
         {{25, 80, 'z', 31}},
         {25},
         CursorHidden,
         CursorHidden,
         0,
         8,
         true,
         "<cup 24,79>z<cup 0,0><civis>"},
        {"no colours: the highlight in reverse video",
         {{1, 1, 'x', 113}, {1, 2, 'y', 7}},
         {1},
         CursorHidden,
         CursorHidden,
         0,
         0,
         true,
         "<cup 0,0><sgr0><rev>x<sgr0>y<cup 0,0><civis>"},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.what);
        static Cell want[ScreenRows][ScreenCols];
        static ShownScreen shown;
        BlankBoth(want, shown);
        shown.cursorShape = t.shownShape;
        bool dirty[ScreenRows] = {};
        for (int r : t.dirty)
            dirty[r - 1] = true;
        for (const Put& p : t.puts)
            want[p.row - 1][p.col - 1] = Cell{p.ch, p.attr};

        std::string out;
        DiffScreen(TestCaps(t.colors, t.utf8), shown, want, dirty, 1, 1, t.shape, t.beeps, out);
        EXPECT_EQ(t.bytes, out);

        // Sent once, the same screen again needs nothing (on the rows sent).
        std::string again;
        DiffScreen(TestCaps(t.colors, t.utf8), shown, want, dirty, 1, 1, t.shape, 0, again);
        EXPECT_EQ("", again);
    }
}

// After ForgetShown every cell is sent, the first with a colour even when
// it is the one the terminal had.
TEST(ScreenDiff, AForgottenScreenIsSentWhole)
{
    static Cell want[ScreenRows][ScreenCols];
    static ShownScreen shown;
    for (int r = 0; r < ScreenRows; r++)
        for (int c = 0; c < ScreenCols; c++)
            want[r][c] = Cell{'.', 31};
    ForgetShown(shown);
    bool dirty[ScreenRows];
    for (bool& d : dirty)
        d = true;
    std::string out;
    DiffScreen(TestCaps(8, true), shown, want, dirty, 5, 24, CursorNormal, 0, out);
    std::string expected = "<civis>";
    for (int r = 0; r < ScreenRows; r++) {
        expected += "<cup " + std::to_string(r) + ",0>";
        if (r == 0)
            expected += "<sgr0><bold><fg 7><bg 4>";
        expected += std::string(ScreenCols, '.');
    }
    expected += "<cup 23,4><cnorm>";
    EXPECT_EQ(expected, out);
}

// A terminal of one row less leaves a screen row out: its cells are never
// sent and the rows below it go one up; every string goes out padded.
TEST(ScreenDiff, ARowLeftOutAndPadding)
{
    static Cell want[ScreenRows][ScreenCols];
    static ShownScreen shown;
    BlankBoth(want, shown);
    shown.cursorShape = CursorHidden;
    shown.hiddenRow = 2;
    want[1][0] = Cell{'a', 31};
    want[2][0] = Cell{'b', 31};  // on the row left out
    want[3][0] = Cell{'c', 31};
    bool dirty[ScreenRows];
    for (bool& d : dirty)
        d = true;
    DrawCaps caps = TestCaps(8, true);
    caps.Padded = [](const std::string& cap) { return cap + "$"; };
    std::string out;
    DiffScreen(caps, shown, want, dirty, 1, 5, CursorHidden, 1, out);
    EXPECT_EQ("<cup 1,0>$a<cup 2,0>$c<bel>$<cup 3,0>$<civis>$", out);
}

}  // namespace
