// The choice-list editors driven by scripted keys on the in-memory screen:
// font, pitch, line spacing and paper size with the custom length, and the
// rules every editor shares (highlight, Esc, end of input).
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

// Puts the settings into one string through FormatParams, so that a test can compare the state
// before and after an editor in a single check instead of field by field.
std::string Settings()
{
    char buf[400];
    FormatParams(buf, sizeof buf);
    return buf;
}

// The class adds nothing to the fixture; gtest takes the suite name from it, so these tests are
// listed and filtered apart from the value editors.
class Editors : public EditorScreen {};

struct EditorAt {
    const char* name;
    void (*editor)();
    // The menu item number that the editor must leave in Index. The item stands on screen row item
    // + 7, so -3 is row 4 and 12 is row 19.
    int16_t item;
};

const EditorAt AllEditors[] = {
    {"EnterFileName", EnterFileName, -3},
    {"SelectFontName", SelectFontName, -2},
    {"EnterFontDirectory", EnterFontDirectory, -1},
    {"SetPitch", SetPitch, 0},
    {"SetLeftOffset", SetLeftOffset, 1},
    {"SetLineSpacing", SetLineSpacing, 2},
    {"SetStartingPage", SetStartingPage, 3},
    {"SetEndingPage", SetEndingPage, 4},
    {"SetFirstPage", SetFirstPage, 5},
    {"SetTopMargin", SetTopMargin, 6},
    {"SetBottomMargin", SetBottomMargin, 7},
    {"SetPaging", SetPaging, 8},
    {"SetPageNumColumn", SetPageNumColumn, 9},
    {"SetPaperSize", SetPaperSize, 10},
    {"SetTabWidth", SetTabWidth, 11},
    {"SetPausing", SetPausing, 12},
};

// Every editor moves the highlight to its own line, and Esc, the end of
// input after a half-typed entry, or no key at all give every setting back
// with the cursor hidden again.
TEST_F(Editors, EveryEditorTakesTheHighlightAndGivesBackOnEscOrEndOfInput)
{
    // One set of scripts has to suit sixteen editors: N answers a question and 1 starts a number,
    // O opens the font name or the paper length, and Right + Up moves or beeps. None of them holds
    // a Y or an Enter, which could accept something.
    const std::string scripts[] = {Esc, "", "N1",
                                   "O"
                                   "abc",
                                   Right + Up};
    for (const EditorAt& e : AllEditors) {
        for (const std::string& keys : scripts) {
            // gtest calls SetUp once per test, not once per loop pass, so it is called here to
            // keep the settings, the screen and the queued keys of one script out of the next.
            SetUp();
            // Item 13 has no editor in the table, so whichever editor runs must move the highlight
            // away from row 20, and the check of the old line below means something.
            Index = 13;
            HiLiteSelection(Index);
            // SetLineSpacing takes a digit at once, without Enter, so the 1 in "N1" really chooses
            // entry 1. Starting from entry 1 makes that choice change nothing; from another start
            // the comparison of the settings would fail.
            LineSpacing.Index = 1;
            const std::string before = Settings();
            Run(e.editor, keys);
            SCOPED_TRACE(std::string(e.name) + " keys: " + keys);
            EXPECT_EQ(e.item, Index);
            EXPECT_EQ(before, Settings());
            EXPECT_EQ(CursorHidden, CursorShape);
            // Column 15 lies inside the menu text and serves as the sample for the whole line.
            EXPECT_EQ(HiLiteAttr, ScreenAttr(15, e.item + 7));
            EXPECT_EQ(NormalAttr, ScreenAttr(15, 20)) << "old line still highlighted";
            // An editor must also put the drawing attribute back, or whatever is written next
            // would come out highlighted.
            EXPECT_EQ(NormalAttr, CurrentAttr);
        }
    }
}

// ---- moving in the three lists ----

struct ListCase {
    const char* what;
    // The entry that is current when the editor opens, and so the one that Esc must bring back.
    int16_t start;
    std::string keys;
    int16_t index;  // the setting afterwards
    // The exact number of refused keys. An arrow or function key sends two bytes but counts as one
    // beep.
    int beeps;
};

