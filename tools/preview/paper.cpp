// Paper sizes by name and from KOPRAX.PAR, which is read here on its own
// terms: fields of a DOS text file up to Ctrl-Z, numbers as %d reads them.
#include "tools/preview/paper.h"
#include "tools/preview/preview.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace {

// KOPRAX's paper table: Letter, A4, Legal, Exec; index 4 is the custom one.
const PaperChoice Standard[4] = {
    {2376, 8.5},
    {2525, 210.0 / 25.4},
    {3024, 8.5},
    {2268, 7.25},
};
const char* const StandardNames[4] = {"letter", "a4", "legal", "exec"};
const double CustomWidth = 8.5;

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// An optionally signed run of digits after white space; false when there is
// none. *fits is false beyond 16 bits.
bool ReadNumber(const char*& p, const char* end, long* value, bool* fits)
{
    while (p < end && IsSpace(*p))
        p++;
    const char* q = p;
    bool neg = false;
    if (q < end && (*q == '-' || *q == '+'))
        neg = *q++ == '-';
    if (q >= end || !isdigit((unsigned char)*q))
        return false;
    long v = 0;
    *fits = true;
    for (; q < end && isdigit((unsigned char)*q); q++) {
        if (v <= 100000)
            v = v * 10 + (*q - '0');
        else
            *fits = false;
    }
    if (neg)
        v = -v;
    if (v < -32768 || v > 32767)
        *fits = false;
    *value = v;
    p = q;
    return true;
}

}  // namespace

bool PaperFromName(const char* text, PaperChoice* paper)
{
    for (int i = 0; i < 4; i++) {
        if (strcasecmp(text, StandardNames[i]) == 0) {
            *paper = Standard[i];
            return true;
        }
    }
    if (!isdigit((unsigned char)text[0]))
        return false;
    char* end;
    long v = strtol(text, &end, 10);
    if (*end != '\0' || v < PreviewMinLengthVMI || v > PreviewMaxLengthVMI)
        return false;
    paper->lengthVMI = (int)v;
    paper->widthInches = CustomWidth;
    return true;
}

int PaperFromParams(const char* text, unsigned long len, PaperChoice* paper)
{
    *paper = Standard[0];
    const char* stop = (const char*)memchr(text, 0x1A, len);
    const char* p = text;
    const char* end = stop ? stop : text + len;

    long field[15];
    bool fits[15];
    int got = 0;
    while (got < 15 && ReadNumber(p, end, &field[got], &fits[got]))
        got++;
    // An unreadable or foreign paper index is Letter to KOPRAX as well.
    if (got < 12 || !fits[11] || field[11] < 0 || field[11] > 4)
        return 0;
    if (field[11] < 4) {
        *paper = Standard[field[11]];
        return 1;
    }
    if (got < 15 || !fits[14] || field[14] < PreviewMinLengthVMI || field[14] > PreviewMaxLengthVMI)
        return -1;
    paper->lengthVMI = (int)field[14];
    paper->widthInches = CustomWidth;
    return 1;
}

int PaperFromParamFile(const char* path, PaperChoice* paper)
{
    *paper = Standard[0];
    FILE* f = fopen(path, "rb");
    if (!f)
        return 0;
    // The line is short; what lies past the first few kilobytes is not
    // part of the fields looked at here.
    char buf[4096];
    size_t n = fread(buf, 1, sizeof buf, f);
    fclose(f);
    return PaperFromParams(buf, n, paper);
}
