// KOPRAX.PAR: parsing from a string, formatting to a string, and the two
// file operations at start and exit.
#include "settings/settings.h"
#include "platform/files.h"

#include <cctype>
#include <cstdio>
#include <cstring>

const char* const ParamFileName = "KOPRAX.PAR";

namespace {

// The reader's view of the file: a DOS text-mode read ends at Ctrl-Z.
struct Cursor {
    const char* p;
    const char* end;
};

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

void SkipSpace(Cursor& c)
{
    while (c.p < c.end && IsSpace(*c.p))
        c.p++;
}

// An optionally signed run of decimal digits, like %d. Values beyond 16 bits
// are reported through *fits so the caller can refuse them.
bool ReadNumber(Cursor& c, long* value, bool* fits)
{
    SkipSpace(c);
    const char* q = c.p;
    bool neg = false;
    if (q < c.end && (*q == '-' || *q == '+')) {
        neg = *q == '-';
        q++;
    }
    if (q >= c.end || !isdigit((unsigned char)*q))
        return false;
    long v = 0;
    *fits = true;
    while (q < c.end && isdigit((unsigned char)*q)) {
        if (v <= 100000)
            v = v * 10 + (*q - '0');
        else
            *fits = false;
        q++;
    }
    if (neg)
        v = -v;
    if (v < -32768 || v > 32767)
        *fits = false;
    *value = v;
    c.p = q;
    return true;
}

int HexDigit(char ch)
{
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
    return -1;
}

// A word up to the next white space, %XX escapes decoded. Returns false at
// the end of the file; *fits is false when the decoded word needs more than
// room - 1 bytes, or holds a NUL byte (it would be stored cut short, or
// empty, and an empty word is written as nothing and shifts later fields).
bool ReadWord(Cursor& c, char* out, size_t room, bool* fits)
{
    SkipSpace(c);
    if (c.p >= c.end)
        return false;
    size_t n = 0;
    *fits = true;
    while (c.p < c.end && !IsSpace(*c.p)) {
        char ch = *c.p++;
        if (ch == '%' && c.end - c.p >= 2) {
            int hi = HexDigit(c.p[0]), lo = HexDigit(c.p[1]);
            if (hi >= 0 && lo >= 0 && (hi | lo) != 0) {
                ch = (char)(hi * 16 + lo);
                c.p += 2;
            }
        }
        if (ch == '\0')
            *fits = false;
        if (n + 1 < room)
            out[n] = ch;
        else
            *fits = false;
        n++;
    }
    if (*fits)
        out[n] = '\0';
    return true;
}

int16_t Clamp(long v, int lo, int hi)
{
    return (int16_t)(v < lo ? lo : v > hi ? hi : v);
}

// Bytes a word cannot carry as they stand: white space ends a word, Ctrl-Z
// ends the file, and the percent sign starts an escape.
bool NeedsEscape(unsigned char ch)
{
    return IsSpace((char)ch) || ch == 0x1A || ch == '%';
}

int AppendWord(char* out, size_t n, size_t at, const char* word)
{
    static const char hex[] = "0123456789ABCDEF";
    for (const unsigned char* w = (const unsigned char*)word; *w; w++) {
        if (NeedsEscape(*w)) {
            if (at + 3 >= n) return -1;
            out[at++] = '%';
            out[at++] = hex[*w >> 4];
            out[at++] = hex[*w & 15];
        } else {
            if (at + 1 >= n) return -1;
            out[at++] = (char)*w;
        }
    }
    out[at] = '\0';
    return (int)at;
}

}  // namespace

