// The printer byte stream as a 9-pin or 24-pin ESC/P head takes it: text
// spaces, ESC Z bit images with the adjacent-dot limit (8 dots 1/72 inch
// apart on 9 pins, 1/60 on 24), ESC L (the same dots at 120 columns per
// inch, every dot), on 24 pins ESC * 39 (24 dots 1/180 inch
// apart, every dot) and ESC * 40 (the same at 360 columns per inch, with the
// adjacent-dot limit), ESC J feeds (1/216 or 1/180 inch), CR, LF and FF;
// other commands are stepped over whole and counted.
#include "tools/preview/preview.h"

namespace {

enum State {
    Ground,    // text mode
    Escape,    // after ESC, waiting for the command byte
    Args,      // collecting the command's fixed parameters
    Image,     // column bytes of an ESC Z or ESC L run
    Image24,   // column bytes of an ESC * 39 or 40 run, three a column
    Skip,      // data bytes of a command that is not drawn
    UntilNul,  // a parameter list ended by NUL (tab stops)
};

// A pica space in the printer's power-on text mode: 1/10 inch.
const int TextCell = PreviewUnitsX / 10;
// The printer's power-on line spacing, 1/6 inch, for LF.
const int DefaultLineFeed = PreviewUnitsY / 6;

bool Head24(const Preview& pv) { return pv.opt.head == 24; }

long long SheetLength(const Preview& pv)
{
    return (long long)pv.opt.paperLengthVMI * (PreviewUnitsY / 216);
}

// Fixed parameter bytes after the command byte; the data that some commands
// carry after them is counted in Dispatch.
int ParametersOf(uint8_t c)
{
    switch (c) {
    case 'Z':
    case 'K':
    case 'L':
    case 'Y':  // bit images: n1 n2
    case '?':
    case 'e':
    case 'f':
    case '$':
    case '\\': return 2;
    case '*':
    case '^':
    case '(':
    case '&':
    case ':':  // m/c n1 n2, NUL n m
        return 3;
    case 'J':
    case 'j':
    case '3':
    case 'A':
    case 'C':
    case 'N':
    case 'Q':
    case 'l':
    case '-':
    case 'W':
    case 'x':
    case 'k':
    case '!':
    case 'S':
    case 'p':
    case 'U':
    case 'a':
    case '%':
    case 'R':
    case 't':
    case 'I':
    case 'm':
    case 's':
    case 'i':
    case ' ':
    case 0x19:
    case 'r':
    case 'q':
    case 'w':
    case '/':
    case 'b': return 1;
    default: return 0;  // ESC @, ESC 0, ESC E, ... and commands unknown here
    }
}

void Feed(Preview& pv, long long units)
{
    pv.paperPos += units;
    const long long len = SheetLength(pv);
    while (!pv.failed && pv.paperPos >= (pv.sheetIndex + 1) * len)
        SheetFinish(pv);
}

void SkipBytes(Preview& pv, long count)
{
    pv.remaining = count;
    pv.state = count > 0 ? Skip : Ground;
}

// A bit-image run of `perInch` columns an inch begins: no pin has fired
// yet. Above 180 columns per inch (240, 360) a pin cannot fire in two
// neighbouring columns; at 180 and below it can.
void StartRun(Preview& pv, int perInch)
{
    pv.lastFired[0] = pv.lastFired[1] = pv.lastFired[2] = 0;
    pv.columnStep = PreviewUnitsX / perInch;
    pv.neighbourLimit = perInch > 180;
}

// The pins of byte i of a column that reach the paper as drawn: where the
// run has the adjacent-dot limit, a pin that fired in the previous column
// is lost (and counted), unless every dot is drawn as sent.
uint8_t Fire(Preview& pv, int i, uint8_t bits)
{
    if (!pv.neighbourLimit)
        return bits;
    uint8_t fired = bits & (uint8_t)~pv.lastFired[i];
    pv.droppedDots += (unsigned)__builtin_popcount(bits & pv.lastFired[i]);
    pv.lastFired[i] = fired;
    return pv.opt.asSent ? bits : fired;
}

// The command in pv.command has all its parameters.
void Dispatch(Preview& pv)
{
    const uint8_t* a = pv.args;
    pv.state = Ground;
    switch (pv.command) {
    case 'Z':  // ESC Z n1 n2: n1 + 256 n2 columns at 240 per inch
    case 'L':  // ESC L n1 n2: the same at 120 per inch, every dot
        pv.remaining = a[0] + 256L * a[1];
        StartRun(pv, pv.command == 'Z' ? 240 : 120);
        if (pv.remaining > 0)
            pv.state = Image;
        break;
    case 'J':  // ESC J n: n/216 inch of paper, on 24 pins n/180
        Feed(pv, a[0] * (long long)(Head24(pv) ? PreviewUnitsY / 180 : PreviewUnitsY / 216));
        break;
    case 'K':
    case 'Y': SkipBytes(pv, a[0] + 256L * a[1]); break;
    case '*':  // ESC * m n1 n2; m 39 (180 per inch) and 40 (360) on 24 pins
        if (Head24(pv) && (a[0] == 39 || a[0] == 40)) {
            pv.remaining = 3 * (a[1] + 256L * a[2]);
            StartRun(pv, a[0] == 39 ? 180 : 360);
            pv.columnBytes = 0;
            if (pv.remaining > 0)
                pv.state = Image24;
            break;
        }
        // The 24-dot modes (32 and up) carry three bytes a column. On the
        // 9-pin head every ESC * was counted as skipped when it began.
        if (Head24(pv))
            pv.skipped++;
        SkipBytes(pv, (a[0] >= 32 ? 3 : 1) * (a[1] + 256L * a[2]));
        break;
    case '(': SkipBytes(pv, a[1] + 256L * a[2]); break;
    case '^':  // two bytes per column
        SkipBytes(pv, 2 * (a[1] + 256L * a[2]));
        break;
    case '&':  // characters n to m, an attribute and 11 bytes each
        SkipBytes(pv, a[2] >= a[1] ? 12L * (a[2] - a[1] + 1) : 0);
        break;
    case 'b':  // channel, then tab stops to NUL
        pv.state = UntilNul;
        pv.remaining = 17;
        break;
    default: break;
    }
}

void StartCommand(Preview& pv, uint8_t c)
{
    pv.command = c;
    pv.argCount = 0;
    if (c != 'Z' && c != 'L' && c != 'J' && !(c == '*' && Head24(pv)))
        pv.skipped++;
    if (c == 'B' || c == 'D') {  // tab stops to NUL
        pv.state = UntilNul;
        pv.remaining = c == 'B' ? 17 : 33;
        return;
    }
    pv.argsWanted = ParametersOf(c);
    if (pv.argsWanted == 0)
        Dispatch(pv);
    else
        pv.state = Args;
}

// One column of an ESC Z run. The head cannot fire a pin in two neighbouring
// columns at this density: the second dot is lost.
void Column(Preview& pv, uint8_t bits)
{
    uint8_t drawn = Fire(pv, 0, bits);
    // 8 dots 1/72 inch apart on 9 pins; every third pin of 24, 1/60 apart.
    const int pitch = PreviewUnitsY / (Head24(pv) ? 60 : 72);
    if (pv.opt.draw && drawn) {
        for (int pin = 0; pin < 8; pin++) {  // bit 7 is the top pin
            if (drawn & (0x80 >> pin))
                SheetDot(pv, pv.headX, pv.paperPos + pitch * pin);
        }
    }
    pv.headX += pv.columnStep;
}

// One byte of an ESC * 39 or 40 run; each third completes a column of 24
// dots 1/180 inch apart, the first byte's bit 7 the top one. ESC * 39
// prints every dot; ESC * 40 loses the second of two neighbouring ones, as
// ESC Z does.
void Column24(Preview& pv, uint8_t b)
{
    pv.column[pv.columnBytes++] = b;
    if (pv.columnBytes < 3)
        return;
    pv.columnBytes = 0;
    uint8_t drawn[3];
    for (int i = 0; i < 3; i++)
        drawn[i] = Fire(pv, i, pv.column[i]);
    if (pv.opt.draw) {
        for (int pin = 0; pin < 24; pin++) {
            if (drawn[pin / 8] & (0x80 >> (pin % 8)))
                SheetDot(pv, pv.headX, pv.paperPos + (PreviewUnitsY / 180) * pin);
        }
    }
    pv.headX += pv.columnStep;
}

void Text(Preview& pv, uint8_t b)
{
    switch (b) {
    case 0x20: pv.headX += TextCell; break;
    case 0x0D: pv.headX = 0; break;
    case 0x0A:  // a line at the power-on spacing, back to the left margin
        pv.headX = 0;
        Feed(pv, DefaultLineFeed);
        break;
    case 0x0C: {  // to the top of the next sheet
        pv.headX = 0;
        long long top = (pv.sheetIndex + 1) * SheetLength(pv);
        Feed(pv, top - pv.paperPos);
        break;
    }
    case 0x1B: pv.state = Escape; break;
    default:
        if ((b > 0x20 && b < 0x7F) || b >= 0xA0) {
            // A printable character of the printer's own font: its place.
            if (pv.opt.draw)
                SheetTextBox(pv, pv.headX, pv.paperPos);
            pv.textBoxes++;
            pv.headX += TextCell;
        } else {
            pv.skipped++;  // other control codes
        }
        break;
    }
}

}  // namespace

