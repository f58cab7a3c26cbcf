// The in-memory screen: the two output paths, control characters, wrapping,
// scrolling and the line console of auto-print mode.
#include "platform/platform.h"
#include "platform/backend.h"
#include "platform/screen.h"
#include "support/fake_backend.h"

#include <gtest/gtest.h>

namespace {

class Console : public ::testing::Test {
  protected:
    void SetUp() override { FakeReset(); }
};

TEST_F(Console, ConsoleOutputControlCharacters)
{
    textattr(31);
    gotoxy(10, 5);
    cputs("ab\ncd");  // LF: one row down, same column
    EXPECT_EQ(14, wherex());
    EXPECT_EQ(6, wherey());
    EXPECT_EQ("ab", ScreenRow(5).substr(9, 2));
    EXPECT_EQ("cd", ScreenRow(6).substr(11, 2));
    cputs("\rX\bY");  // CR to column 1, BS one left
    EXPECT_EQ('Y', ScreenRow(6)[0]);
    EXPECT_EQ(2, wherex());
    EXPECT_EQ(31, ScreenAttr(1, 6));
    cputs("\b\b\b");  // BS stops at column 1
    EXPECT_EQ(1, wherex());
    cputs("\a");
    BackendPresent();
    EXPECT_EQ(1, FakeBeeps);
    EXPECT_EQ('Y', ScreenRow(6)[0]);  // BEL changes no cell
}

TEST_F(Console, StandardOutputKeepsTheColoursOfTheCells)
{
    textattr(31);
    clrscr();
    textattr(7);
    gotoxy(5, 3);
    oputs("hi\nthere");  // LF: column 1 of the next row
    EXPECT_EQ(31, ScreenAttr(5, 3));
    EXPECT_EQ("there", ScreenRow(4).substr(0, 5));
    EXPECT_EQ(6, wherex());
    oprintf("%d%c", 42, '!');
    EXPECT_EQ("there42!", ScreenRow(4).substr(0, 8));
    cputs("z");  // console output does use the attribute
    EXPECT_EQ(7, ScreenAttr(9, 4));
}

TEST_F(Console, WrapsAtColumn80AndScrollsAtTheBottom)
{
    gotoxy(79, 1);
    cputs("abc");
    EXPECT_EQ('a', ScreenRow(1)[78]);
    EXPECT_EQ('b', ScreenRow(1)[79]);
    EXPECT_EQ('c', ScreenRow(2)[0]);
    gotoxy(1, 25);
    cputs("last");
    cputs("\n");
    EXPECT_EQ(25, wherey());
    EXPECT_EQ("last", ScreenRow(24).substr(0, 4));
}

TEST_F(Console, ClearingUsesTheCurrentAttribute)
{
    textattr(31);
    clrscr();
    EXPECT_EQ(31, ScreenAttr(80, 25));
    EXPECT_EQ(1, wherex());
    gotoxy(1, 4);
    cputs("long old value");
    gotoxy(5, 4);
    textattr(113);
    clreol();
    EXPECT_EQ("long", ScreenRow(4).substr(0, 4));
    EXPECT_EQ(std::string(76, ' '), ScreenRow(4).substr(4));
    EXPECT_EQ(113, ScreenAttr(80, 4));
    EXPECT_EQ(5, wherex());
    highvideo();
    EXPECT_EQ(113 | 8, CurrentAttr);
    normvideo();
    EXPECT_EQ(StartAttr, CurrentAttr);
}

TEST_F(Console, OutOfRangeCursorPositionsAreIgnored)
{
    gotoxy(3, 3);
    gotoxy(0, 5);
    gotoxy(81, 5);
    gotoxy(5, 26);
    EXPECT_EQ(3, wherex());
    EXPECT_EQ(3, wherey());
}

TEST_F(Console, ScreenInformationAtStart)
{
    textattr(0x1F);
    text_info ti;
    gettextinfo(&ti);
    EXPECT_EQ(80, ti.screenwidth);
    EXPECT_EQ(25, ti.screenheight);
    EXPECT_EQ(0x1F, ti.attribute);
}

TEST_F(Console, LineConsoleKeepsTextsInOrder)
{
    PlatformStart(0);
    oputs("\n banner\n");
    gotoxy(15, 13);  // positions are not sent
    cputs("6)  Top margin");
    cputs("\b\b(no space)");
    gotoxy(1, 25);
    clreol();  // the prompt area emptied: a fresh line
    gotoxy(1, 24);
    clreol();
    oputs(" Press a key");
    beep();
    BackendPresent();
    EXPECT_EQ("\n banner\n6)  Top margin\b\b(no space)\n Press a key\a", FakeLines);
}

}  // namespace