// Returns a reference, so the tests use it both to set the starting entry and to read the result.
// An editor other than the two named falls through to the paper size, so a fourth list needs its
// own branch here.
int16_t& ListIndex(void (*editor)())
{
    if (editor == SelectFontName)
        return Fonts.Index;
    if (editor == SetLineSpacing)
        return LineSpacing.Index;
    return PaperSize.Index;
}

TEST_F(Editors, ListsMoveWrapAcceptRestoreAndBeep)
{
    // Moves wrap at both ends: "++" from font 2 goes 3, then 0. Landing on the last font or paper
    // entry and pressing Enter opens a second prompt, which is why those scripts carry further
    // keys: "-" from font 0 reaches 3, and "f" with Enter then answers the name prompt. The scan
    // codes of Up and Down are the letters H and P, which are hot keys here too, so the byte after
    // a zero must be swallowed with it. Those literals need the s suffix, as a plain C string
    // would end at the zero.
    struct {
        void (*editor)();
        ListCase c;
    } cases[] = {
        {SelectFontName, {"tab moves on", 0, "\t" + Enter, 1, 0}},
        {SelectFontName, {"plus wraps from last", 2, "++" + Enter, 0, 0}},
        {SelectFontName, {"minus wraps from first", 0, "-" + Enter + "f" + Enter, 3, 0}},
        {SelectFontName, {"right and left", 1, Right + Right + Left + Enter, 2, 0}},
        {SelectFontName, {"shift-tab wraps", 0, ShiftTab + "-" + Enter, 2, 0}},
        {SelectFontName, {"up and down beep", 1, Up + Down + Enter, 1, 2}},
        {SelectFontName, {"F1 beeps, scan code swallowed", 0, F1 + Enter, 0, 1}},
        {SelectFontName, {"scan code is no hot key", 0, "\0H"s + "\0P"s + Esc, 0, 2}},
        {SelectFontName, {"other keys beep", 0, "x5 " + Enter, 0, 3}},
        {SelectFontName, {"hot key h", 0, "h", 1, 0}},
        {SelectFontName, {"hot key P", 3, "P", 2, 0}},
        {SelectFontName, {"hot key c after moving", 2, "+c", 0, 0}},
        {SelectFontName, {"esc after moving restores", 2, "++" + Esc, 2, 0}},
        {SetLineSpacing, {"digit chooses at once", 0, "3", 3, 0}},
        {SetLineSpacing, {"digit 0", 4, "0", 0, 0}},
        {SetLineSpacing, {"plus wraps from last", 4, "+" + Enter, 0, 0}},
        {SetLineSpacing, {"minus wraps from first", 0, "-" + Enter, 4, 0}},
        {SetLineSpacing, {"tab, right, shift-tab", 1, "\t" + Right + ShiftTab + Enter, 2, 0}},
        {SetLineSpacing, {"5 and up beep", 2, "5" + Up + Enter, 2, 2}},
        {SetLineSpacing, {"esc restores", 1, "+++" + Esc, 1, 0}},
        {SetPaperSize, {"hot keys either case", 0, "g", 2, 0}},
        {SetPaperSize, {"hot key E", 0, "E", 3, 0}},
        {SetPaperSize, {"hot key a", 2, "a", 1, 0}},
        {SetPaperSize, {"L after moving", 3, "-l", 0, 0}},
        {SetPaperSize, {"minus wraps to Other", 0, "-" + Enter + Enter, 4, 0}},
        {SetPaperSize, {"plus wraps from Other", 4, "+" + Enter, 0, 0}},
        {SetPaperSize, {"down beeps", 1, Down + "z" + Enter, 1, 2}},
        {SetPaperSize, {"esc restores", 1, "+" + Right + Esc, 1, 0}},
    };
    for (const auto& t : cases) {
        SetUp();
        SCOPED_TRACE(t.c.what);
        // The start must be set after SetUp and before Run, because the editor remembers the entry
        // it opened on for Esc.
        ListIndex(t.editor) = t.c.start;
        Run(t.editor, t.c.keys);
        EXPECT_EQ(t.c.index, ListIndex(t.editor));
        EXPECT_EQ(t.c.beeps, FakeBeeps);
        // An empty queue proves that the editor did not return early and leave keys behind, which
        // the command loop would then take as commands.
        EXPECT_EQ("", FakeKeysLeft());
    }
}

