// The value editors driven by scripted keys on the in-memory screen: the
// arrow editors with their clamps and live figures, the yes/no questions,
// the page range, the first page number, the tab width and the names.
#include <gtest/gtest.h>

#include "menu/menu.h"
#include "platform/screen.h"
#include "settings/settings.h"
#include "support/fake_backend.h"
#include "support/keys.h"
#include "editor_fixture.h"

#include <cstring>
#include <string>

using namespace std::string_literals;

namespace {

using namespace keys;

// Named apart from the list editors' class so that gtest reports these tests as a suite of their
// own; the behaviour is that of the shared fixture.
class ValueEditors : public EditorScreen {};

// ---- arrow editors ----

TEST_F(ValueEditors, ArrowEditorsStepAndClamp)
{
    // The offset moves by 1 within 0 to 95 and the column by 1 within 0 to 70, while a margin
    // moves by 10 between 0 and the paper length less the other margin, 2376 - 216 = 2160.
    // Reaching a limit is silent; a key that is not an arrow of that editor beeps. The letter K is
    // also the scan code of Left, so typed on its own it must beep and not move the offset.
    struct {
        const char* what;
        void (*editor)();
        // Points at the global that the editor changes, so one loop can set it and read it back.
        // It must belong to the editor in the same row.
        int16_t* value;
        // May lie outside the editor's range. A top margin of 3000 drops to the limit of 2160 on
        // Up, but on Down it just loses its 10 units and becomes 2990.
        int16_t start;
        std::string keys;
        int16_t result;
        int beeps;
    } cases[] = {
        {"offset right twice", SetLeftOffset, &LeftOffset, 10, Right + Right + Enter, 12, 0},
        {"offset left", SetLeftOffset, &LeftOffset, 10, Left + Enter, 9, 0},
        {"offset stops at 95 without a beep", SetLeftOffset, &LeftOffset, 95, Right + Enter, 95, 0},
        {"offset stops at 0", SetLeftOffset, &LeftOffset, 0, Left + Left + Enter, 0, 0},
        {"offset Esc restores", SetLeftOffset, &LeftOffset, 10, Right + Right + Esc, 10, 0},
        {"offset end of input restores", SetLeftOffset, &LeftOffset, 10, Right, 10, 0},
        {"offset: up, down, F1 and letters beep", SetLeftOffset, &LeftOffset, 10,
         Up + Down + F1 + "xK" + Enter, 10, 5},
        {"column stops at 70", SetPageNumColumn, &PageNumColumn, 69, Right + Right + Enter, 70, 0},
        {"column left", SetPageNumColumn, &PageNumColumn, 32, Left + Enter, 31, 0},
        {"column stops at 0", SetPageNumColumn, &PageNumColumn, 0, Left + Enter, 0, 0},
        {"column Esc", SetPageNumColumn, &PageNumColumn, 32, Left + Esc, 32, 0},
        {"top 7 down gives 0", SetTopMargin, &TopMargin, 7, Down + Enter, 0, 0},
        {"top 10 down gives 0", SetTopMargin, &TopMargin, 10, Down + Enter, 0, 0},
        {"top at 0 stays", SetTopMargin, &TopMargin, 0, Down + Enter, 0, 0},
        {"top up", SetTopMargin, &TopMargin, 216, Up + Up + Enter, 236, 0},
        {"top stops at paper less bottom", SetTopMargin, &TopMargin, 216, Repeat(Up, 300) + Enter,
         2160, 0},
        {"top above its maximum drops to it on Up", SetTopMargin, &TopMargin, 3000, Up + Enter,
         2160, 0},
        {"top above its maximum, Down", SetTopMargin, &TopMargin, 3000, Down + Enter, 2990, 0},
        {"top: left, right and letters beep", SetTopMargin, &TopMargin, 216,
         Left + Right + "u" + Enter, 216, 3},
        {"top Esc", SetTopMargin, &TopMargin, 216, Up + Esc, 216, 0},
        {"bottom 10 down gives 0", SetBottomMargin, &BottomMargin, 10, Down + Enter, 0, 0},
        {"bottom 15 down gives 5", SetBottomMargin, &BottomMargin, 15, Down + Enter, 5, 0},
        {"bottom stops at paper less top", SetBottomMargin, &BottomMargin, 216,
         Repeat(Up, 300) + Enter, 2160, 0},
        {"bottom Esc", SetBottomMargin, &BottomMargin, 216, Down + Esc, 216, 0},
    };
    for (const auto& t : cases) {
        SetUp();
        SCOPED_TRACE(t.what);
        *t.value = t.start;
        // The value must be stored before this call, since the editor keeps what it finds there as
        // the value for Esc and for the end of input.
        Run(t.editor, t.keys);
        EXPECT_EQ(t.result, *t.value);
        EXPECT_EQ(t.beeps, FakeBeeps);
        EXPECT_EQ("", FakeKeysLeft());
        EXPECT_EQ(CursorHidden, CursorShape);
    }
}

// A margin whose other margin already fills the sheet (possible after a
// paper change) can never be pushed below 0 by Up.
TEST_F(ValueEditors, MarginUpNeverGoesNegative)
{
    // The limit for Up is the paper less the other margin, which is negative here: 2268 - 2290 =
    // -22, and 2376 - 3024 = -648. Taking the limit as it stands would store a negative margin, so
    // 0 has to win over it.
    struct {
        void (*editor)();
        int16_t paper, top, bottom;
        int16_t* edited;
    } cases[] = {
        {SetTopMargin, 3, 0, 2290, &TopMargin},  // Exec, 2268
        {SetBottomMargin, 0, 3024, 0, &BottomMargin},
    };
    for (const auto& t : cases) {
        SetUp();
        PaperSize.Index = t.paper;
        TopMargin = t.top;
        BottomMargin = t.bottom;
        // The second Up starts from the result of the first, so the margin must hold at 0 when the
        // key is repeated.
        Run(t.editor, Up + Up + Enter);
        EXPECT_EQ(0, *t.edited);
    }
}

TEST_F(ValueEditors, ArrowEditorPromptsAndLiveFigures)
{
    // The figures follow from 216 units to the inch. One step up makes the top margin 226, or 1.05
    // inches and 2.7 cm, and leaves (2376 - 226 - 216) / 36 = 53.7, shown as 53 lines. For the
    // bottom margin 21 downs reach 6 and the 22nd stops at 0, which leaves 2160 / 36 = 60 lines.
    struct {
        void (*editor)();
        std::string keys;
        const char* row24;
        // Null where a further case for an editor repeats the same help text.
        const char* row25;
    } cases[] = {
        {SetLeftOffset, Enter, " Current left-edge offset is 2.5 cm (1.0\")",
         " Use L/R arrow keys to change.  <Enter> to accept new value."},
        {SetLeftOffset, Right + Enter, " Current left-edge offset is 2.8 cm (1.1\")", nullptr},
        {SetPageNumColumn, Enter,
         " Current page-number position is 8.1 cm (3.2\")  from left margin",
         " Use L/R arrow keys to change.  <Enter> to accept new value."},
        {SetTopMargin, Enter, " Current top margin is 2.5 cm (1.00\") --> Text = 54 lines",
         " Use U/D arrow keys to change.  <Enter> to accept new value."},
        {SetTopMargin, Up + Enter, " Current top margin is 2.7 cm (1.05\") --> Text = 53 lines",
         nullptr},
        {SetTopMargin, Repeat(Up, 300) + Enter,
         " Current top margin is 25.4 cm (10.00\") --> Text = 0 lines", nullptr},
        {SetBottomMargin, Enter, " Current bottom margin is 2.5 cm (1.00\") --> Text = 54 lines",
         " Use U/D arrow keys to change.  <Enter> to accept new value."},
        {SetBottomMargin, Repeat(Down, 22) + Enter,
         " Current bottom margin is 0.0 cm (0.00\") --> Text = 60 lines", nullptr},
    };
    for (const auto& t : cases) {
        SetUp();
        SCOPED_TRACE(t.row24);
        Pitch.Index = 0;
        Run(t.editor, t.keys);
        EXPECT_EQ(t.row24, Trim(ScreenRow(24)));
        if (t.row25) {
            EXPECT_EQ(t.row25, Trim(ScreenRow(25)));
        }
    }
}

// Each arrow editor repaints the line its value shows on: the left offset
// the page-number position, the top margin the bottom-margin line with the
// new count, the bottom margin the top-margin line.
TEST_F(ValueEditors, ArrowEditorFollowUps)
{
    // The top margin goes up by 36 steps to 576, which leaves (2376 - 576 - 216) / 36 = 44 lines.
    // In the other two cases the expected text is the one shown at rest, so a repaint can be told
    // only because the row was blanked.
    struct {
        void (*editor)();
        std::string keys;
        int row;
        const char* line;
    } cases[] = {
        {SetLeftOffset, Right + Enter, 16,
         "9)  Page-number position = 8.1 cm (3.2\") from left margin"},
        {SetTopMargin, Repeat(Up, 36) + Enter, 14,
         "7)  Bottom margin        = 2.5 cm (1.0\") (Text = 44 lines)"},
        {SetBottomMargin, Enter, 13, "6)  Top margin           = 2.5 cm (1.0\")"},
    };
    for (const auto& t : cases) {
        SetUp();
        SCOPED_TRACE(t.line);
        // Rows are item number + 7: 16 for the page number position, 14 for the bottom margin and
        // 13 for the top margin.
        Blank(t.row);
        Run(t.editor, t.keys);
        EXPECT_EQ(t.line, Line(t.row));
    }
}

TEST_F(ValueEditors, BottomMarginTurnsPageNumbersOffWithoutRoom)
{
    // Page numbers need a bottom margin of 108 units at spacing 0, and exactly 108 is enough.
    // Twelve downs from 216 give 96 and turn them off; ten give 116 and leave them on. The check
    // runs on every way out, not just after Enter: with spacing 4 the need is greater, so a margin
    // of 120 restored by Esc still turns them off.
    struct {
        const char* what;
        int16_t spacing, bottom;
        std::string keys;
        int16_t bottomAfter, paging;
    } cases[] = {
        {"216 down to 96: no room for 108", 0, 216, Repeat(Down, 12) + Enter, 96, 0},
        {"216 down to 116: room enough", 0, 216, Repeat(Down, 10) + Enter, 116, 1},
        {"exactly the room of 108 is enough", 0, 118, Down + Enter, 108, 1},
        {"a spacing change left too little: even Esc turns it off", 4, 120, Up + Esc, 120, 0},
    };
    for (const auto& t : cases) {
        SetUp();
        SCOPED_TRACE(t.what);
        Paging = 1;
        LineSpacing.Index = t.spacing;
        BottomMargin = t.bottom;
        // SetUp painted the menu before Paging was set to 1, so the line is painted again here.
        // The "no" looked for afterwards must then come from the editor.
        PaintPageNumCondition();
        Run(SetBottomMargin, t.keys);
        EXPECT_EQ(t.bottomAfter, BottomMargin);
        EXPECT_EQ(t.paging, Paging);
        if (t.paging == 0) {
            EXPECT_EQ("8)  Print page numbers   = no", Line(15));
        }
    }
}

// ---- yes/no questions ----

TEST_F(ValueEditors, YesNoQuestions)
{
    // Y in either case means yes, Enter and Esc keep the flag, and any other key means no, without
    // a beep. A special key must be read as a pair: otherwise its second byte would stay in the
    // queue, or a scan code equal to the letter Y would turn the flag on.
    struct {
        const char* what;
        void (*editor)();
        int16_t* flag;
        int16_t start;
        std::string keys;
        int16_t result;
    } cases[] = {
        {"Y", SetPaging, &Paging, 0, "Y", 1},
        {"y", SetPausing, &Pausing, 0, "y", 1},
        {"Enter keeps 1", SetPaging, &Paging, 1, Enter, 1},
        {"Esc keeps 1", SetPausing, &Pausing, 1, Esc, 1},
        {"Enter keeps 0", SetPausing, &Pausing, 0, Enter, 0},
        {"N", SetPaging, &Paging, 1, "N", 0},
        {"x", SetPausing, &Pausing, 1, "x", 0},
        {"an arrow sets 0 and goes whole", SetPaging, &Paging, 1, Left, 0},
        {"an arrow whose scan code is Y", SetPausing, &Pausing, 1, "\0Y"s, 0},
        {"end of input keeps", SetPaging, &Paging, 1, "", 1},
    };
    // The cases start from the opposite value wherever the flag is meant to change, so an editor
    // that did nothing would fail them.
    for (const auto& t : cases) {
        SetUp();
        SCOPED_TRACE(t.what);
        *t.flag = t.start;
        Run(t.editor, t.keys);
        EXPECT_EQ(t.result, *t.flag);
        EXPECT_EQ("", FakeKeysLeft());
        EXPECT_EQ(0, FakeBeeps);
        EXPECT_EQ(CursorHidden, CursorShape);
    }
}

TEST_F(ValueEditors, YesNoQuestionTexts)
{
    struct {
        void (*editor)();
        const char* question;
    } cases[] = {
        {SetPaging, " Print page numbers? (Y/N)"},
        {SetPausing, " Stop between pages for manual paper feed? (Y/N)"},
    };
    for (const auto& t : cases) {
        SetUp();
        // Esc leaves both the flag and the question as they are, so row 24 can be read after the
        // editor returns.
        Run(t.editor, Esc);
        EXPECT_EQ(t.question, Trim(ScreenRow(24)));
    }
}

TEST_F(ValueEditors, PagingYesMakesRoomForThePageNumber)
{
    // The counterpart of the bottom margin's check: answering yes raises a margin that is too
    // small instead of refusing. At spacing 0 a margin of 96 becomes 108, half an inch, and the
    // text has (2376 - 216 - 108) / 36 = 57 lines; at spacing 4 it becomes 157. A margin of 300 is
    // already enough and stays, but its line is repainted all the same.
    struct {
        int16_t spacing, bottom;
        std::string keys;
        int16_t bottomAfter;
        const char* line;  // the bottom-margin line, repainted on yes only
    } cases[] = {
        {0, 96, "Y", 108, "7)  Bottom margin        = 1.3 cm (0.5\") (Text = 57 lines)"},
        {4, 96, "y", 157, "7)  Bottom margin        = 1.8 cm (0.7\") (Text = 23 lines)"},
        {0, 300, "Y", 300, "7)  Bottom margin        = 3.5 cm (1.4\") (Text = 51 lines)"},
        {0, 96, "N", 96, ""},
        {0, 96, Esc, 96, ""},
    };
    for (const auto& t : cases) {
        SetUp();
        SCOPED_TRACE(t.bottomAfter);
        // Set before the editor runs, because the room a page number needs grows with the line
        // spacing.
        LineSpacing.Index = t.spacing;
        BottomMargin = t.bottom;
        Blank(14);
        Run(SetPaging, t.keys);
        EXPECT_EQ(t.bottomAfter, BottomMargin);
        // An empty expected text means that the row is still blank, so no repaint took place.
        EXPECT_EQ(t.line, Line(14));
    }
}

// ---- page range ----

struct PageCase {
    const char* what;
    // The first page number, then the range before the editor. The first page is the lower limit
    // for both ends, and an end of 9999 stands for the last page.
    int16_t first, start, end;
    std::string keys;
    // Both ends are checked for either editor, since moving one past the other drags the other
    // along.
    int16_t startAfter, endAfter;
    int beeps;
};

// A free function cannot call the fixture's protected SetUp, so it resets and paints the screen
// itself. The count is passed separately because the array arrives as a plain pointer. The three
// page numbers are set together before every case, so no case depends on the one before it.
void RunPageCases(void (*editor)(), const PageCase* cases, size_t n)
{
    for (size_t i = 0; i < n; i++) {
        const PageCase& t = cases[i];
        FakeReset();
        NormalBackground();
        WriteMessages();
        SCOPED_TRACE(t.what);
        FirstPage = t.first;
        StartingPage = t.start;
        EndingPage = t.end;
        FakeKeys(t.keys);
        editor();
        EXPECT_EQ(t.startAfter, StartingPage);
        EXPECT_EQ(t.endAfter, EndingPage);
        // The range editors read the first page as a limit but must not change it.
        EXPECT_EQ(t.first, FirstPage);
        EXPECT_EQ(t.beeps, FakeBeeps);
        EXPECT_EQ("", FakeKeysLeft());
        EXPECT_EQ(CursorHidden, CursorShape);
    }
}

TEST_F(ValueEditors, StartingPage)
{
    // The question takes one key and the number prompt starts after it, so in "69" the 6 just
    // answers no and the page is 9. A number below the first page beeps and is asked for again.
    // The stored page is tested in the same way before anything is typed: with first page 5 and
    // start 2, "N" beeps at once, Enter keeps the 2 and beeps again, and the end of input then
    // settles on 5.
    const PageCase cases[] = {
        {"Y gives the first page", 5, 7, 9999, "Y", 5, 9999, 0},
        {"y", 1, 7, 9999, "y", 1, 9999, 0},
        {"Esc at the question", 5, 7, 9999, Esc, 7, 9999, 0},
        {"N then a number", 5, 7, 9999, "N12" + Enter, 12, 9999, 0},
        {"N, 3 beeps and asks again", 5, 7, 9999, "N3" + Enter + "8" + Enter, 8, 9999, 1},
        {"N, Enter keeps the old value", 5, 7, 9999, "N" + Enter, 7, 9999, 0},
        {"N, Esc at the number keeps it", 5, 7, 9999, "N4" + Esc, 7, 9999, 0},
        {"a digit answer is not part of the number", 1, 1, 9999, "69" + Enter, 9, 9999, 0},
        {"Enter answer opens the prompt too", 1, 1, 9999, Enter + "2" + Enter, 2, 9999, 0},
        {"an arrow answer is swallowed whole", 1, 1, 9999, Up + "4" + Enter, 4, 9999, 0},
        {"a fifth digit beeps, Enter accepts", 1, 1, 9999, "N12345" + Enter, 1234, 9999, 1},
        {"past the end page: end follows", 1, 1, 30, "N40" + Enter, 40, 40, 0},
        {"old value below the first page: beep at once", 5, 2, 9999, "N6" + Enter, 6, 9999, 1},
        {"... then end of input ends in range", 5, 2, 9999, "N", 5, 9999, 1},
        {"... Enter, then end of input", 5, 2, 9999, "N" + Enter, 5, 9999, 2},
    };
    // The count comes from the array itself, so a case can be added without changing this line.
    RunPageCases(SetStartingPage, cases, sizeof cases / sizeof cases[0]);
}

TEST_F(ValueEditors, EndingPage)
{
    // A refused number is not stored: after the 3 is turned down, Esc brings back 30. An end of 10
    // below a start of 20 pulls the start down to 10. A yes sets the end to 9999, and a start of
    // 12000, which a change of the first page number can produce, is pulled down to 9999 with it.
    const PageCase cases[] = {
        {"Y gives last", 1, 1, 30, "Y", 1, 9999, 0},
        {"Esc at the question", 1, 1, 30, Esc, 1, 30, 0},
        {"N then a number", 1, 1, 9999, "N25" + Enter, 1, 25, 0},
        {"below the first page beeps and asks again", 5, 5, 30, "N3" + Enter + "9" + Enter, 5, 9,
         1},
        {"Esc at the number keeps it", 5, 5, 30, "N3" + Enter + Esc, 5, 30, 1},
        {"below the start page: start follows", 1, 20, 9999, "N10" + Enter, 10, 10, 0},
        {"Y with a shifted start above 9999", 1, 12000, 13000, "Y", 9999, 9999, 0},
        {"old value below the first page, end of input", 5, 5, 2, "x", 5, 5, 1},
    };
    RunPageCases(SetEndingPage, cases, sizeof cases / sizeof cases[0]);
}

// The question, then the number prompt; a number past the other end moves
// that end too, and its line is repainted.
TEST_F(ValueEditors, PageRangeScreens)
{
    // The number prompt replaces the question on row 24, so the text found there shows which of
    // the two was used last. The end page is on row 11 and the start page on row 10.
    struct {
        void (*editor)();
        int16_t start, end;
        std::string keys;
        const char* row24;
        int otherRow;  // 0: no other line looked at
        const char* otherLine;
    } cases[] = {
        {SetStartingPage, 1, 30, "N40" + Enter, " Start printing at page # 40", 11,
         "4)  End after page       = 40"},
        {SetStartingPage, 1, 30, Esc, " Start printing at beginning? (Y/N)", 0, nullptr},
        {SetEndingPage, 20, 9999, "N10" + Enter, " Stop printing after page # 10", 10,
         "3)  Start at page        = 10"},
        {SetEndingPage, 1, 9999, Esc, " Stop printing at the end? (Y/N)", 0, nullptr},
    };
    for (const auto& t : cases) {
        SetUp();
        SCOPED_TRACE(t.row24);
        // First page 1 keeps the numbers typed in these cases above the lower limit, so none of
        // them is asked for twice.
        FirstPage = 1;
        StartingPage = t.start;
        EndingPage = t.end;
        Run(t.editor, t.keys);
        EXPECT_EQ(t.row24, Trim(ScreenRow(24)));
        // A row of 0 means no claim, and the text beside it is then null and must not be compared.
        if (t.otherRow) {
            EXPECT_EQ(t.otherLine, Line(t.otherRow));
        }
    }
}

TEST_F(ValueEditors, FirstPageShiftsTheRange)
{
    // Both ends move by the change of the first page: from 1 to 11 adds 10, so 3 becomes 13 and 20
    // becomes 30, and going back takes the 10 off again. An end of 9999 means last and is not
    // moved. The start is not capped: 5000 + 8999 gives 13999, past the end, and it stays so until
    // a range editor is used.
    struct {
        const char* what;
        int16_t first, start, end;
        std::string keys;
        int16_t firstAfter, startAfter, endAfter;
        int beeps;
    } cases[] = {
        {"1 to 11, last stays last", 1, 3, 9999, "11" + Enter, 11, 13, 9999, 0},
        {"1 to 11 with end 20", 1, 3, 20, "11" + Enter, 11, 13, 30, 0},
        {"down again", 11, 13, 30, "1" + Enter, 1, 3, 20, 0},
        {"0 asks again without a beep", 1, 3, 20, "0" + Enter + "2" + Enter, 2, 4, 21, 0},
        {"Enter keeps", 4, 5, 9, Enter, 4, 5, 9, 0},
        {"a fifth digit beeps, Enter accepts", 1, 1, 9999, "99999" + Enter, 9999, 9999, 9999, 1},
        {"the start may pass 9999", 1, 5000, 9999, "9000" + Enter, 9000, 13999, 9999, 0},
        {"a letter beeps inside the number", 1, 1, 9999, "2x" + Enter, 2, 2, 9999, 1},
    };
    for (const auto& t : cases) {
        SetUp();
        SCOPED_TRACE(t.what);
        // The three values are set by hand, because the shift is counted from the old first page
        // and not from the number typed.
        FirstPage = t.first;
        StartingPage = t.start;
        EndingPage = t.end;
        Run(SetFirstPage, t.keys);
        EXPECT_EQ(t.firstAfter, FirstPage);
        EXPECT_EQ(t.startAfter, StartingPage);
        EXPECT_EQ(t.endAfter, EndingPage);
        EXPECT_EQ(t.beeps, FakeBeeps);
        EXPECT_EQ("", FakeKeysLeft());
    }
}

// Only the lines whose page moved are repainted: an end page of 9999 does
// not move, and an unchanged first page moves nothing.
TEST_F(ValueEditors, FirstPageRepaintsTheShiftedLines)
{
    // The first page is not set here, so 13999 counts on SetUp leaving it at 1: 5000 + (9000 - 1).
    // Row 10 shows the start page and row 11 the end page, and an empty text means the row was
    // left blank.
    struct {
        const char* what;
        int16_t start, end;
        std::string keys;
        const char* row24;
        const char* line10;
        const char* line11;
    } cases[] = {
        {"the start shifts, last stays", 5000, 9999, "9000" + Enter,
         " Page number of first page of this file: 9000", "3)  Start at page        = 13999", ""},
        {"nothing moved", 1, 20, "1" + Enter, " Page number of first page of this file: 1", "", ""},
    };
    for (const auto& t : cases) {
        SetUp();
        SCOPED_TRACE(t.what);
        StartingPage = t.start;
        EndingPage = t.end;
        // Both rows are cleared so that a line which did not need repainting can be told from one
        // that was painted with the same text.
        Blank(10);
        Blank(11);
        Run(SetFirstPage, t.keys);
        EXPECT_EQ(t.row24, Trim(ScreenRow(24)));
        EXPECT_EQ(t.line10, Line(10));
        EXPECT_EQ(t.line11, Line(11));
    }
}

// Values that arrived out of range end in range when the input ends, and the
// number loops do not spin on the Esc that every read then returns.
TEST_F(ValueEditors, NumberLoopsEndInRangeAtEndOfInput)
{
    // In each case the value to fall back on is itself out of range, so plainly restoring it would
    // never satisfy the loop. A first page of 0 ends as 1 and a tab width of 80 as 75, the nearest
    // value allowed. With Enter on the empty field the 80 is offered again, refused, and brought
    // to 75 once the input has ended.
    struct {
        void (*editor)();
        int16_t* value;
        int16_t start;
        std::string keys;
        int16_t result;
    } cases[] = {
        {SetFirstPage, &FirstPage, 0, "0" + Enter, 1},
        {SetTabWidth, &TabWidth, 80, "", 75},
        {SetTabWidth, &TabWidth, 80, Enter, 75},
    };
    for (const auto& t : cases) {
        SetUp();
        *t.value = t.start;
        // A loop that kept waiting for a good number would not return from this call, so the
        // failure would show as a hanging test.
        Run(t.editor, t.keys);
        EXPECT_EQ(t.result, *t.value);
    }
}

// Two digits fill the field and Enter accepts; a value over 75 asks again
// silently.
TEST_F(ValueEditors, TabWidth)
{
    // The range is 0 to 75 with both ends allowed. Typing 76 and Enter leads to a fresh prompt,
    // where 3 is then taken; 99 is still unconfirmed when Esc comes, so the old 5 returns.
    struct {
        const char* what;
        int16_t start;
        std::string keys;
        int16_t result;
        // Null by default, so a case that has nothing to say about the prompt can leave it out.
        const char* row24 = nullptr;  // the prompt and the typed digits
    } cases[] = {
        {"two digits and Enter", 5, "12" + Enter, 12},
        {"one digit and Enter", 5, "8" + Enter, 8},
        {"0 is accepted", 5, "0" + Enter, 0},
        {"75 is accepted", 5, "75" + Enter, 75},
        {"76 is refused silently", 5, "76" + Enter + "3" + Enter, 3},
        {"99 is refused", 5, "99" + Esc, 5},
        {"Esc keeps", 5, "4" + Esc, 5},
        {"Enter keeps", 7, Enter, 7},
        {"the digit typed stays shown", 5, "7", 5, " Number of spaces in a tab: 7"},
    };
    for (const auto& t : cases) {
        SetUp();
        SCOPED_TRACE(t.what);
        TabWidth = t.start;
        Run(SetTabWidth, t.keys);
        EXPECT_EQ(t.result, TabWidth);
        // Silence is part of the rule here, unlike the page range, where a refused number beeps.
        EXPECT_EQ(0, FakeBeeps);
        EXPECT_EQ("", FakeKeysLeft());
        if (t.row24) {
            EXPECT_EQ(t.row24, Trim(ScreenRow(24)));
        }
    }
}

// ---- names ----

TEST_F(ValueEditors, FileName)
{
    // The range is reset when the accepted name differs from the old one, and letter case does not
    // count as a difference. LETTER.TXT is therefore stored as typed while the range stays. The
    // whole name is compared, so "letter" against "letter.txt" is a new file.
    struct {
        const char* what;
        const char* old;
        std::string keys;
        const char* name;
        bool reset;
    } cases[] = {
        {"a new name resets the range", "letter.txt", "other.txt" + Enter, "other.txt", true},
        {"the same name in other letters does not", "letter.txt", "LETTER.TXT" + Enter,
         "LETTER.TXT", false},
        {"Esc changes nothing", "letter.txt", "other" + Esc, "letter.txt", false},
        {"end of input changes nothing", "letter.txt", "oth", "letter.txt", false},
        {"Enter on an empty entry keeps the name", "letter.txt", Enter, "letter.txt", false},
        {"a shorter name", "letter.txt", "a" + Enter, "a", true},
        {"the prefix is a different name", "letter.txt", "letter" + Enter, "letter", true},
    };
    for (const auto& t : cases) {
        SetUp();
        SCOPED_TRACE(t.what);
        strcpy(FileName, t.old);
        // The pages 2, 3 and 10 all differ from the reset values 1, 1 and 9999, so a reset that
        // missed one of them would be seen.
        FirstPage = 2;
        StartingPage = 3;
        EndingPage = 10;
        // Clearing the start page line shows that it is left alone when the range is kept.
        Blank(10);
        Run(EnterFileName, t.keys);
        EXPECT_STREQ(t.name, FileName);
        EXPECT_EQ(t.reset ? 1 : 3, StartingPage);
        EXPECT_EQ(t.reset ? 9999 : 10, EndingPage);
        EXPECT_EQ(t.reset ? 1 : 2, FirstPage);
        if (t.reset) {
            // A start equal to the first page is shown as a word, and so is an end of 9999.
            EXPECT_EQ("3)  Start at page        = first", Line(10));
            EXPECT_EQ("4)  End after page       = last", Line(11));
            EXPECT_EQ("5)  First page number    = 1", Line(12));
        } else {
            EXPECT_EQ("", Line(10));
        }
        EXPECT_EQ(-3, Index);
        EXPECT_EQ(CursorHidden, CursorShape);
    }
}

TEST_F(ValueEditors, NamesAreBoundedByTheirFields)
{
    // A field takes 79 characters. Every further one beeps and is dropped, so 100 typed letters
    // give 21 beeps and 90 give 11, and Enter still accepts what fits.
    struct {
        void (*editor)();
        char* field;
        std::string keys;
        std::string value;
        int beeps;
    } cases[] = {
        {EnterFileName, FileName, std::string(100, 'f') + Enter, std::string(79, 'f'), 21},
        {EnterFontDirectory, FontDir, std::string(90, 'd') + Enter, std::string(79, 'd'), 11},
    };
    for (const auto& t : cases) {
        SetUp();
        Run(t.editor, t.keys);
        // The left side is a std::string, so this compares the characters and not the two
        // addresses.
        EXPECT_EQ(t.value, t.field);
        EXPECT_EQ(t.beeps, FakeBeeps);
        EXPECT_EQ("", FakeKeysLeft());
    }
}

// The directory typed, or the old one kept (never an empty one); the prompt
// stays on row 24 with what was typed.
TEST_F(ValueEditors, FontDirectory)
{
    // The kept directory is ".", the value SetUp leaves. The prompt ends in a blank before the
    // entry, which Trim removes when nothing was typed, so the second expected text ends at the
    // colon.
    struct {
        std::string keys;
        const char* dir;
        const char* row24;
    } cases[] = {
        {"fonts" + Enter, "fonts", " Enter font directory name: fonts"},
        {Enter, ".", " Enter font directory name:"},
        {"x\\y" + Esc, ".", nullptr},
    };
    for (const auto& t : cases) {
        SetUp();
        SCOPED_TRACE(t.keys);
        Run(EnterFontDirectory, t.keys);
        EXPECT_STREQ(t.dir, FontDir);
        // The editor sets Index itself, so the highlight is on its line even when it was left by
        // Esc.
        EXPECT_EQ(ItemFontDir, Index);
        if (t.row24) {
            EXPECT_EQ(t.row24, Trim(ScreenRow(24)));
        }
    }
}

}  // namespace
