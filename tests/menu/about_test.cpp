// The About screen: its rows and columns, the closing prompt, and the way
// back to the menu for every kind of key.
#include <gtest/gtest.h>

#include "menu/menu.h"
#include "platform/screen.h"
#include "support/fake_backend.h"

#include <string>
#include <vector>

namespace {

std::vector<std::string> Seen;  // the screen at the first key read
int SeenCursorCol, SeenCursorRow;
bool SeenAllNormal;

// Set as the hook that runs before a key is read, so it catches the About page while it waits for
// its key; by the time ExplainKOPRAX returns, the menu has been drawn over it.
void Snapshot()
{
    // Later key reads must not overwrite the first picture. A filled Seen marks it as taken, so a
    // test has to clear Seen to get a new one.
    if (!Seen.empty())
        return;
    for (int r = 1; r <= 25; r++)
        Seen.push_back(ScreenRow(r));
    SeenCursorCol = CursorCol;
    SeenCursorRow = CursorRow;
    SeenAllNormal = true;
    for (int r = 1; r <= 25; r++)
        for (int c = 1; c <= 80; c++)
            SeenAllNormal = SeenAllNormal && ScreenAttr(c, r) == NormalAttr;
}

std::string Trimmed(std::string s)
{
    // For a row of blanks only, find_last_not_of gives npos, and npos + 1 wraps to 0: the whole
    // string is erased and "" comes back.
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

class About : public ::testing::Test {
  protected:
    void SetUp() override
    {
        FakeReset();
        NormalBackground();
        // The menu is on the screen before each test, so any of it that the About page fails to
        // erase shows up in the checks for blank rows.
        WriteMessages();
        Seen.clear();
        FakeBeforeKey = Snapshot;
    }
};

TEST_F(About, ScreenLayout)
{
    Index = 4;
    FakeKeys("x");
    ExplainKOPRAX();
    // Stops the test here if no key was read: Seen would be empty and the indexing below out of
    // range.
    ASSERT_EQ(25u, Seen.size());

    // The quoted texts stand on their rows; the free ones keep their
    // leading blanks.
    struct {
        int row;
        const char* text;
    } fixed[] = {
        {3, "             KOPRAX uses the ZOVA word processor's *.PRF font files."},
        {11, "         Usages:   1)   koprax <Enter>"},
        {13, "                          to enter KOPRAX's menu system, or"},
        {15, "                   2)   koprax filename <Enter>"},
        {17, "                          to bypass menu and use previous settings."},
        {19, "           ESC/P dot-matrix printers with 9 or 24 pins are supported."},
        {21, "        Printer on a USB, parallel or serial port, or in a spool queue."},
        {24, "             ******* Press any key to return to main menu *******"},
    };
    for (auto& f : fixed)
        EXPECT_EQ(f.text, Trimmed(Seen[f.row - 1])) << "row " << f.row;

    struct {
        int row;
        size_t blanks;
    } free_rows[] = {{2, 7}, {5, 12}, {7, 14}, {8, 23}, {9, 22}};
    for (auto& f : free_rows) {
        const std::string& s = Seen[f.row - 1];
        SCOPED_TRACE(s);
        // The index of the first non-blank equals the number of blanks before it; an empty row
        // gives npos and fails too.
        EXPECT_EQ(f.blanks, s.find_first_not_of(' ')) << "row " << f.row;
        EXPECT_EQ(' ', s[79]) << "row " << f.row << " must not wrap";
    }
    EXPECT_NE(std::string::npos, Seen[1].find("VISCII"));
    EXPECT_NE(std::string::npos, Seen[1].find("Viet-Std"));
    // Laser printing points to the preview; help points to the manuals.
    EXPECT_NE(std::string::npos, Seen[4].find("koprax-preview"));
    EXPECT_NE(std::string::npos, Seen[8].find("man koprax"));
    for (int row : {7, 8, 9})
        EXPECT_EQ(std::string::npos, Seen[row - 1].find("example")) << "no invented address";

    // With the 8 fixed and 5 free rows above, these 12 account for all 25 rows.
    for (int row : {1, 4, 6, 10, 12, 14, 16, 18, 20, 22, 23, 25})
        EXPECT_EQ(std::string(80, ' '), Seen[row - 1]) << "row " << row;
    EXPECT_TRUE(SeenAllNormal);
    // The prompt starts at column 14, after 13 blanks, and is 52 characters long, so the cursor
    // rests at column 66, just behind it.
    EXPECT_EQ(14 + 52, SeenCursorCol);
    EXPECT_EQ(24, SeenCursorRow);
}

TEST_F(About, AnyKeyReturnsToTheMenuWithAboutCurrent)
{
    // The arrow's string needs its length of 2, as it begins with a zero byte; were its scan code
    // not taken, "Pz" would be left instead of "z".
    struct {
        const char* name;
        std::string keys;
        std::string left;
    } cases[] = {
        {"Esc",
         "\x1b"
         "z",
         "z"},
        {"Enter", "\rz", "z"},
        {"letter", "qz", "z"},
        {"arrow, scan code taken", std::string("\0P", 2) + "z", "z"},
        {"end of input", "", ""},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework calls SetUp once per test, not per case, so each case renews the screen
        // and Seen itself.
        SetUp();
        // Item i stands on row i + 7: -3 is highlighted on row 4, and About, item 13, is on row
        // 20.
        Index = -3;
        HiLiteSelection(Index);
        FakeKeys(c.keys);
        ExplainKOPRAX();
        EXPECT_EQ(13, Index);
        EXPECT_EQ(c.left, FakeKeysLeft());
        // The menu is drawn whole again, nothing of the About page left.
        EXPECT_EQ("N)  File name            = none", Trimmed(ScreenRow(4).substr(14)));
        EXPECT_EQ("A)  About KOPRAX", Trimmed(ScreenRow(20).substr(14)));
        // The About page's printer line on this row starts at column 9, so a remnant would show
        // within these 14 columns.
        EXPECT_EQ(std::string(14, ' '), ScreenRow(21).substr(0, 14));
        EXPECT_EQ(std::string(80, ' '), ScreenRow(24));
        EXPECT_EQ(NormalAttr, ScreenAttr(15, 4)) << "old highlight gone";
        EXPECT_EQ(NormalAttr, CurrentAttr);
    }
}

}  // namespace