// The list stays on the screen after the editor: after moves and Enter the
// highlight stands on the chosen entry and nowhere else.
struct Cell24 {
    // Column first, as ScreenAttr takes them.
    int col, row;
};
// The fonts share row 24, so their position table holds columns alone.
Cell24 FontEntryAt(int i) { return {Fonts.Position[i], 24}; }
// The spacing and paper tables hold the row first and the column second, so the two are swapped
// here to fit the cell.
Cell24 LSEntryAt(int i) { return {LineSpacing.Position[i][1], LineSpacing.Position[i][0]}; }
Cell24 SizeEntryAt(int i) { return {PaperSize.Position[i][1], PaperSize.Position[i][0]}; }

TEST_F(Editors, ListHighlightFollowsTheSetting)
{
    // The scripts count from entry 0, where SetUp leaves the three lists: "---" in the spacing
    // list goes 4, 3, 2, and "+-+++" in the paper list goes 1, 0, 1, 2, 3.
    struct {
        void (*editor)();
        std::string keys;
        int16_t chosen;
        // How many entries the list has; it bounds the index into the position table, so it must
        // not exceed the table's size.
        int entries;
        Cell24 (*at)(int);
    } cases[] = {
        {SelectFontName, "\t\t" + Enter, 2, 4, FontEntryAt},
        {SetLineSpacing, "---" + Enter, 2, 5, LSEntryAt},
        {SetPaperSize, "+-+++" + Enter, 3, 5, SizeEntryAt},
    };
    for (const auto& t : cases) {
        SetUp();
        SCOPED_TRACE(t.keys);
        Run(t.editor, t.keys);
        // A fatal check, since with a wrong entry chosen the attribute checks below would only
        // repeat the same failure for several cells.
        ASSERT_EQ(t.chosen, ListIndex(t.editor));
        for (int i = 0; i < t.entries; i++)
            EXPECT_EQ(i == t.chosen ? HiLiteAttr : NormalAttr, ScreenAttr(t.at(i).col, t.at(i).row))
                << i;
    }
}

// Each list as drawn: its two rows, and the highlight from the first to the
// last column of the current entry only.
TEST_F(Editors, ListLayouts)
{
    struct {
        void (*editor)();
        int16_t current;
        const char* row24;
        const char* row25;
        // Two cells that must be lit. For the font list they are columns 20 and 29, the ends of
        // the ten characters of "zo-Courier"; column 30, just past it, is the normal cell and
        // shows that the bar stops there.
        Cell24 hilite[2];
        Cell24 normal;
    } cases[] = {
        {SelectFontName,
         0,
         " Select font:      zo-Courier   zo-cHancery   zo-Palatino  Others",
         "",
         {{20, 24}, {29, 24}},
         {30, 24}},
        {SetLineSpacing,
         4,
         " Vertical line spacing:    0) 4 mm (6 lines/inch)    1) 5 mm (5 lines/inch)",
         " 2) 6 mm (4 lines/inch)    3) 8 mm (3 lines/inch)    4) 10 mm (2.5 lines/inch)",
         {{54, 25}, {78, 25}},
         {28, 24}},
        {SetPaperSize,
         0,
         " Select paper size:    Letter (8.5 x 11\")    A4 (210 x 297mm)",
         "                       leGal (8.5 x 14\")     Exec (7.25 x 10.5\")    Other",
         {{24, 24}, {24, 24}},
         {46, 24}},
    };
    for (const auto& t : cases) {
        SetUp();
        SCOPED_TRACE(t.row24);
        ListIndex(t.editor) = t.current;
        // Esc leaves the list drawn and the entry unchanged, so the screen can be read after the
        // editor has returned.
        Run(t.editor, Esc);
        // Trim drops the blanks at the end of the row but keeps the leading one, which is why the
        // expected texts start with a space.
        EXPECT_EQ(t.row24, Trim(ScreenRow(24)));
        EXPECT_EQ(t.row25, Trim(ScreenRow(25)));
        for (const Cell24& c : t.hilite)
            EXPECT_EQ(HiLiteAttr, ScreenAttr(c.col, c.row)) << c.col << "," << c.row;
        EXPECT_EQ(NormalAttr, ScreenAttr(t.normal.col, t.normal.row));
    }
}

