// The command loop: highlight movement and its wrap-around, refused keys,
// quitting, the About command and the resting state after every key.
#include <gtest/gtest.h>

#include "menu/menu.h"
#include "platform/screen.h"
#include "settings/settings.h"
#include "support/fake_backend.h"
#include "support/keys.h"

#include <cctype>
#include <string>

namespace {

using namespace keys;

// Item whose line carries the highlight attribute at column 15, or -4.
int HighlightedItem()
{
    int found = -4;
    for (int i = -3; i <= 16; i++)
        if (ScreenAttr(15, i + 7) == HiLiteAttr) {
            EXPECT_EQ(-4, found) << "two lines highlighted";
            found = i;
        }
    return found;
}

class CommandLoop : public ::testing::Test {
  protected:
    void SetUp() override
    {
        FakeReset();
        NormalBackground();
        WriteMessages();
    }
    // Runs the loop from item `start` over `keys`; the loop ends at Quit
    // or at the end of the keys.
    void Run(int16_t start, const std::string& keys)
    {
        Index = start;
        FakeKeys(keys);
        ServiceCommands();
        PlatformRestore();
    }
};

TEST_F(CommandLoop, StartHighlightsCurrentItemAndHidesCursor)
{
    Run(-3, "");
    EXPECT_EQ(-3, HighlightedItem());
    EXPECT_EQ(CursorHidden, CursorShape);
    EXPECT_EQ(0, FakeBeeps);
}

TEST_F(CommandLoop, Navigation)
{
    struct Case {
        const char* name;
        int16_t start;
        std::string keys;
        int16_t item;
    } cases[] = {
        {"down", -3, Down, -2},
        {"tab", 0, "\t", 1},
        {"up", 5, Up, 4},
        {"shift-tab", 5, ShiftTab, 4},
        {"down wraps", 16, Down, -3},
        {"tab wraps", 16, "\t", -3},
        {"up wraps", -3, Up, 16},
        {"shift-tab wraps", -3, ShiftTab, 16},
        {"round trip", -3, std::string("\t\t\t") + Up + Up + Down, -1},
        {"twenty tabs come back", 4, std::string(20, '\t'), 4},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        Run(c.start, c.keys);
        EXPECT_EQ(c.item, Index);
        EXPECT_EQ(c.item, HighlightedItem());
        EXPECT_EQ(0, FakeBeeps);
    }
}

TEST_F(CommandLoop, RefusedKeysBeepAndChangeNothing)
{
    // The scan codes here are bytes that would be keys of their own (H, P,
    // K, M, G, O, ;, D): none may reach the loop as such.
    struct Case {
        const char* name;
        std::string keys;
        int beeps;
    } cases[] = {
        {"esc", "\x1b", 1},
        {"space and letters", " Bz", 3},
        {"high bytes", "\x80\xd1\xff", 3},
        {"left right", Left + Right, 2},
        {"home end", Home + End, 2},
        {"function keys", F1 + F10, 2},
        {"other controls", "\b\x01\n", 3},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        Run(2, c.keys);
        EXPECT_EQ(2, Index);
        EXPECT_EQ(2, HighlightedItem());
        EXPECT_EQ(c.beeps, FakeBeeps);
        EXPECT_EQ("", FakeKeysLeft());
    }
}

TEST_F(CommandLoop, QuitKeys)
{
    struct Case {
        const char* name;
        int16_t start;
        std::string keys;
        std::string left;
    } cases[] = {
        {"Q", 3, "Qx", "x"},
        {"q", 16, "qx", "x"},
        {"q after moving", -3, "\t\tqx", "x"},
        {"Enter on Quit", 16, "\rx", "x"},
        {"moved to Quit, Enter", 15, Down + "\rx", "x"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        Run(c.start, c.keys);
        EXPECT_EQ(c.left, FakeKeysLeft());
        EXPECT_EQ(0, FakeBeeps);
    }
}

TEST_F(CommandLoop, QuitErasesNothingOnTheWayOut)
{
    for (std::string keys : {"q", "Q", "\r"}) {
        SetUp();
        gotoxy(1, 24);
        oputs("left over");
        Run(16, keys);
        EXPECT_EQ("left over", ScreenRow(24).substr(0, 9)) << keys;
        EXPECT_EQ(16, HighlightedItem());
    }
}

TEST_F(CommandLoop, TailErasesPromptAreaAfterEveryKey)
{
    gotoxy(1, 24);
    oputs("stale prompt");
    gotoxy(1, 25);
    oputs("stale help");
    Run(0, "z");
    EXPECT_EQ(std::string(80, ' '), ScreenRow(24));
    EXPECT_EQ(std::string(80, ' '), ScreenRow(25));
    EXPECT_EQ(CursorHidden, CursorShape);
    EXPECT_EQ(NormalAttr, CurrentAttr);
}

TEST_F(CommandLoop, EndOfInputEndsTheLoop)
{
    // Input that ends in the middle of an extended key, or right after a
    // key: the loop returns, reading nothing more.
    for (std::string keys : {std::string(""), std::string("\0", 1), std::string("\t")}) {
        SetUp();
        Run(0, keys);
        EXPECT_TRUE(InputEnded());
        EXPECT_EQ(0, FakeBeeps) << "Esc after the end of input is no key";
    }
}

TEST_F(CommandLoop, AboutByHotKeyOrEnterReturnsWithItsLineHighlighted)
{
    struct Case {
        const char* name;
        int16_t start;
        std::string keys;
    } cases[] = {
        {"A", -3, "A\x1b"},
        {"a", 7, "a\r"},
        {"Enter on About", 13, "\rz"},
        {"arrow leaves About", 16, "A" + Down},
        {"extended key with odd scan code", 2, "a" + std::string("\0\x51", 2)},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        Run(c.start, c.keys + "Qx");
        EXPECT_EQ(13, Index);
        EXPECT_EQ(13, HighlightedItem());
        EXPECT_EQ("x", FakeKeysLeft());
        EXPECT_EQ(0, FakeBeeps);
        // The menu is back whole.
        EXPECT_EQ("N)  File name            = none", ScreenRow(4).substr(14, 31));
        EXPECT_EQ("  Dot-matrix printing for VISCII files.", ScreenRow(2).substr(1, 39));
        EXPECT_EQ(std::string(80, ' '), ScreenRow(24));
    }
}

// Every hot key reaches the command of its item, whatever item is current:
// the command moves the highlight there (Esc then abandons it), and the
// loop leaves it there. "0" is the paper size, "I" the pitch.
TEST_F(CommandLoop, HotKeysRunTheCommandOfTheirItem)
{
    const char* keys = "NFDI1234567890TSACP";
    for (int i = 0; keys[i]; i++) {
        int16_t item = (int16_t)(i - 3);
        for (char key : {keys[i], (char)tolower(keys[i])}) {
            SCOPED_TRACE(std::string("key ") + key);
            SetUp();
            Run(item == 16 ? 0 : 16, std::string(1, key) + "\x1b");
            EXPECT_EQ(item, Index);
            EXPECT_EQ(item, HighlightedItem());
            EXPECT_EQ(std::string(80, ' '), ScreenRow(24));
            EXPECT_EQ(CursorHidden, CursorShape);
        }
    }
}

TEST_F(CommandLoop, EnterRunsTheCommandOfTheCurrentItem)
{
    for (int16_t item : {-3, 0, 10, 12, 14}) {
        SCOPED_TRACE(item);
        SetUp();
        Run(item, "\r\x1b");
        EXPECT_EQ(item, Index);
        EXPECT_EQ(item, HighlightedItem());
        EXPECT_EQ(0, FakeBeeps);
    }
}

TEST_F(CommandLoop, PrintWithoutRoomLeavesTheHighlightWhereItWas)
{
    TopMargin = 1200;
    BottomMargin = 1200;
    Run(4, "P\x1b");
    EXPECT_EQ(4, Index);
    EXPECT_EQ(4, HighlightedItem());
}

// A line typed past the end of a name field stays in the field: its
// keys beep there and never reach the command loop (here "q" would quit and
// "c" convert); the command after Enter runs as usual.
TEST_F(CommandLoop, KeysTypedPastAFullNameFieldRunNoCommand)
{
    struct {
        const char* what;
        std::string editor;
        char* field;
        size_t room;
    } cases[] = {
        {"file name", "N", FileName, 79},
        {"font directory", "d", FontDir, 79},
        {"others font name", "FO", Fonts.DefString[3], 13},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        std::string line(c.room, 'x');
        Run(-3, c.editor + line + " ; cq" + Enter + "T7" + Enter);
        EXPECT_EQ(line, c.field);
        EXPECT_EQ(5, FakeBeeps);
        EXPECT_EQ(7, TabWidth) << "the command after the name ran";
        EXPECT_EQ("", FakeKeysLeft());
    }
}

// The number fields hold at their limit the same way: the keys typed after
// the last digit beep in the field ("q" would quit, "5" edit the first page
// number) until Enter, and the command after it runs.
TEST_F(CommandLoop, KeysTypedPastAFullNumberFieldRunNoCommand)
{
    struct {
        const char* what;
        std::string editor, digits;
        int16_t* field;
        int16_t value;
    } cases[] = {
        {"start page", "3N", "1234", &StartingPage, 1234},
        {"end page", "4n", "4321", &EndingPage, 4321},
        {"first page number", "5", "1234", &FirstPage, 1234},
        {"tab width", "t", "12", &TabWidth, 12},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        FirstPage = 1;
        StartingPage = 1;
        EndingPage = 9999;
        Pausing = 0;
        Run(-3, c.editor + c.digits + "q5" + Enter + "Sy");
        EXPECT_EQ(c.value, *c.field);
        EXPECT_EQ(2, FakeBeeps);
        EXPECT_EQ(1, Pausing) << "the command after the number ran";
        EXPECT_EQ("", FakeKeysLeft());
    }
}

}  // namespace
