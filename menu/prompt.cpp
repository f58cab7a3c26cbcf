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
        if (Digit >= '0' && Digit <= '9') {
            Echo(Digit);
            Number = (int16_t)(Number * 10 + (Digit - '0'));
            if (++Count >= NumDigits)
                return;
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
            beep();
            AbsorbChar((uint8_t)Digit);
        }
    }
}

int16_t ReadString(char* String, int16_t NumChars)
{
    enum { OldSize = 80 };
    char OldString[OldSize];
    // The old contents are kept whole, so the fields the menu uses (up to
    // 80 bytes) always come back as they were.
    if (NumChars > OldSize)
        NumChars = OldSize;
    if (NumChars < 1)
        return 1;
    memcpy(OldString, String, (size_t)NumChars);
    String[NumChars - 1] = 0;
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
            EraseLastChar();
            Count--;
        } else if (Character == KeyEnter) {
            if (Count == 0)
                memcpy(String, OldString, (size_t)NumChars);
            else
                String[Count] = 0;
            return 1;
        } else {
            if (Count < NumChars - 1) {
                Echo(Character);
                String[Count++] = (char)Character;
            }
            // Full: the terminator written at the start ends the string.
            if (Count >= NumChars - 1)
                return 1;
        }
    }
}