// ---- font ----

TEST_F(Editors, FontOthersName)
{
    // A name prompt left by Esc returns to the list, and the highlight depends on how the prompt
    // was opened. O leaves the highlight where it was: "+O" from 0 comes back on 1. Enter on
    // Others has already moved it to 3, so the list goes back to the font it opened with: "--"
    // from 1 goes 0, 3, and after Esc the "+" leads from 1 to 2.
    struct {
        const char* what;
        const char* oldName;
        int16_t start;
        std::string keys;
        int16_t index;
        const char* name;
    } cases[] = {
        {"O and a name", "", 0, "Omyfont" + Enter, 3, "myfont"},
        {"o in lower case", "", 1, "oX" + Enter, 3, "X"},
        {"O, Enter on empty field keeps the name", "kept", 0, "O" + Enter, 3, "kept"},
        {"... even an empty one", "", 0, "O" + Enter, 3, ""},
        {"a shorter name replaces a longer one", "longername", 0, "Oab" + Enter, 3, "ab"},
        {"13 characters fill the field, the 14th is refused", "", 0, "Oabcdefghijklmn" + Enter, 3,
         "abcdefghijklm"},
        {"Enter on Others opens the prompt", "", 0, "-" + Enter + "zz" + Enter, 3, "zz"},
        {"O then Esc: list again, old highlight", "x", 1, "O" + Esc + Enter, 1, "x"},
        {"O then Esc after moving", "x", 0, "+O" + Esc + Enter, 1, "x"},
        {"Enter on Others, Esc: back to the start font", "x", 1, "--" + Enter + Esc + "+" + Enter,
         2, "x"},
        {"half-typed name, then end of input", "x", 0, "Onew", 0, "x"},
    };
    for (const auto& t : cases) {
        SetUp();
        SCOPED_TRACE(t.what);
        // Entry 3 is Others, and its string is where a typed name is stored. The names used here
        // stay within the 13 characters that the prompt accepts.
        strcpy(Fonts.DefString[3], t.oldName);
        Fonts.Index = t.start;
        Run(SelectFontName, t.keys);
        EXPECT_EQ(t.index, Fonts.Index);
        // The name is compared even where the prompt was left by Esc, to show that typing does not
        // touch the stored one before Enter.
        EXPECT_STREQ(t.name, Fonts.DefString[3]);
        EXPECT_EQ("", FakeKeysLeft());
        EXPECT_EQ(CursorHidden, CursorShape);
    }
}

// Esc in the name prompt (here the end of input) draws the list again with
// the old highlight; after the 13th character every key but Enter, Esc and
// Backspace beeps and is dropped.
TEST_F(Editors, FontNamePromptAndRedrawnList)
{
    // In the second script the letters a to m fill the field, and n, o and p are dropped, yet the
    // Enter after them is still taken.
    struct {
        std::string keys;
        const char* row24;
        const char* left;
        bool listAgain;
    } cases[] = {
        {"Oab", " Select font:      zo-Courier   zo-cHancery   zo-Palatino  Others", "", true},
        {"Oabcdefghijklmnop" + Enter, " Enter font name: abcdefghijklm", "", false},
    };
    for (const auto& t : cases) {
        SetUp();
        SCOPED_TRACE(t.keys);
        Fonts.Index = 2;
        Run(SelectFontName, t.keys);
        EXPECT_EQ(t.row24, Trim(ScreenRow(24)));
        EXPECT_EQ(t.left, FakeKeysLeft());
        if (t.listAgain) {
            // Column 47 is where "zo-Palatino", entry 2, begins.
            EXPECT_EQ(HiLiteAttr, ScreenAttr(47, 24)) << "the old font highlighted";
        }
    }
}