bool PreviewBegin(Preview& pv, const PreviewOptions& opt, PreviewSheetFn fn, void* user)
{
    if (opt.paperLengthVMI < PreviewMinLengthVMI || opt.paperLengthVMI > PreviewMaxLengthVMI)
        return false;
    if (opt.dpi < PreviewMinDpi || opt.dpi > PreviewMaxDpi)
        return false;
    if (!(opt.paperWidthInches > 0.5 && opt.paperWidthInches <= 20.0))
        return false;
    if (opt.head != 9 && opt.head != 24)
        return false;
    // A fresh Preview is all zeros: the parser in text mode, the head at
    // the top left, no sheet and nothing counted.
    pv = Preview();
    pv.opt = opt;
    pv.sheetFn = fn;
    pv.user = user;
    pv.columnStep = 1;
    return SheetSetup(pv);
}

void PreviewFeed(Preview& pv, const uint8_t* data, size_t len)
{
    for (size_t i = 0; i < len && !pv.failed; i++) {
        uint8_t b = data[i];
        switch (pv.state) {
        case Ground: Text(pv, b); break;
        case Escape: StartCommand(pv, b); break;
        case Args:
            pv.args[pv.argCount++] = b;
            // ESC C NUL n: page length in inches, one byte more
            if (pv.command == 'C' && pv.argCount == 1 && b == 0)
                pv.argsWanted = 2;
            if (pv.argCount >= pv.argsWanted)
                Dispatch(pv);
            break;
        case Image:
            Column(pv, b);
            if (--pv.remaining == 0)
                pv.state = Ground;
            break;
        case Image24:
            Column24(pv, b);
            if (--pv.remaining == 0)
                pv.state = Ground;
            break;
        case Skip:
            if (--pv.remaining == 0)
                pv.state = Ground;
            break;
        case UntilNul:
            if (b == 0 || --pv.remaining == 0)
                pv.state = Ground;
            break;
        }
    }
}

bool PreviewEnd(Preview& pv)
{
    pv.truncated = pv.state != Ground;
    pv.state = Ground;
    const long long top = pv.sheetIndex * SheetLength(pv);
    // The sheet under the head is given out when anything reached it; the
    // paper that KOPRAX fed to the end of its last sheet is not a new sheet.
    // The one after it only when the last line spilled over the perforation.
    // A 24-pin head ends a job within 1/360 inch of the perforation, each
    // paper position rounded to its 1/180 inch: no further sheet either.
    const long long rounding = Head24(pv) ? PreviewUnitsY / 360 : 0;
    bool spill = pv.nextInked;
    if (!pv.failed &&
        (pv.sheetsOut == 0 || pv.currentInked || spill || pv.paperPos > top + rounding))
        SheetFinish(pv);
    if (!pv.failed && spill)
        SheetFinish(pv);
    std::vector<uint8_t>().swap(pv.current);
    std::vector<uint8_t>().swap(pv.next);
    return !pv.failed;
}
