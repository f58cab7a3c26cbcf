// KOPRAX.PAR: the default line, the round trip, and every rule for a file
// that was damaged or written by hand.
#include "settings/settings.h"
#include "support/fake_backend.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Uses EXPECT, not ASSERT, because ASSERT needs a void function; a negative length then fails the
// test and still returns an empty string.
std::string Format()
{
    char out[1024];
    int n = FormatParams(out, sizeof out);
    EXPECT_GE(n, 0);
    return std::string(out, n > 0 ? n : 0);
}

// Hands over pointer and length, so the reader gets no promise of a NUL at the end.
void Parse(const std::string& s) { ParseParams(s.data(), s.size()); }

class Params : public ::testing::Test {
  protected:
    // The settings are globals, so without this reset one test's values would leak into the next.
    void SetUp() override { FakeReset(); }
};

TEST_F(Params, DefaultLineIs46Characters)
{
    std::string line = Format();
    // The custom font name comes last and is empty by default, which is why the line ends in a
    // blank after the font directory ".".
    EXPECT_EQ("0 1 10 0 1 9999 1 216 216 0 32 0 5 0 1 none . ", line);
    EXPECT_EQ(46u, line.size());
}

TEST_F(Params, DerivedFiguresOfTheInitialSettings)
{
    // Margins and lengths count 216 to the inch: paper 0 is 2376 long, less 216 + 216 leaves 1944,
    // and 1944 / 36 gives 54 lines.
    EXPECT_EQ(54, TextLinesPerPage());
    EXPECT_EQ(108, PageNumRoom());
    EXPECT_EQ(70, MaxPageNumColumn());
    EXPECT_NEAR(2.54, InchesToCm(VMIToInches(TopMargin)), 1e-9);
    EXPECT_NEAR(3.2, PicaToInches(PageNumColumn), 1e-9);
    Pitch.Index = 0;
    // The widest page number column stays 70 at the other pitch too.
    EXPECT_EQ(70, MaxPageNumColumn());
}

// Margins may add up to more than the paper. Paper 0 with 1200 + 1200 leaves 2376 - 2400 = -24,
// and -24 / 36 must give 0, where rounding down would give -1. A part line at the bottom is
// dropped too: 1944 / 85 is 22.
TEST_F(Params, TextLinesTruncateTowardZero)
{
    struct {
        int paper, top, bottom, spacing, lines;
    } cases[] = {
        {0, 1200, 1200, 0, 0},   // -24 / 36
        {0, 1200, 1220, 0, -1},  // -44 / 36
        {1, 216, 216, 0, 58},    // A4
        {0, 216, 216, 4, 22},    // 1944 / 85
    };
    for (auto& c : cases) {
        PaperSize.Index = c.paper;
        TopMargin = c.top;
        BottomMargin = c.bottom;
        LineSpacing.Index = c.spacing;
        EXPECT_EQ(c.lines, TextLinesPerPage()) << c.top << "+" << c.bottom;
    }
}

// Gives the fields values other than the initial ones, so that a field left out or swapped shows
// up. The order in the line is not the order of assignment here: StartingPage and EndingPage come
// before FirstPage.
TEST_F(Params, RoundTripOfEveryField)
{
    Fonts.Index = 3;
    Pitch.Index = 0;
    LeftOffset = 95;
    LineSpacing.Index = 4;
    FirstPage = 11;
    StartingPage = 10008;  // shifted past 9999 by a first-page change
    EndingPage = 9999;
    TopMargin = 0;
    BottomMargin = 3024;
    Paging = 1;
    PageNumColumn = 70;
    PaperSize.Index = 4;
    TabWidth = 0;
    Pausing = 1;
    PaperSize.LengthVMI[4] = 1;
    strcpy(FileName, "My Letter 100%.txt");
    strcpy(FontDir, "C:\\FONTS\\");
    strcpy(Fonts.DefString[3], "Tab\there");
    // Blanks and tabs separate fields, so inside a word they are written as %20 and %09; the
    // percent sign itself becomes %25 so that it is not read back as an escape. Backslashes go out
    // as they are.
    std::string line = Format();
    EXPECT_EQ(
        "3 0 95 4 10008 9999 11 0 3024 1 70 4 0 1 1 My%20Letter%20100%25.txt C:\\FONTS\\ Tab%09here",
        line);

    // Back to the initial values first, or a field that the reader skipped would still hold the
    // right answer.
    ResetSettings();
    Parse(line);
    EXPECT_EQ(line, Format());
    EXPECT_STREQ("My Letter 100%.txt", FileName);
    EXPECT_STREQ("Tab\there", Fonts.DefString[3]);
}

