// The choice-list editors: font, pitch, line spacing and paper size, with the
// typed "Others" font name and the custom paper length.
#include "menu/menu.h"
#include "platform/platform.h"
#include "settings/settings.h"

namespace {

enum ListKey { ListHandled, ListEnter, ListEsc, ListOther };

// One key of a choice list. Movement keys move the highlight and refused
// extended keys beep here, both swallowed whole; Enter, Esc and every other
// ordinary key go back to the editor (the key itself in *key).
int ReadListKey(void (*Move)(char), int* key)
{
    int ch = getch();
    *key = ch;
    switch (ch) {
    case KeyEnter: return ListEnter;
    case KeyEsc: return ListEsc;
    case KeyTab:
    case '+': Move('+'); return ListHandled;
    case '-': Move('-'); return ListHandled;
    case 0: {
        int scan = getch();
        if (scan == KeyRight)
            Move('+');
        else if (scan == KeyLeft || scan == KeyShiftTab)
            Move('-');
        else
            beep();
        return ListHandled;
    }
    default: return ListOther;
    }
}

int16_t Step(int16_t at, int16_t last, char Dir)
{
    if (Dir == '+')
        return at >= last ? 0 : (int16_t)(at + 1);
    return at <= 0 ? last : (int16_t)(at - 1);
}

void PaintFontEntry(int16_t i)
{
    gotoxy(Fonts.Position[i], 24);
    cputs(Fonts.PromptString[i]);
}

void PaintLSEntry(int16_t i)
{
    gotoxy(LineSpacing.Position[i][1], LineSpacing.Position[i][0]);
    cprintf("%d) %s", i, LineSpacing.Value[i]);
}

void PaintSizeEntry(int16_t i)
{
    gotoxy(PaperSize.Position[i][1], PaperSize.Position[i][0]);
    cputs(PaperSize.PromptString[i]);
}

int Upper(int ch) { return (ch >= 'a' && ch <= 'z') ? ch - 'a' + 'A' : ch; }

// A list in the prompt area: its title from column 1 of row 24, every entry
// in the normal attribute, the current one highlighted.
void DrawList(const char* Title, void (*Paint)(int16_t), int16_t Count, int16_t Current)
{
    ErasePrompt();
    gotoxy(1, 24);
    oputs(Title);
    NormalBackground();
    for (int16_t i = 0; i < Count; i++)
        Paint(i);
    ReverseBackground();
    Paint(Current);
    NormalBackground();
}

// The highlight of a list one entry on ("+") or back (anything else),
// wrapping at both ends; the setting follows it.
void MoveBox(int16_t& At, int16_t Last, void (*Paint)(int16_t), char Dir)
{
    Paint(At);
    At = Step(At, Last, Dir);
    ReverseBackground();
    Paint(At);
    NormalBackground();
}

// Keys of a list until it ends: Enter keeps the highlighted entry, Esc puts
// Old back, a hot key (HotKey gives its entry, or -1) chooses at once, and
// every other key beeps.
void PickFromList(int16_t& At, int16_t Old, void (*Move)(char), int (*HotKey)(int))
{
    for (;;) {
        int key;
        switch (ReadListKey(Move, &key)) {
        case ListHandled: continue;
        case ListEnter: return;
        case ListEsc: At = Old; return;
        }
        int entry = HotKey(key);
        if (entry >= 0) {
            At = (int16_t)entry;
            return;
        }
        beep();
    }
}

void ShowPaperLength(int16_t length)
{
    double inches = VMIToInches(length);
    gotoxy(29, 24);
    oprintf("%.1f cm (%.1f\")  ", InchesToCm(inches), inches);
}

// A whole list: drawn, then its keys until Enter, Esc (At back to where it
// started) or a hot key.
void ChooseFromList(const char* Title, void (*Paint)(int16_t), int16_t Count, int16_t& At,
                    void (*Move)(char), int (*HotKey)(int))
{
    int16_t Old = At;
    DrawList(Title, Paint, Count, At);
    SetCursorShape(CursorHidden);
    PickFromList(At, Old, Move, HotKey);
}

int LSHotKey(int key) { return key >= '0' && key <= '4' ? key - '0' : -1; }

int SizeHotKey(int key)
{
    static const char HotKeys[] = "LAGEO";
    for (int i = 0; i < 5; i++)
        if (Upper(key) == HotKeys[i])
            return i;
    return -1;
}

}  // namespace

// ---- font ----

void DisplayFontSelection() { DrawList(" Select font:", PaintFontEntry, 4, Fonts.Index); }

void MoveFontBox(char Dir) { MoveBox(Fonts.Index, 3, PaintFontEntry, Dir); }