TEST_F(Editors, FontLineShowsTheChosenFont)
{
    Run(SelectFontName, "h");
    // The editor changes the setting but leaves its own menu line to the command loop; this call
    // does the loop's part. Index is -2 by now, so the line is on row 5.
    HiLiteSelection(Index);
    EXPECT_EQ("F)  Font name            = ZO-Chancery", Line(5));
}

// ---- pitch ----

TEST_F(Editors, PitchChoice)
{
    // A choice is taken without Enter. In "2a" + Left + Up + "0" four keys beep before the 0
    // counts. A zero byte followed by the character 0 is one special key, so it beeps and must not
    // choose pica.
    struct {
        const char* what;
        int16_t start;
        std::string keys;
        int16_t index;
        int beeps;
        bool repainted;
    } cases[] = {
        {"1 chooses elite", 0, "1", 1, 0, true},
        {"0 chooses pica", 1, "0", 0, 0, true},
        {"same choice still repaints", 1, "1", 1, 0, true},
        {"Enter keeps", 0, Enter, 0, 0, false},
        {"Esc keeps", 1, Esc, 1, 0, false},
        {"2, letters and arrows beep", 1, "2a" + Left + Up + "0", 0, 4, true},
        {"scan code of an arrow is not a choice", 1, "\0"s + "0" + Esc, 1, 1, false},
        {"end of input keeps", 0, "x", 0, 1, false},
    };
    for (const auto& t : cases) {
        SetUp();
        SCOPED_TRACE(t.what);
        Pitch.Index = t.start;
        // The offset and page-number lines read the same for both pitches in this test, so their
        // text alone could not show a repaint; blanking rows 8 and 16 first makes it visible.
        Blank(8);
        Blank(16);
        Run(SetPitch, t.keys);
        EXPECT_EQ(t.index, Pitch.Index);
        EXPECT_EQ(t.beeps, FakeBeeps);
        EXPECT_EQ("", FakeKeysLeft());
        if (t.repainted) {
            EXPECT_EQ("1)  Left edge offset     = 2.5 cm (1.0\")", Line(8));
            EXPECT_EQ("9)  Page-number position = 8.1 cm (3.2\") from left margin", Line(16));
        } else {
            EXPECT_EQ("", Line(8));
        }
        EXPECT_EQ(CursorHidden, CursorShape);
    }
}

TEST_F(Editors, PitchPromptLayout)
{
    // The x beeps and the input then ends, which the editor takes as Esc, so it returns with the
    // prompt still on the screen.
    FakeKeys("x");
    SetPitch();
    EXPECT_EQ(" Enter selection:                      0 = Pica (10 characters/inch)",
              Trim(ScreenRow(24)));
    EXPECT_EQ("                                       1 = Elite (12 characters/inch)",
              Trim(ScreenRow(25)));
}

// ---- line spacing ----

TEST_F(Editors, LineSpacingRepaintsTheBottomMarginLineOnEveryEnding)
{
    // The line count is the paper length less both margins, divided by the line pitch and cut to a
    // whole number: 2376 - 216 - 216 = 1944 units, at 216 to the inch. Six lines to the inch are
    // 36 units each and give 54; three lines to the inch are 72 each and give 27. After Esc or the
    // end of input the count must be that of the starting entry again.
    struct {
        const char* what;
        int16_t start;
        std::string keys;
        const char* bottomLine;
    } cases[] = {
        {"3 chooses the fourth entry", 0, "3",
         "7)  Bottom margin        = 2.5 cm (1.0\") (Text = 27 lines)"},
        {"Enter after moving", 0, "+" + Enter,
         "7)  Bottom margin        = 2.5 cm (1.0\") (Text = 45 lines)"},
        {"Esc after moving", 0, "++" + Esc,
         "7)  Bottom margin        = 2.5 cm (1.0\") (Text = 54 lines)"},
        {"end of input", 4, "-", "7)  Bottom margin        = 2.5 cm (1.0\") (Text = 22 lines)"},
    };
    for (const auto& t : cases) {
        SetUp();
        SCOPED_TRACE(t.what);
        LineSpacing.Index = t.start;
        Blank(14);
        Run(SetLineSpacing, t.keys);
        EXPECT_EQ(t.bottomLine, Line(14));
    }
}