void ParseParams(const char* text, size_t len)
{
    const char* stop = (const char*)memchr(text, 0x1A, len);
    Cursor c = {text, stop ? stop : text + len};

    // Fields 1-15 in file order. An index outside its table or a number that
    // is not a 16-bit value takes the setting's initial value; a distance or
    // width outside the editors' range is clamped into it.
    long v;
    bool fits;
#define NUMBER_FIELD(store)                         \
    if (!ReadNumber(c, &v, &fits)) goto done;       \
    store;

    NUMBER_FIELD(Fonts.Index = (fits && v >= 0 && v <= 3) ? (int16_t)v : 0)
    NUMBER_FIELD(Pitch.Index = (fits && v >= 0 && v <= 1) ? (int16_t)v : 1)
    NUMBER_FIELD(LeftOffset = fits ? Clamp(v, 0, 95) : 10)
    NUMBER_FIELD(LineSpacing.Index = (fits && v >= 0 && v <= 4) ? (int16_t)v : 0)
    NUMBER_FIELD(StartingPage = fits ? (int16_t)v : 1)
    NUMBER_FIELD(EndingPage = fits ? (int16_t)v : 9999)
    NUMBER_FIELD(FirstPage = fits ? Clamp(v, 1, 9999) : 1)
    NUMBER_FIELD(TopMargin = fits ? Clamp(v, 0, 3024) : 216)
    NUMBER_FIELD(BottomMargin = fits ? Clamp(v, 0, 3024) : 216)
    NUMBER_FIELD(Paging = (fits && v == 1) ? 1 : 0)
    NUMBER_FIELD(PageNumColumn = fits ? Clamp(v, 0, MaxPageNumColumn()) : 32)
    NUMBER_FIELD(PaperSize.Index = (fits && v >= 0 && v <= 4) ? (int16_t)v : 0)
    NUMBER_FIELD(TabWidth = fits ? Clamp(v, 0, 75) : 5)
    NUMBER_FIELD(Pausing = (fits && v == 1) ? 1 : 0)
    NUMBER_FIELD(PaperSize.LengthVMI[4] = fits ? Clamp(v, 1, 3024) : 1)
#undef NUMBER_FIELD

    {
        char word[80];
        if (!ReadWord(c, word, sizeof FileName, &fits)) goto done;
        if (fits) strcpy(FileName, word);
        if (!ReadWord(c, word, sizeof FontDir, &fits)) goto done;
        if (fits) strcpy(FontDir, word);
        if (!ReadWord(c, word, sizeof Fonts.DefString[3], &fits)) goto done;
        if (fits) strcpy(Fonts.DefString[3], word);
    }

done:
    // The page range as the editors keep it. A FirstPage shift moves both
    // ends with it, so either may lie past 9999, but never more than 9998
    // pages after FirstPage; EndingPage 9999 is "last" and never moves.
    if (EndingPage != 9999 &&
        (EndingPage < FirstPage || EndingPage > FirstPage + 9998))
        EndingPage = 9999;
    if (StartingPage < FirstPage)
        StartingPage = FirstPage;
    if (EndingPage != 9999 && StartingPage > EndingPage)
        StartingPage = EndingPage;
    if (StartingPage > FirstPage + 9998)
        StartingPage = (int16_t)(FirstPage + 9998);
}

int FormatParams(char* out, size_t n)
{
    int at = snprintf(out, n, "%d %d %d %d %d %d %d %d %d %d %d %d %d %d %d ",
                      Fonts.Index, Pitch.Index, LeftOffset, LineSpacing.Index,
                      StartingPage, EndingPage, FirstPage, TopMargin, BottomMargin,
                      Paging, PageNumColumn, PaperSize.Index, TabWidth, Pausing,
                      PaperSize.LengthVMI[4]);
    if (at < 0 || (size_t)at >= n) return -1;
    at = AppendWord(out, n, at, FileName);
    if (at < 0 || (size_t)at + 1 >= n) return -1;
    out[at++] = ' ';
    at = AppendWord(out, n, at, FontDir);
    if (at < 0 || (size_t)at + 1 >= n) return -1;
    out[at++] = ' ';
    out[at] = '\0';
    return AppendWord(out, n, at, Fonts.DefString[3]);
}

void LoadEnvironment()
{
    // Anything longer than the longest file KOPRAX writes is read only as far
    // as this buffer; the fields all lie at its start.
    static char text[4096];
    size_t len = 0;
    if (ReadWholeFile(ParamFileName, text, sizeof text, &len))
        ParseParams(text, len);
}

void SaveEnvironment()
{
    char text[1024];
    int len = FormatParams(text, sizeof text);
    if (len < 0 || !WriteFileReplacing(ParamFileName, text, (size_t)len))
        fputs("\n\r\nProblem:  Cannot save environment.", stderr);
}
