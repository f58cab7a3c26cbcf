// KOPRAX.PAR: parsing from a string, formatting to a string, and the two
// file operations at start and exit.
#include "settings/settings.h"
#include "platform/files.h"

#include <cctype>
#include <cerrno>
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
bool ReadParamNumber(Cursor& c, long* value, bool* fits)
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
    if (ch >= '0' && ch <= '9')
        return ch - '0';
    if (ch >= 'a' && ch <= 'f')
        return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F')
        return ch - 'A' + 10;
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

// Bytes a word cannot carry as they stand: white space ends a word, Ctrl-Z
// ends the file, and the percent sign starts an escape.
bool NeedsEscape(unsigned char ch) { return IsSpace((char)ch) || ch == 0x1A || ch == '%'; }

int AppendWord(char* out, size_t n, size_t at, const char* word)
{
    static const char hex[] = "0123456789ABCDEF";
    for (const unsigned char* w = (const unsigned char*)word; *w; w++) {
        if (NeedsEscape(*w)) {
            if (at + 3 >= n)
                return -1;
            out[at++] = '%';
            out[at++] = hex[*w >> 4];
            out[at++] = hex[*w & 15];
        } else {
            if (at + 1 >= n)
                return -1;
            out[at++] = (char)*w;
        }
    }
    out[at] = '\0';
    return (int)at;
}

}  // namespace

namespace {

// A number read for a row: a value beyond 16 bits, or an index outside its
// table, takes the setting's initial value; the rest as the row's rule says.
int16_t StoredValue(const NumberField& f, long v, bool fits)
{
    if (!fits)
        return f.Initial;
    switch (f.Rule) {
    case RuleIndex: return v >= f.Low && v <= f.High ? (int16_t)v : f.Initial;
    case RuleClamp: return ClampToField(f, v);
    case RuleFlag: return v == 1 ? 1 : 0;
    case RulePage: break;
    }
    return (int16_t)v;
}

// The page range as the editors keep it. A FirstPage shift moves both ends
// with it, so either may lie past LastPage, but never more than
// LastPage - 1 pages after FirstPage; EndingPage LastPage is "last" and
// never moves.
void SetPageRangeRight()
{
    const int16_t Span = LastPage - 1;
    if (EndingPage != LastPage && (EndingPage < FirstPage || EndingPage > FirstPage + Span))
        EndingPage = LastPage;
    if (StartingPage < FirstPage)
        StartingPage = FirstPage;
    if (EndingPage != LastPage && StartingPage > EndingPage)
        StartingPage = EndingPage;
    if (StartingPage > FirstPage + Span)
        StartingPage = (int16_t)(FirstPage + Span);
}

// Reads the fields in file order up to the first one that cannot be read;
// the ones after it keep their values.
void ReadFields(Cursor& c)
{
    bool fits;
    for (const NumberField& f : NumberFields) {
        long v;
        if (!ReadParamNumber(c, &v, &fits))
            return;
        *f.Value = StoredValue(f, v, fits);
    }
    for (const WordField& w : WordFields) {
        char word[80];
        static_assert(sizeof FileName <= sizeof word && sizeof FontDir <= sizeof word, "word room");
        if (!ReadWord(c, word, w.Room, &fits))
            return;
        if (fits)
            strcpy(w.Value, word);
    }
}

}  // namespace

void ParseParams(const char* text, size_t len)
{
    const char* stop = (const char*)memchr(text, 0x1A, len);
    Cursor c = {text, stop ? stop : text + len};
    ReadFields(c);
    SetPageRangeRight();
}

int FormatParams(char* out, size_t n)
{
    // Numbers and words each followed by one space, the last word by none.
    size_t at = 0;
    for (const NumberField& f : NumberFields) {
        int w = snprintf(out + at, n - at, "%d ", *f.Value);
        if (w < 0 || (size_t)w >= n - at)
            return -1;
        at += (size_t)w;
    }
    for (int i = 0; i < WordFieldCount; i++) {
        if (i > 0) {
            if (at + 1 >= n)
                return -1;
            out[at++] = ' ';
            out[at] = '\0';
        }
        int end = AppendWord(out, n, at, WordFields[i].Value);
        if (end < 0)
            return -1;
        at = (size_t)end;
    }
    return (int)at;
}

char ParamFileTrouble[120];
int16_t ParamFileKept;

void LoadEnvironment()
{
    // Anything longer than the longest file KOPRAX writes is read only as far
    // as this buffer; the fields all lie at its start.
    static char text[4096];
    size_t len = 0;
    ParamFileTrouble[0] = '\0';
    ParamFileKept = 0;
    switch (ReadWholeFile(ParamFileName, text, sizeof text, &len)) {
    case FileRead: ParseParams(text, len); break;
    case FileUnreadable:
        // Replacing it at exit would lose the settings in it.
        ParamFileKept = 1;
        snprintf(ParamFileTrouble, sizeof ParamFileTrouble,
                 "%s cannot be read (%s); the initial settings are used.", ParamFileName,
                 strerror(errno));
        break;
    case FileNotRegular:
        snprintf(ParamFileTrouble, sizeof ParamFileTrouble,
                 "%s is not a regular file; it is not read.", ParamFileName);
        break;
    }
}

void SaveEnvironment()
{
    if (ParamFileKept) {
        fputs("\n\r\nProblem:  KOPRAX.PAR could not be read; it is left as it was.\n", stderr);
        return;
    }
    char text[1024];
    int len = FormatParams(text, sizeof text);
    if (len < 0 || !WriteFileReplacing(ParamFileName, text, (size_t)len))
        fputs("\n\r\nProblem:  Cannot save environment.\n", stderr);
}