// Reading stops at the first field that is not a number where one is due, and the rest keep their
// initial values: in "2 0 20 x 5" the 5 is not taken for a later field. Tabs and line ends
// separate fields just as blanks do.
TEST_F(Params, FieldsBeforeAMalformedOneAreTaken)
{
    struct {
        const char* file;
        const char* expect;
    } cases[] = {
        {"2 0 20", "2 0 20 0 1 9999 1 216 216 0 32 0 5 0 1 none . "},
        {"2 0 20 x 5", "2 0 20 0 1 9999 1 216 216 0 32 0 5 0 1 none . "},
        {"1\n\n0   15\t2", "1 0 15 2 1 9999 1 216 216 0 32 0 5 0 1 none . "},
        {"", "0 1 10 0 1 9999 1 216 216 0 32 0 5 0 1 none . "},
        // A DOS editor's Ctrl-Z ends the file.
        {"0 1 10 0 1 9999 1 216 216 0 32 0 5 0 1 a.txt\x1a junk",
         "0 1 10 0 1 9999 1 216 216 0 32 0 5 0 1 a.txt . "},
        {"0 1 10 0 1 9999 1 216 216 0 32 0 5 0 1 a.txt fonts Mine",
         "0 1 10 0 1 9999 1 216 216 0 32 0 5 0 1 a.txt fonts Mine"},
    };
    for (auto& c : cases) {
        // The reader sets just the fields it takes, so each case has to start from the initial
        // settings.
        ResetSettings();
        Parse(c.file);
        EXPECT_EQ(c.expect, Format()) << "file: " << c.file;
    }
}

// An offset of 200 is clamped to 95, but 99999 does not fit 16 bits and goes back to the initial
// 10. With FirstPage 11 and EndingPage 9999, the highest StartingPage is 9999 + 11 - 1 = 10009, so
// 20000 comes down to that while 10008 stays.
TEST_F(Params, OutOfRangeValuesGetSoundAnswers)
{
    // Table indices outside their tables and numbers beyond 16 bits take the
    // initial value; distances and widths are clamped into the editors' range.
    struct {
        const char* file;
        const char* expect;
    } cases[] = {
        {"9 2 10 5", "0 1 10 0 1 9999 1 216 216 0 32 0 5 0 1 none . "},
        {"-1 -1 -5 -1", "0 1 0 0 1 9999 1 216 216 0 32 0 5 0 1 none . "},
        {"0 1 99999 0", "0 1 10 0 1 9999 1 216 216 0 32 0 5 0 1 none . "},
        {"0 1 200 0 1 9999 1 -10 5000 2 90 7 80 3 0",
         "0 1 95 0 1 9999 1 0 3024 0 70 0 75 0 1 none . "},
        // Page range: EndingPage below FirstPage becomes "last"; StartingPage
        // is kept inside the range.
        {"0 1 10 0 1 3 5", "0 1 10 0 5 9999 5 216 216 0 32 0 5 0 1 none . "},
        {"0 1 10 0 30 20 1", "0 1 10 0 20 20 1 216 216 0 32 0 5 0 1 none . "},
        {"0 1 10 0 0 9999 0", "0 1 10 0 1 9999 1 216 216 0 32 0 5 0 1 none . "},
        // Values only the editors' shifts produce stay as they are.
        {"0 1 10 0 10008 10007 11", "0 1 10 0 10007 10007 11 216 216 0 32 0 5 0 1 none . "},
        {"0 1 10 0 10008 9999 11", "0 1 10 0 10008 9999 11 216 216 0 32 0 5 0 1 none . "},
        {"0 1 10 0 20000 9999 11", "0 1 10 0 10009 9999 11 216 216 0 32 0 5 0 1 none . "},
    };
    for (auto& c : cases) {
        ResetSettings();
        Parse(c.file);
        EXPECT_EQ(c.expect, Format()) << "file: " << c.file;
    }
}

TEST_F(Params, WordsLongerThanTheirRoomKeepTheOldValue)
{
    std::string longname(80, 'x');  // 80 characters: one too many
    std::string fits(79, 'y');
    Parse("0 1 10 0 1 9999 1 216 216 0 32 0 5 0 1 " + longname + " " + fits + " 123456789012345");
    // A refused word still uses up its place: the next one goes to FontDir, not to FileName. With
    // 79 characters it just fits, as the closing NUL makes 80.
    EXPECT_STREQ("none", FileName);
    EXPECT_EQ(fits, FontDir);
    EXPECT_STREQ("", Fonts.DefString[3]);  // 15 characters do not fit 15 bytes
    Parse("0 1 10 0 1 9999 1 216 216 0 32 0 5 0 1 a b 12345678901234");
    EXPECT_STREQ("12345678901234", Fonts.DefString[3]);
}

// A percent sign counts as an escape only before two hex digits that do not make a NUL: %00 would
// end the string early, so it stays as text.
TEST_F(Params, EscapesThatAreNotEscapesStayAsTheyAre)
{
    Parse("0 1 10 0 1 9999 1 216 216 0 32 0 5 0 1 50% %zz%00x .");
    EXPECT_STREQ("50%", FileName);
    EXPECT_STREQ("%zz%00x", FontDir);
    // And they come back unchanged.
    std::string line = Format();
    ResetSettings();
    Parse(line);
    EXPECT_STREQ("50%", FileName);
    EXPECT_STREQ("%zz%00x", FontDir);
}

TEST_F(Params, FormatNeverOverrunsItsBuffer)
{
    // Each blank is written as %20, so this name alone takes 79 * 3 = 237 characters, far more
    // than the small buffer holds.
    memset(FileName, ' ', 79);
    FileName[79] = '\0';
    char small[50];
    EXPECT_EQ(-1, FormatParams(small, sizeof small));
    char big[1024];
    int n = FormatParams(big, sizeof big);
    ASSERT_GT(n, 0);
    // The length returned leaves out the closing NUL, which is written all the same.
    EXPECT_EQ((size_t)n, strlen(big));
}

}  // namespace