int16_t EnterFontName(char* FontName)
{
    ErasePrompt();
    oputs(" Enter font name: ");
    SetCursorShape(CursorNormal);
    int16_t accepted = ReadString(FontName, 14);
    SetCursorShape(CursorHidden);
    return accepted == 1 ? 1 : 0;
}

void SelectFontName()
{
    MoveHighlightTo(ItemFontName);
    int16_t OldFontIndex = Fonts.Index;
    DisplayFontSelection();
    SetCursorShape(CursorHidden);
    for (;;) {
        int key;
        switch (ReadListKey(MoveFontBox, &key)) {
        case ListHandled: continue;
        case ListEsc: Fonts.Index = OldFontIndex; return;
        case ListEnter:
            if (Fonts.Index != 3)
                return;
            if (EnterFontName(Fonts.DefString[3]))
                return;
            Fonts.Index = OldFontIndex;
            DisplayFontSelection();
            continue;
        }
        switch (Upper(key)) {
        case 'C': Fonts.Index = 0; return;
        case 'H': Fonts.Index = 1; return;
        case 'P': Fonts.Index = 2; return;
        case 'O':
            if (EnterFontName(Fonts.DefString[3])) {
                Fonts.Index = 3;
                return;
            }
            DisplayFontSelection();
            continue;
        default: beep();
        }
    }
}

// ---- pitch ----

void SetPitch()
{
    MoveHighlightTo(ItemPitch);
    int16_t OldPitch = Pitch.Index;
    ErasePrompt();
    gotoxy(40, 24);
    cprintf("0 = %s\n\r", Pitch.DefString[0]);
    gotoxy(40, 25);
    cprintf("1 = %s", Pitch.DefString[1]);
    gotoxy(1, 24);
    oputs(" Enter selection: ");
    SetCursorShape(CursorNormal);
    for (;;) {
        int ch = getch();
        if (ch == '0' || ch == '1') {
            Pitch.Index = (int16_t)(ch - '0');
            SetCursorShape(CursorHidden);
            // Both pica-space figures are redrawn with the new pitch current.
            PaintLeftOffset();
            PaintPageNumOffset();
            return;
        }
        if (ch == KeyEsc || ch == KeyEnter) {
            Pitch.Index = OldPitch;
            SetCursorShape(CursorHidden);
            return;
        }
        beep();
        AbsorbChar((uint8_t)ch);
    }
}

// ---- line spacing ----

void MoveLSBox(char Dir) { MoveBox(LineSpacing.Index, 4, PaintLSEntry, Dir); }

void SetLineSpacing()
{
    MoveHighlightTo(ItemLineSpacing);
    ChooseFromList(" Vertical line spacing:\n", PaintLSEntry, 5, LineSpacing.Index, MoveLSBox,
                   LSHotKey);
    // The text-line count of the bottom-margin line depends on the line pitch.
    PaintBottomMargin();
}

// ---- paper size ----

void MoveSizeBox(char Dir) { MoveBox(PaperSize.Index, 4, PaintSizeEntry, Dir); }

void EnterPaperLength(int16_t& NewLengthVMI, int16_t OldIndex, int16_t& CurrentIndex)
{
    const int16_t MaxLengthVMI = FieldOf(PaperSize.LengthVMI[4]).High;
    int16_t MarginSum = (int16_t)(TopMargin + BottomMargin);
    const int16_t MinLengthVMI = MarginSum > 756 ? MarginSum : 756;

    int16_t OldLengthVMI = NewLengthVMI;
    NewLengthVMI = PaperSize.LengthVMI[OldIndex];

    ShowHelpAndLabel(UDHelp, " Current length of paper is ");
    if (!ArrowLoop(NewLengthVMI, MinLengthVMI, MaxLengthVMI, ArrowsUpDown, ShowPaperLength)) {
        CurrentIndex = OldIndex;
        NewLengthVMI = OldLengthVMI;
    }
}

void SetPaperSize()
{
    MoveHighlightTo(ItemPaperSize);
    int16_t OldIndex = PaperSize.Index;
    ChooseFromList(" Select paper size:", PaintSizeEntry, 5, PaperSize.Index, MoveSizeBox,
                   SizeHotKey);

    if (PaperSize.Index == 4) {
        EnterPaperLength(PaperSize.LengthVMI[4], OldIndex, PaperSize.Index);
    } else if (PaperSize.Index != OldIndex) {
        // Margins that no longer fit by a whole line start over at one inch.
        int16_t NumTextLines = TextLinesPerPage();
        if (NumTextLines < 0) {
            TopMargin = 216;
            BottomMargin = 216;
        }
    }
    PaintTopMargin();
    PaintBottomMargin();
}