// ---- paper size ----

TEST_F(Editors, PaperChangeResetsMarginsOnlyWhenTextLinesGoNegative)
{
    // The test is on whole lines, and integer division cuts toward zero. Going from 3024 units to
    // 2268 with margins of 1200 + 1200 leaves -132, or -3 lines at 36 each, so both margins go
    // back to 216. With 0 + 2290 it leaves -22, which cuts to 0, and they stay. With 1000 + 1304
    // it leaves -36, exactly -1 line at spacing 0 but 0 lines at the wider spacing 4. Choosing the
    // entry that was already current skips the test.
    struct {
        const char* what;
        int16_t start, top, bottom, spacing;
        std::string keys;
        int16_t index, topAfter, bottomAfter;
    } cases[] = {
        {"A4 from Letter keeps the margins", 0, 216, 216, 0, "A", 1, 216, 216},
        {"short by three lines: reset", 2, 1200, 1200, 0, "E", 3, 216, 216},
        {"short by less than a line: kept (0 lines)", 2, 0, 2290, 0, "E", 3, 0, 2290},
        {"short by exactly one line: reset", 2, 1000, 1304, 0, "E", 3, 216, 216},
        {"the line pitch counts", 2, 1000, 1304, 4, "E", 3, 1000, 1304},
        {"same entry changes nothing", 3, 2000, 2000, 0, "E", 3, 2000, 2000},
        {"Esc changes nothing", 2, 1200, 1200, 0, "+" + Esc, 2, 1200, 1200},
    };
    for (const auto& t : cases) {
        SetUp();
        SCOPED_TRACE(t.what);
        PaperSize.Index = t.start;
        TopMargin = t.top;
        BottomMargin = t.bottom;
        // The spacing has to be in place before the editor runs, as it decides how many lines the
        // margins leave.
        LineSpacing.Index = t.spacing;
        Blank(13);
        Blank(14);
        Run(SetPaperSize, t.keys);
        EXPECT_EQ(t.index, PaperSize.Index);
        EXPECT_EQ(t.topAfter, TopMargin);
        EXPECT_EQ(t.bottomAfter, BottomMargin);
        // Both margin lines are repainted on every way out.
        EXPECT_EQ("6)  Top margin", Line(13).substr(0, 14));
        EXPECT_EQ("7)  Bottom margin", Line(14).substr(0, 17));
    }
}

// The margins exceed the sheet by 22 units here, less than a line, so they are kept and the menu
// must show 0 and no negative count.
TEST_F(Editors, PaperZeroLinesShownOnTheBottomMarginLine)
{
    PaperSize.Index = 2;
    TopMargin = 0;
    BottomMargin = 2290;
    Run(SetPaperSize, "e");
    EXPECT_EQ("7)  Bottom margin        = 26.9 cm (10.6\") (Text = 0 lines)", Line(14));
}

