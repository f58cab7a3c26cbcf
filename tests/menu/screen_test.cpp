// The menu screen: title block, the twenty lines with their formats, the
// attributes and the highlight.
#include <gtest/gtest.h>

#include "menu/menu.h"
#include "platform/screen.h"
#include "settings/settings.h"
#include "support/fake_backend.h"

#include <cstring>
#include <string>

namespace {

// Text of a row from column c on, trailing blanks dropped.
std::string RowFrom(int row, int col)
{
    // Columns count from 1 and string positions from 0, so column 15 is position 14.
    std::string s = ScreenRow(row).substr(col - 1);
    // For a blank remainder npos + 1 wraps to 0 and the result is an empty string.
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

class MenuScreen : public ::testing::Test {
  protected:
    void SetUp() override
    {
        FakeReset();
        NormalBackground();
    }
};

TEST_F(MenuScreen, StartScreenShowsDefaults)
{
    WriteMessages();
    // Entry i belongs on row i + 4. The painting calls number the same lines from -3 to 16, so an
    // item's row is its number plus 7.
    const char* expected[] = {
        "N)  File name            = none",
        "F)  Font name            = ZO-Courier",
        "D)  Font directory       = .",
        "I)  Pitch                = Elite (12 characters/inch)",
        "1)  Left edge offset     = 2.5 cm (1.0\")",
        "2)  Line spacing         = 4 mm (6 lines/inch)",
        "3)  Start at page        = first",
        "4)  End after page       = last",
        "5)  First page number    = 1",
        "6)  Top margin           = 2.5 cm (1.0\")",
        "7)  Bottom margin        = 2.5 cm (1.0\") (Text = 54 lines)",
        "8)  Print page numbers   = no",
        "9)  Page-number position = 8.1 cm (3.2\") from left margin",
        "0)  Paper size           = Letter (8.5 x 11\")",
        "T)  Tab width            = 5 spaces",
        "S)  Stop between pages   = no",
        "A)  About KOPRAX",
        "C)  Convert file to ZOVA 1.x format",
        "P)  Print",
        "Q)  Quit",
    };
    for (int i = 0; i < 20; i++) {
        SCOPED_TRACE(i + 4);
        // RowFrom starts at column 15, so the left margin needs its own check.
        EXPECT_EQ(std::string(14, ' '), ScreenRow(i + 4).substr(0, 14));
        EXPECT_EQ(expected[i], RowFrom(i + 4, 15));
    }
    EXPECT_EQ(std::string(80, ' '), ScreenRow(3));
    EXPECT_EQ(std::string(80, ' '), ScreenRow(24));
    EXPECT_EQ(std::string(80, ' '), ScreenRow(25));
    // Nothing is highlighted until the command loop does it.
    for (int r = 2; r <= 25; r++)
        for (int c = 1; c <= 80; c++)
            ASSERT_EQ(NormalAttr, ScreenAttr(c, r)) << "col " << c << " row " << r;
}

TEST_F(MenuScreen, TitleBlockAttributes)
{
    WriteMessages();
    // The pieces add up to the full row: 19 blanks, 16 cells of stars, 10 for the name, 16 of
    // stars and 19 blanks. The spans below follow the same borders.
    EXPECT_EQ(" " + std::string(18, ' ') + " ************** " + "  KOPRAX  " + " ************** " +
                  std::string(18, ' ') + " ",
              ScreenRow(1));
    struct {
        int from, to, attr;
    } spans[] = {
        {1, 19, NormalAttr},  {20, 35, HiLiteAttr}, {36, 45, NormalAttr | 8},
        {46, 61, HiLiteAttr}, {62, 80, NormalAttr},
    };
    // The spans join without a gap from column 1 to 80, so every cell of the row is checked.
    for (auto& s : spans)
        for (int c = s.from; c <= s.to; c++)
            EXPECT_EQ(s.attr, ScreenAttr(c, 1)) << "col " << c;

    // Columns 1 and 80 stay blank and the 78 between them split into two halves of 39. The right
    // half is checked loosely, for the name and a closing blank, so its wording may change.
    std::string row2 = ScreenRow(2);
    EXPECT_EQ(' ', row2[0]);
    EXPECT_EQ("  Dot-matrix printing for VISCII files.", row2.substr(1, 39));
    std::string author = row2.substr(40, 39);
    EXPECT_NE(std::string::npos, author.find("KOPRAX"));
    EXPECT_EQ(' ', author.back());
    EXPECT_EQ(' ', row2[79]);
}

// Each case: settings changed, item, expected line from column 15.
TEST_F(MenuScreen, ValueFormats)
{
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas capture nothing and work on the global settings
        // directly.
        void (*set)();
        int16_t item;
        const char* line;
    } cases[] = {
        {"start 2", [] { StartingPage = 2; }, 3, "3)  Start at page        = 2"},
        {"start 0", [] { StartingPage = 0; }, 3, "3)  Start at page        = 0"},
        {"end 9998", [] { EndingPage = 9998; }, 4, "4)  End after page       = 9998"},
        {"first page -5", [] { FirstPage = -5; }, 5, "5)  First page number    = -5"},
        {"paging 1", [] { Paging = 1; }, 8, "8)  Print page numbers   = yes"},
        {"paging 2", [] { Paging = 2; }, 8, "8)  Print page numbers   = no"},
        {"pausing 1", [] { Pausing = 1; }, 12, "S)  Stop between pages   = yes"},
        {"pausing -1", [] { Pausing = -1; }, 12, "S)  Stop between pages   = no"},
        {"custom paper",
         [] {
             // Both settings are needed: the length in slot 4 shows only while slot 4 is selected,
             // as the next case proves by setting the length alone. 2376 prints as 11.0 inches, so
             // lengths run at 216 to the inch.
             PaperSize.Index = 4;
             PaperSize.LengthVMI[4] = 2376;
         },
         10, "0)  Paper size           = Nonstandard: 27.9cm (11.0\")"},
        {"custom length, other size", [] { PaperSize.LengthVMI[4] = 2376; }, 10,
         "0)  Paper size           = Letter (8.5 x 11\")"},
        {"no room",
         [] {
             // The margins add up to 1200 + 1176 = 2376, the whole Letter length, which leaves
             // exactly 0 lines.
             TopMargin = 1200;
             BottomMargin = 1176;
         },
         7, "7)  Bottom margin        = 13.8 cm (5.4\") (Text = 0 lines)"},
        {"negative lines",
         [] {
             // The margins exceed the page by 4000 - 2376 = 1624. At 6 lines to the inch a line
             // takes 36 units, so the count is -45.1, shown as -45; a negative count is printed as
             // it is, not raised to 0.
             TopMargin = 2000;
             BottomMargin = 2000;
         },
         7, "7)  Bottom margin        = 23.5 cm (9.3\") (Text = -45 lines)"},
        {"pica offset",
         [] {
             Pitch.Index = 0;
             LeftOffset = 0;
         },
         1, "1)  Left edge offset     = 0.0 cm (0.0\")"},
        {"tab width", [] { TabWidth = 12; }, 11, "T)  Tab width            = 12 spaces"},
        {"line spacing", [] { LineSpacing.Index = 4; }, 2,
         "2)  Line spacing         = 10 mm (2.5 lines/inch)"},
        {"custom font",
         [] {
             Fonts.Index = 3;
             strcpy(Fonts.DefString[3], "MYFONT");
         },
         -2, "F)  Font name            = MYFONT"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // This also has to bring the settings back to their defaults: the case after "custom
        // paper" expects Letter again.
        FakeReset();
        NormalBackground();
        c.set();
        // Paints just the one line on a clear screen, so each case stands without WriteMessages.
        NormalMenu(c.item);
        EXPECT_EQ(c.line, RowFrom(c.item + 7, 15));
    }
}

TEST_F(MenuScreen, SettingLineLeavesCursorAfterTextAndWipesOldTail)
{
    // The longer name goes first, so that any part of it the second painting fails to wipe shows
    // up behind "b.txt".
    strcpy(FileName, "a-very-long-file-name.txt");
    PaintFileName();
    strcpy(FileName, "b.txt");
    PaintFileName();
    EXPECT_EQ("N)  File name            = b.txt", RowFrom(4, 15));
    // The label takes 27 cells and "b.txt" 5, which makes 32 and puts the cursor in column 47.
    EXPECT_EQ(15 + 32, wherex());
    EXPECT_EQ(4, wherey());

    // The top-margin text ends in three blanks that later notes back over.
    PaintTopMargin();
    // The visible text is 40 characters and the three blanks make 43. RowFrom would drop those
    // blanks, so only the cursor position can prove them.
    EXPECT_EQ(15 + 43, wherex());
    EXPECT_EQ(13, wherey());
}

TEST_F(MenuScreen, CommandLineEndsAtStartOfNextRow)
{
    // Quit is on row 23, the last menu line, so the cursor moves on to the start of the prompt
    // row.
    PaintQuit();
    EXPECT_EQ(1, wherex());
    EXPECT_EQ(24, wherey());
    EXPECT_EQ(NormalAttr, CurrentAttr);
}

// A name longer than its row is shown cut, ending in the cut mark by
// column 79; the row below is never touched, and a failure note after the
// value stays on the row too (the value gives way to it).
TEST_F(MenuScreen, LongNamesAreCutOnTheirRow)
{
    const std::string longName(79, 'x');
    // Values start in column 42, so 38 cells are left up to column 79, and the cut mark takes 3 of
    // them. That makes 38 the longest name shown whole; at 39 it drops to 35 characters and the
    // mark.
    const std::string cut = std::string(35, 'x') + CutMark;  // columns 42 to 79
    struct {
        const char* what;
        char* field;
        void (*paint)();
        int row;
        // With a note the 38 cells are shared: " (can't open)" takes 13 and the mark 3, which
        // leaves 22 for the name.
        std::string value, shown;
    } cases[] = {
        {"file name, 79", FileName, PaintFileName, 4, longName, cut},
        {"font directory, 79", FontDir, PaintFontDirectory, 6, longName, cut},
        {"38 fit whole", FileName, PaintFileName, 4, std::string(38, 'y'), std::string(38, 'y')},
        {"39 do not", FontDir, PaintFontDirectory, 6, std::string(39, 'y'),
         std::string(35, 'y') + CutMark},
        {"note", FileName, [] { NoteFileName(" (can't open)"); }, 4, longName,
         std::string(22, 'x') + CutMark + " (can't open)"},
        {"short name and note", FileName, [] { NoteFileName(" (can't open)"); }, 4, "a.txt",
         "a.txt (can't open)"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakeReset();
        NormalBackground();
        WriteMessages();
        // Taken after the full menu is painted, so there is real text below that a wrapped name
        // would overwrite.
        std::string below = ScreenRow(c.row + 1);
        strcpy(c.field, c.value.c_str());
        c.paint();
        EXPECT_EQ(c.shown, RowFrom(c.row, 42));
        EXPECT_EQ(below, ScreenRow(c.row + 1));
        // A character in column 80 could push the cursor to the next row, so that cell has to stay
        // blank.
        EXPECT_EQ(' ', ScreenRow(c.row)[79]);
        EXPECT_EQ(c.row, wherey());
        // A value that fills all 38 cells leaves the cursor in column 80, still on its own row.
        EXPECT_EQ(42 + (int)c.shown.size(), wherex());
    }
}

TEST_F(MenuScreen, HighlightPaintsOnlyItsLineAndLeavesNormalAttribute)
{
    WriteMessages();
    HiLiteSelection(-3);
    // The line is the 27-cell label and "none", 31 cells in all, so the highlight runs from column
    // 15 to 45.
    for (int c = 15; c < 15 + 31; c++)
        EXPECT_EQ(HiLiteAttr, ScreenAttr(c, 4)) << "col " << c;
    // The clear after the text is in the normal attribute.
    EXPECT_EQ(NormalAttr, ScreenAttr(15 + 31, 4));
    EXPECT_EQ(NormalAttr, ScreenAttr(14, 4));
    EXPECT_EQ(NormalAttr, ScreenAttr(15, 5));
    EXPECT_EQ(NormalAttr, CurrentAttr);

    // Painting the same item again through NormalMenu is what takes the highlight off.
    NormalMenu(-3);
    EXPECT_EQ(NormalAttr, ScreenAttr(15, 4));
}

TEST_F(MenuScreen, OutOfRangeItemPaintsNothing)
{
    WriteMessages();
    std::string before;
    for (int r = 1; r <= 25; r++)
        before += ScreenRow(r);
    // The cursor is parked on a blank row away from the menu lines, so any painting or cursor
    // movement would be noticed.
    gotoxy(3, 3);
    // Items run from -3 to 16, so -4 and 17 are the nearest values outside; -32768 is the lowest
    // an int16_t can hold.
    for (int16_t i : {-4, 17, 100, -32768}) {
        NormalMenu(i);
        HiLiteSelection(i);
    }
    std::string after;
    for (int r = 1; r <= 25; r++)
        after += ScreenRow(r);
    EXPECT_EQ(before, after);
    EXPECT_EQ(3, wherex());
    EXPECT_EQ(3, wherey());
    EXPECT_EQ(NormalAttr, CurrentAttr);
}

}  // namespace
