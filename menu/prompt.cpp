// The prompt area on rows 24 and 25 and the shared keyboard routines that
// read a number or a string there.
#include "menu/menu.h"
#include "platform/platform.h"

#include <cstring>

void ErasePrompt()
{
    gotoxy(1, 25);
    clreol();
    gotoxy(1, 24);
    clreol();
}

void EraseLastChar()
{
    int XPos = wherex() - 1;
    int YPos = wherey();
    // At column 1 there is nothing further left: blank that column.
    if (XPos < 1)
        XPos = 1;
    gotoxy(XPos, YPos);
    cputs(" ");
    gotoxy(XPos, YPos);
}

void AbsorbChar(uint8_t Ch)
{
    if (Ch == 0 && kbhit())
        (void)getch();
}

// A typed character as it stands: a control byte shows as its picture.
static void Echo(int Ch)
{
    char s[2] = {(char)Ch, 0};
    oputs_text(s);
}

void ReadNumber(int16_t& Number, int16_t NumDigits)
{
    int16_t OldNumber = Number;
    int16_t Count = 0;
    Number = 0;
    for (;;) {
        int Digit = getch();
        if (Digit == KeyEsc) {
            Number = OldNumber;
            return;
        }
        if (Digit >= '0' && Digit <= '9' && Count < NumDigits) {
            Echo(Digit);
            Number = (int16_t)(Number * 10 + (Digit - '0'));
            Count++;
        } else if (Digit == KeyBackspace) {
            if (Count == 0) {
                Number = OldNumber;
                return;
            }
            EraseLastChar();
            Number = (int16_t)(Number / 10);
            Count--;
        } else if (Digit == KeyEnter) {
            if (Count == 0)
                Number = OldNumber;
            return;
        } else {
            // A full field, like any other refused key, beeps: the digit
            // is never taken for a menu command.
            beep();
            AbsorbChar((uint8_t)Digit);
        }
    }
}

namespace {

// Where a typed name is shown: from the column after its prompt to the end
// of that row. The last column stays free for the cursor, so the echo never
// wraps onto the next row (nor scrolls the screen at the bottom row).
struct FieldView {
    int Col, Row, Room;
};

FieldView ViewHere()
{
    FieldView v = {wherex(), wherey(), ScreenCols - wherex()};
    return v;
}

// The text typed so far, whole when it fits, else its end behind the cut
// mark; the cells the text no longer covers are blanked. The cursor ends
// right after it.
void ShowField(const FieldView& v, const char* Text, int16_t Count)
{
    const int MarkLen = (int)sizeof CutMark - 1;
    gotoxy(v.Col, v.Row);
    int shown = Count;
    if (Count > v.Room) {
        shown = v.Room > MarkLen ? v.Room - MarkLen : v.Room;
        if (v.Room > MarkLen)
            oputs(CutMark);
    }
    char buf[OldFieldSize];
    memcpy(buf, Text + Count - shown, (size_t)shown);
    buf[shown] = 0;
    oputs_text(buf);
    for (int c = wherex(); c < v.Col + v.Room; c++)
        oputs(" ");
    gotoxy(v.Col + (Count < v.Room ? Count : v.Room), v.Row);
}

}  // namespace

int16_t ReadString(char* String, int16_t NumChars)
{
    char OldString[OldFieldSize];
    // The old contents are kept whole, so the fields the menu uses (up to
    // 80 bytes) always come back as they were.
    if (NumChars > OldFieldSize)
        NumChars = OldFieldSize;
    if (NumChars < 1)
        return 1;
    memcpy(OldString, String, (size_t)NumChars);
    String[NumChars - 1] = 0;
    const FieldView View = ViewHere();
    int16_t Count = 0;
    for (;;) {
        int Character = getch();
        if (Character == KeyEsc) {
            memcpy(String, OldString, (size_t)NumChars);
            return 0;
        }
        if (Character == 0) {
            beep();
            AbsorbChar(0);
        } else if (Character == KeyBackspace) {
            if (Count == 0) {
                memcpy(String, OldString, (size_t)NumChars);
                return 1;
            }
            Count--;
            // Within the row a character is erased where it stands; a
            // text wider than the row is shown again from its end.
            if (Count < View.Room)
                EraseLastChar();
            else
                ShowField(View, String, Count);
        } else if (Character == KeyEnter) {
            if (Count == 0)
                memcpy(String, OldString, (size_t)NumChars);
            else
                String[Count] = 0;
            return 1;
        } else if (Count >= NumChars - 1) {
            // Full: the key is refused, never taken for a command; only
            // Enter, Backspace and Esc act now.
            beep();
        } else {
            String[Count++] = (char)Character;
            if (Count <= View.Room)
                Echo(Character);
            else
                ShowField(View, String, Count);
        }
    }
}
