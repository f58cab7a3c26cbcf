// The prompt area and the shared key routines: ErasePrompt, EraseLastChar,
// AbsorbChar, ReadNumber and ReadString, driven by scripted keys.
#include <gtest/gtest.h>

#include "menu/menu.h"
#include "platform/screen.h"
#include "support/fake_backend.h"
#include "support/keys.h"

#include <cstring>
#include <string>

namespace {

using keys::F1;
using keys::Left;
using keys::Up;

// Row 24 from column 1, trailing blanks dropped.
std::string Row24()
{
    // On a blank row find_last_not_of returns npos, and npos + 1 wraps to 0, so the erase empties
    // the string instead of throwing.
    std::string s = ScreenRow(24);
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

class Prompt : public ::testing::Test {
  protected:
    // gtest runs this once per test, so the ReadNumber and ReadString tables call it again by hand
    // for each case; otherwise beeps, unread keys and echoed text would carry over into the next
    // one.
    void SetUp() override
    {
        FakeReset();
        NormalBackground();
        clrscr();
    }
    // The caller protocol: clear the area, write the prompt, read.
    void Ask(const char* prompt)
    {
        // The order matters: the erase leaves the cursor at column 1 of row 24, which is where the
        // prompt then lands.
        ErasePrompt();
        oputs(prompt);
    }
};

TEST_F(Prompt, ErasePromptClearsBothRowsInCurrentAttribute)
{
    // All three rows are written under attribute 7 before NormalBackground switches, so the
    // attribute checks tell whether the erase uses the attribute in force at that moment. Row 23
    // is the guard: its text must survive.
    textattr(7);
    clrscr();
    for (int r = 23; r <= 25; r++) {
        gotoxy(1, r);
        cputs("some text on the row");
    }
    NormalBackground();
    ErasePrompt();
    EXPECT_EQ(std::string(80, ' '), ScreenRow(24));
    EXPECT_EQ(std::string(80, ' '), ScreenRow(25));
    EXPECT_EQ("some text on the row", ScreenRow(23).substr(0, 20));
    for (int c = 1; c <= 80; c++) {
        EXPECT_EQ(NormalAttr, ScreenAttr(c, 24));
        EXPECT_EQ(NormalAttr, ScreenAttr(c, 25));
    }
    EXPECT_EQ(1, wherex());
    EXPECT_EQ(24, wherey());
}

TEST_F(Prompt, EraseLastCharBlanksTheColumnBeforeTheCursor)
{
    // The three letters leave the cursor at column 4, so the erase blanks column 3 and the cursor
    // ends there.
    gotoxy(1, 24);
    oputs("abc");
    EraseLastChar();
    EXPECT_EQ("ab", Row24());
    EXPECT_EQ(3, wherex());
    // At column 1 the column itself is blanked and the cursor stays.
    gotoxy(1, 24);
    EraseLastChar();
    // Only the "a" goes; the "b" left from the first half stays in column 2, which shows that
    // nothing to the right is cleared.
    EXPECT_EQ(" b", Row24());
    EXPECT_EQ(1, wherex());
    EXPECT_EQ(24, wherey());
}

TEST_F(Prompt, AbsorbCharSwallowsOnlyTheSecondByteOfAnExtendedKey)
{
    // ch is the byte already read, and 0 announces an extended key whose second byte is still
    // queued. The H therefore goes in the first case and stays when the byte read was itself an H.
    struct {
        uint8_t ch;
        std::string keys, left;
    } cases[] = {
        {0, "Hx", "x"},     // scan code dropped
        {0, "", ""},        // nothing waiting: nothing read
        {'H', "Hx", "Hx"},  // an ordinary key takes nothing
        {27, "x", "x"},
    };
    for (auto& c : cases) {
        FakeReset();
        FakeKeys(c.keys);
        AbsorbChar(c.ch);
        // The cast makes a failure message print the byte as a number; a uint8_t would be streamed
        // as a character.
        EXPECT_EQ(c.left, FakeKeysLeft()) << "ch " << int(c.ch) << " keys " << c.keys;
    }
}

TEST_F(Prompt, ReadNumberKeyRules)
{
    struct Case {
        const char* name;
        // digits is the most the field accepts; before is what the variable holds on entry, and it
        // must come back whenever no number is entered.
        int16_t digits, before;
        std::string keys;
        int16_t after;
        // Row24 drops trailing blanks, so an empty field reads " N:" without the blank that ends
        // the prompt.
        std::string shown;  // row 24 after the prompt " N: "
        // An extended key counts as one beep although it is two bytes, because its scan code is
        // swallowed with it. In "a 1", Up, "2" the beeps come from the a, the blank and the arrow,
        // which makes 3.
        int beeps;
        // Shows which key ended the input. Backspace on an empty field ends it at once, so "\bx"
        // leaves the x unread, while "12\b\b\b" needs its third Backspace to leave.
        std::string left;  // keys not read
    } cases[] = {
        {"a full field takes no fifth digit", 4, 9, "12345\r", 1234, " N: 1234", 1, ""},
        {"... nor a command key; only Enter ends it", 4, 9, "1234qP5x\rx", 1234, " N: 1234", 4,
         "x"},
        {"... Backspace still edits", 4, 9, "12345\b6\r", 1236, " N: 1236", 1, ""},
        {"... Esc gives the old value", 4, 9, "12345\x1b", 9, " N: 1234", 1, ""},
        {"two digits", 2, 5, "123\r", 12, " N: 12", 1, ""},
        {"zero", 4, 9, "0\r", 0, " N: 0", 0, ""},
        {"leading zeros", 4, 9, "007\r", 7, " N: 007", 0, ""},
        {"backspace drops digits", 4, 9, "123\b\b5\r", 15, " N: 15", 0, ""},
        {"first key Enter", 4, 9, "\r", 9, " N:", 0, ""},
        {"first key Backspace", 4, 9, "\bx", 9, " N:", 0, "x"},
        {"Esc after digits", 4, 9, "12\x1b", 9, " N: 12", 0, ""},
        {"all erased then Backspace", 4, 9, "12\b\b\b", 9, " N:", 0, ""},
        {"all erased then Enter", 4, 9, "1\b\r", 9, " N:", 0, ""},
        {"refused keys beep", 4, 9, "a 1" + Up + "2\r", 12, " N: 12", 3, ""},
        {"arrow scan code is no digit", 4, 9, Left + F1 + "\r", 9, " N:", 2, ""},
        {"high byte refused", 2, 9,
         "\xe0"
         "5\r",
         5, " N: 5", 1, ""},
        {"end of input gives the old value", 4, 9, "12", 9, " N: 12", 0, ""},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        Ask(" N: ");
        FakeKeys(c.keys);
        // ReadNumber changes n in place, so a fresh copy of the old value is needed for every
        // case.
        int16_t n = c.before;
        ReadNumber(n, c.digits);
        PlatformRestore();
        EXPECT_EQ(c.after, n);
        EXPECT_EQ(c.shown, Row24());
        EXPECT_EQ(c.beeps, FakeBeeps);
        EXPECT_EQ(c.left, FakeKeysLeft());
    }
}

TEST_F(Prompt, ReadStringKeyRules)
{
    struct Case {
        const char* name;
        std::string keys;
        // 1 means the field stands as accepted, 0 that Esc or the end of input gave it up. Enter
        // or Backspace on an empty entry also returns 1 but keeps the old name, so a result of 1
        // does not prove that something was typed.
        int16_t result;
        const char* field;
        int beeps;
    } cases[] = {
        {"typed and Enter", "new.txt\r", 1, "new.txt", 0},
        {"shorter over longer", "ab\r", 1, "ab", 0},
        {"Esc restores", "xyz\x1b", 0, "old-name.txt", 0},
        {"Esc first", "\x1b", 0, "old-name.txt", 0},
        {"Enter first", "\r", 1, "old-name.txt", 0},
        {"Backspace first", "\b", 1, "old-name.txt", 0},
        {"Backspace edits", "abc\b\bz\r", 1, "az", 0},
        {"all erased then Enter", "ab\b\b\r", 1, "old-name.txt", 0},
        {"extended keys beep, store nothing", "a" + Up + "b" + F1 + "\r", 1, "ab", 2},
        {"Tab is stored", "a\tb\r", 1, "a\tb", 0},
        {"end of input restores", "abc", 0, "old-name.txt", 0},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        char field[80];
        // The old name is longer than most of the typed ones, so a missing terminator would show:
        // "ab" would read on into the rest of "old-name.txt".
        strcpy(field, "old-name.txt");
        Ask(" Enter file name: ");
        FakeKeys(c.keys);
        EXPECT_EQ(c.result, ReadString(field, 80));
        PlatformRestore();
        EXPECT_STREQ(c.field, field);
        EXPECT_EQ(c.beeps, FakeBeeps);
    }
}

TEST_F(Prompt, ReadStringEchoesAndErasesOnScreen)
{
    char field[80] = "old";
    Ask(" Name: ");
    // The two Backspaces take back c and b, and d then goes into the second cell. The cell of the
    // c must have been blanked, or the row would end in "adc".
    FakeKeys("abc\b\bd\r");
    ReadString(field, 80);
    EXPECT_EQ(" Name: ad", Row24());
}

// A full field takes no more: every further key beeps and is dropped (a
// typed shell line never spills into the menu's commands), Backspace still
// edits, and only Enter or Esc end the input.
TEST_F(Prompt, ReadStringFullFieldRefusesFurtherKeys)
{
    struct {
        // The size counts the terminating zero, so 80 takes 79 characters and 100 typed ones give
        // 21 beeps; 14 takes 13, and 20 give 7. In the fourth case x and y are refused, Backspace
        // frees one place and z fills it.
        int16_t size;
        std::string keys;
        std::string field;
        int beeps;
    } cases[] = {
        {80, std::string(100, 'k') + "\r", std::string(79, 'k'), 21},
        {14, std::string(20, 'k') + "\r", std::string(13, 'k'), 7},
        {2, "kq\r", "k", 1},
        {14, std::string(13, 'k') + "xy\bz\r", std::string(12, 'k') + "z", 2},
        {14, std::string(13, 'k') + "q" + Up + "\x1b", "o", 2},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.keys);
        SetUp();
        // One byte more than the largest size, so that field[c.size] exists even for 80. The #
        // filling makes a write to that byte visible.
        char field[81];
        memset(field, '#', sizeof field);
        strcpy(field, "o");
        FakeKeys(c.keys);
        // The last key decides the expected result: Esc returns 0 and restores "o", Enter returns
        // 1.
        EXPECT_EQ(c.keys.back() == '\x1b' ? 0 : 1, ReadString(field, c.size));
        EXPECT_EQ(c.field, std::string(field));
        EXPECT_EQ(c.beeps, FakeBeeps);
        EXPECT_EQ("", FakeKeysLeft());
        // Nothing written past the field.
        EXPECT_EQ('#', field[c.size]);
    }
}

// The echo stays on the prompt's row: a name wider than the room left
// shows its end behind the cut mark, the cursor on the last column; erased
// back to the room's width it shows whole again.
TEST_F(Prompt, ReadStringScrollsWithinTheRow)
{
    const std::string prompt = " Output file cannot have the same name.  Re-enter: ";
    // The prompt is 51 characters long and column 80 is kept for the cursor, which leaves 80 - 51
    // - 1 = 28.
    const int room = 80 - (int)prompt.size() - 1;  // columns 52 to 79
    std::string name;
    for (int i = 0; i < 60; i++)
        name += (char)('a' + i % 26);
    struct {
        const char* what;
        std::string keys;
        // The cut mark takes 3 of the 28 cells, so a scrolled name shows its last 25 characters.
        // With 29 typed the first 4 are hidden, with 60 the first 35.
        std::string row24;
        int cursor;
    } cases[] = {
        {"fits", name.substr(0, 10), prompt + name.substr(0, 10), 52 + 10},
        {"fills the room", name.substr(0, room), prompt + name.substr(0, room), 80},
        {"one more scrolls", name.substr(0, room + 1),
         prompt + CutMark + name.substr(room + 1 - (room - 3), room - 3), 80},
        {"sixty", name, prompt + CutMark + name.substr(60 - (room - 3)), 80},
        {"erased back to the room", name.substr(0, room + 2) + "\b\b",
         prompt + name.substr(0, room), 80},
        {"erased below it", name.substr(0, room + 2) + "\b\b\b", prompt + name.substr(0, room - 1),
         79},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        Ask(prompt.c_str());
        FakeKeys(c.keys + "\r");
        char field[80] = "";
        // The cursor as the last key before Enter left it.
        static int cursor;
        // The hook runs before each key is read and overwrites the value, so the reading taken
        // ahead of Enter is the one that remains. The lambda captures nothing and can reach cursor
        // only because it is static.
        FakeBeforeKey = [] { cursor = wherex(); };
        EXPECT_EQ(1, ReadString(field, 80));
        EXPECT_EQ(c.row24, Row24());
        EXPECT_EQ(c.cursor, cursor);
        EXPECT_EQ(std::string(80, ' '), ScreenRow(25)) << "nothing on the row below";
        EXPECT_EQ(24, wherey());
    }
}

}  // namespace