TEST_F(Editors, CustomPaperLength)
{
    // Each arrow moves the length by 10 units, silently held between a floor and 3024: 64 ups from
    // 2376 give 3016, and the 65th gives 3024 instead of 3026. The floor is 756 or the sum of the
    // margins, whichever is greater, so with 1300 + 1300 a single Down from 2376 lands on 2600.
    // When Other was already current, Esc in the list still leads on to the length editor, and a
    // second Esc is needed there.
    struct {
        const char* what;
        int16_t start, custom, top, bottom;
        std::string keys;
        int16_t index, length;
        int beeps;
    } cases[] = {
        {"starts at the old paper's length", 0, 1, 216, 216, "O" + Enter, 4, 2376, 0},
        {"A4 start", 1, 1500, 216, 216, "o" + Enter, 4, 2525, 0},
        {"one step up", 0, 1, 216, 216, "O" + Up + Enter, 4, 2386, 0},
        {"64 ups stay below the top", 0, 1, 216, 216, "O" + Repeat(Up, 64) + Enter, 4, 3016, 0},
        {"the 65th gives exactly 3024", 0, 1, 216, 216, "O" + Repeat(Up, 65) + Enter, 4, 3024, 0},
        {"further ups stay", 0, 1, 216, 216, "O" + Repeat(Up, 90) + Enter, 4, 3024, 0},
        {"one step down", 0, 1, 216, 216, "O" + Down + Enter, 4, 2366, 0},
        {"down stops at 756", 0, 1, 216, 216, "O" + Repeat(Down, 200) + Enter, 4, 756, 0},
        {"down stops at the margin sum", 0, 1, 1200, 1200, "O" + Repeat(Down, 5) + Enter, 4, 2400,
         0},
        {"margin sum above the start: down goes up to it", 0, 1, 1300, 1300, "O" + Down + Enter, 4,
         2600, 0},
        {"Esc brings back size and length", 0, 1500, 216, 216, "O" + Up + Up + Esc, 0, 1500, 0},
        {"end of input is Esc", 1, 1500, 216, 216, "O" + Up, 1, 1500, 0},
        {"Esc in the list while Other is current", 4, 1500, 216, 216, Esc + Up + Enter, 4, 1510, 0},
        {"... and Esc there too", 4, 1500, 216, 216, "+" + Esc + Down + Esc, 4, 1500, 0},
        {"Enter on Other from the list", 4, 2000, 216, 216, Enter + Enter, 4, 2000, 0},
        {"other keys beep", 0, 1, 216, 216, "O" + Left + F1 + "x+" + Enter, 4, 2376, 4},
    };
    for (const auto& t : cases) {
        SetUp();
        SCOPED_TRACE(t.what);
        PaperSize.Index = t.start;
        // Entry 4 is Other. Its stored length is used as the start only when Other was already
        // current; otherwise the length of the paper being left replaces it, and Esc must bring
        // this value back.
        PaperSize.LengthVMI[4] = t.custom;
        TopMargin = t.top;
        BottomMargin = t.bottom;
        Run(SetPaperSize, t.keys);
        EXPECT_EQ(t.index, PaperSize.Index);
        EXPECT_EQ(t.length, PaperSize.LengthVMI[4]);
        EXPECT_EQ(t.beeps, FakeBeeps);
        EXPECT_EQ("", FakeKeysLeft());
        EXPECT_EQ(t.top, TopMargin) << "the length editor leaves the margins alone";
        EXPECT_EQ(CursorHidden, CursorShape);
    }
}

// The length shown live as it moves (a shorter figure leaves no trace of a
// longer one), and the paper-size line that shows the new length.
TEST_F(Editors, CustomLengthShownLive)
{
    // One step up gives 2386 units, 28.06 cm and 11.05 inches, so the centimetres change while the
    // inches still print as 11.0. The run of downs passes from two digits before the point to one,
    // where a character of the longer text could be left standing.
    struct {
        std::string keys;
        const char* row24;
        const char* line17;  // after the loop repaints the line; nullptr: not looked at
    } cases[] = {
        {"O" + Enter, " Current length of paper is 27.9 cm (11.0\")", nullptr},
        {"O" + Up + Enter, " Current length of paper is 28.1 cm (11.0\")",
         "0)  Paper size           = Nonstandard: 28.1cm (11.0\")"},
        {"O" + Repeat(Down, 200) + Enter, " Current length of paper is 8.9 cm (3.5\")", nullptr},
    };
    for (const auto& t : cases) {
        SetUp();
        SCOPED_TRACE(t.row24);
        Run(SetPaperSize, t.keys);
        EXPECT_EQ(t.row24, Trim(ScreenRow(24)));
        EXPECT_EQ(" Use U/D arrow keys to change.  <Enter> to accept new value.",
                  Trim(ScreenRow(25)));
        // Guarded because a null pointer here means the case makes no claim about the line.
        if (t.line17) {
            HiLiteSelection(Index);
            EXPECT_EQ(t.line17, Line(17));
        }
    }
}

}  // namespace
