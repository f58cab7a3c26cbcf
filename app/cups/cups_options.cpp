// Job options of the print server's filter onto the print settings. The
// limits are the ones the menu's editors keep; each option's rule is here
// and nowhere else in the filter.
#include "app/cups/cups_options.h"
#include "app/cups/cups_fonts.h"
#include "app/cups/cups_front_end.h"
#include "print/print.h"
#include "settings/settings.h"

#include <cups/cups.h>
#include <strings.h>

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

CupsPageRange CupsRanges[MaxCupsRanges];
int CupsRangeCount;

namespace {

// The shortest custom sheet the paper-length editor allows (3.5 inches);
// every other limit is the stored field's own.
const int MinCustomLengthVMI = 756;

long LowOf(const int16_t& v) { return FieldOf(v).Low; }
long HighOf(const int16_t& v) { return FieldOf(v).High; }

// A value for a message: at most 60 bytes, shown safely.
const char* Shown(const char* value)
{
    static char buf[64];
    size_t n = 0;
    for (; value[n] && n < 60; n++)
        buf[n] = value[n];
    buf[n] = '\0';
    if (value[n])
        strcpy(buf + 57, "...");
    return buf;
}

// A decimal number filling the whole text, after an optional "Custom."
// (the form of a value typed into a printer description's custom field).
bool Number(const char* text, double* out)
{
    if (strncasecmp(text, "Custom.", 7) == 0)
        text += 7;
    if (!*text)
        return false;
    char* end = nullptr;
    double v = strtod(text, &end);
    if (end == text || *end || !std::isfinite(v))
        return false;
    *out = v;
    return true;
}

// Brings v into lo..hi; a warning names the option and the value used,
// unless the caller tells it later (tell false). The value is judged
// before it is rounded to the setting's steps, so that a value just
// outside the range is told too.
long Clamped(const char* name, const char* value, double v, long lo, long hi, double unit,
             const char* unitName, bool tell = true)
{
    long r = std::lround(v < -1e9 ? -1e9 : v > 1e9 ? 1e9 : v);
    if (v < (double)lo || v > (double)hi) {
        r = v < (double)lo ? lo : hi;
        if (tell)
            CupsMessage("WARNING", "%s=%s is out of range; %g%s%s used", name, Shown(value),
                        (double)r * unit, *unitName ? " " : "", unitName);
    }
    return r;
}

void BadValue(const char* name, const char* value, const char* kept)
{
    CupsMessage("WARNING", "%s=%s is not understood; %s kept", name, Shown(value), kept);
}

bool Flag(const char* value, int* out)
{
    static const char* const on[] = {"on", "true", "yes", "1"};
    static const char* const off[] = {"off", "false", "no", "0"};
    for (const char* w : on)
        if (strcasecmp(value, w) == 0)
            return *out = 1, true;
    for (const char* w : off)
        if (strcasecmp(value, w) == 0)
            return *out = 0, true;
    return false;
}

// ---- paper ----

// A length with its unit (in, cm, mm, pt; points when none) in VMI units.
bool LengthVMI(const char* text, double* vmi)
{
    char* end = nullptr;
    double v = strtod(text, &end);
    if (end == text || !std::isfinite(v))
        return false;
    double perUnit;
    if (!*end || strcasecmp(end, "pt") == 0)
        perUnit = 3.0;
    else if (strcasecmp(end, "in") == 0)
        perUnit = 216.0;
    else if (strcasecmp(end, "cm") == 0)
        perUnit = 216.0 / 2.54;
    else if (strcasecmp(end, "mm") == 0)
        perUnit = 216.0 / 25.4;
    else
        return false;
    *vmi = v * perUnit;
    return true;
}

// The width and length of "WIDTHxLENGTHunit" (the unit may follow both
// figures).
bool CustomSize(const char* size, double* widthVmi, double* vmi)
{
    const char* x = strchr(size, 'x');
    if (!x || x == size)
        return false;
    const char* unit = x + 1 + strspn(x + 1, "0123456789.");
    char width[32];
    size_t wl = (size_t)(x - size);
    if (wl >= sizeof width)
        return false;
    memcpy(width, size, wl);
    width[wl] = '\0';
    char* wend = nullptr;
    strtod(width, &wend);
    if (wend == width || (*wend && strcasecmp(wend, unit) != 0))
        return false;
    char withUnit[64];
    snprintf(withUnit, sizeof withUnit, "%s%s", width, *wend ? "" : unit);
    return LengthVMI(withUnit, widthVmi) && LengthVMI(x + 1, vmi);
}

// The widths of Letter, A4, Legal and Executive.
const double StandardWidthVMI[4] = {8.5 * 216, 210 * 216 / 25.4, 8.5 * 216, 7.25 * 216};

// One word of media/PageSize: 0-3 a standard size, 4 a custom length in
// *vmi and width in *widthVmi, -1 not a size (a media type or source such
// as "plain" or "tray1").
int PaperWord(const char* w, double* widthVmi, double* vmi)
{
    static const struct {
        const char* name;
        int index;
    } sizes[] = {
        {"letter", 0}, {"na_letter_8.5x11in", 0}, {"a4", 1},        {"iso_a4_210x297mm", 1},
        {"legal", 2},  {"na_legal_8.5x14in", 2},  {"executive", 3}, {"na_executive_7.25x10.5in", 3},
        {"exec", 3},
    };
    for (const auto& s : sizes)
        if (strcasecmp(w, s.name) == 0)
            return s.index;
    if (strncasecmp(w, "Custom.", 7) == 0)
        return CustomSize(w + 7, widthVmi, vmi) ? 4 : -1;
    // A self-describing size name: class_name_WIDTHxLENGTHunit.
    const char* last = strrchr(w, '_');
    if (last && strchr(w, '_') != last && CustomSize(last + 1, widthVmi, vmi))
        return 4;
    return -1;
}

// The width of the custom size media or PageSize named, in VMI units; 0
// when none was named (the settings hold no width; the standard sizes'
// are known).
double PaperWidthVMI;

void SetPaper(const char* name, const char* value)
{
    char list[256];
    snprintf(list, sizeof list, "%s", value);
    int found = -1;
    double vmi = 0, widthVmi = 0;
    for (char *save = nullptr, *w = strtok_r(list, ",", &save); w;
         w = strtok_r(nullptr, ",", &save)) {
        int k = PaperWord(w, &widthVmi, &vmi);
        if (k >= 0) {
            found = k;
            break;
        }
    }
    if (found < 0) {
        CupsMessage("WARNING", "%s=%s is not a paper size of this printer; %s kept", name,
                    Shown(value), PaperSize.DefString[PaperSize.Index]);
        return;
    }
    PaperSize.Index = (int16_t)found;
    PaperWidthVMI = widthVmi;
    if (found == 4)
        PaperSize.LengthVMI[4] =
            (int16_t)Clamped(name, value, vmi, MinCustomLengthVMI, HighOf(PaperSize.LengthVMI[4]),
                             1 / 216.0, "inches long");
}

// ---- pitch and line spacing ----

void SetPitch(const char* name, const char* value)
{
    double v;
    if (!Number(value, &v)) {
        BadValue(name, value, Pitch.Index ? "12" : "10");
        return;
    }
    int16_t index = v < 11 ? 0 : 1;
    if (v != 10 && v != 12)
        CupsMessage("WARNING", "%s=%s: this printer prints 10 or 12 characters per inch; %d used",
                    name, Shown(value), index ? 12 : 10);
    Pitch.Index = index;
}

void SetLineSpacing(const char* name, const char* value)
{
    double v;
    if (!Number(value, &v) || v <= 0) {
        BadValue(name, value, "the line spacing");
        return;
    }
    // The nearest line pitch; the menu's names (6, 5, 4, 3, 2.5 lines per
    // inch) and the exact figures (216 / pitch) both name an entry.
    static const double named[5][2] = {{6, 6}, {5, 5.02}, {4, 4.24}, {3, 3}, {2.5, 2.54}};
    double want = 216.0 / v;
    int best = 0;
    for (int i = 1; i < 5; i++)
        if (std::fabs(LineSpacing.VMI[i] - want) < std::fabs(LineSpacing.VMI[best] - want))
            best = i;
    if (v != named[best][0] && v != named[best][1])
        CupsMessage("WARNING",
                    "%s=%s is not a line spacing of this printer; %g lines per inch used", name,
                    Shown(value), named[best][1]);
    LineSpacing.Index = (int16_t)best;
}

// ---- distances in points ----

void SetMargin(const char* name, const char* value, int16_t* margin)
{
    double v;
    if (!Number(value, &v)) {
        BadValue(name, value, "the margin");
        return;
    }
    // 1 point is 3 VMI units.
    *margin =
        (int16_t)Clamped(name, value, v * 3.0, LowOf(*margin), HighOf(*margin), 1 / 3.0, "points");
}

// The last page-left as given, and the offset before it: an offset that
// leaves no room for a character once the pitch is known would print one
// character a line, sheet after sheet, and the one before is kept.
struct {
    char Given[64];  // empty: no page-left
    int16_t Before;
    double Tenths;  // as asked for, before the range
} LeftAsked;

void SetLeft(const char* name, const char* value)
{
    double v;
    if (!Number(value, &v)) {
        BadValue(name, value, "the left offset");
        return;
    }
    // The offset is printed as pica spaces: 7.2 points each. Told in
    // CheckLeft, which knows the pitch.
    snprintf(LeftAsked.Given, sizeof LeftAsked.Given, "%s", Shown(value));
    LeftAsked.Before = LeftOffset;
    LeftAsked.Tenths = v / 7.2;
    LeftOffset = (int16_t)Clamped(name, value, LeftAsked.Tenths, LowOf(LeftOffset),
                                  HighOf(LeftOffset), 7.2, "points", false);
}

// The characters that fit after the offset on the print line, or on the
// sheet where it is narrower than the line: what lies past its edge prints
// on the platen.
int GlyphsOnPaper()
{
    int lineDots = PrintWidthDots();
    // A VMI unit is 1/216 inch, a dot 1/240.
    double width = PaperSize.Index < 4 ? StandardWidthVMI[PaperSize.Index] : PaperWidthVMI;
    long paperDots = (long)(width * 240 / 216 + 1e-6);
    return GlyphsAfterOffsetIn(width > 0 && paperDots < lineDots ? paperDots : lineDots);
}

void CheckLeft()
{
    if (!LeftAsked.Given[0])
        return;
    if (GlyphsOnPaper() < 1) {
        LeftOffset = LeftAsked.Before;
        if (GlyphsOnPaper() < 1)
            LeftOffset = 0;
        CupsMessage("WARNING",
                    "page-left=%s leaves no room for a character on the line; "
                    "%g points kept",
                    LeftAsked.Given, LeftOffset * 7.2);
    } else {
        Clamped("page-left", LeftAsked.Given, LeftAsked.Tenths, LowOf(LeftOffset),
                HighOf(LeftOffset), 7.2, "points");
    }
}

void SetCount(const char* name, const char* value, int16_t* target, const char* unitName)
{
    long lo = LowOf(*target), hi = HighOf(*target);
    double v;
    if (!Number(value, &v)) {
        char kept[16];
        snprintf(kept, sizeof kept, "%d", *target);
        BadValue(name, value, kept);
        return;
    }
    *target = (int16_t)Clamped(name, value, v, lo, hi, 1, unitName);
}

// ---- page ranges ----

bool ParseRanges(const char* text, CupsPageRange* out, int* count)
{
    *count = 0;
    const char* p = text;
    while (*p) {
        long a = 1, b = 0;
        char* end;
        if (*p != '-') {
            a = strtol(p, &end, 10);
            if (end == p || a < 1)
                return false;
            p = end;
            b = a;
        }
        if (*p == '-') {
            p++;
            if (*p >= '0' && *p <= '9') {
                b = strtol(p, &end, 10);
                p = end;
                if (b < a)
                    return false;
            } else {
                b = 0;
            }
        }
        if (*p == ',')
            p++;
        else if (*p)
            return false;
        if (*count == MaxCupsRanges)
            return false;
        if (a > LastPage)
            a = LastPage;
        if (b > LastPage)
            b = LastPage;
        out[(*count)++] = {(int16_t)a, (int16_t)b};
    }
    return *count > 0;
}

void SetRanges(const char* name, const char* value)
{
    CupsPageRange r[MaxCupsRanges];
    int n;
    if (!ParseRanges(value, r, &n)) {
        CupsMessage("WARNING", "%s=%s is not a list of pages such as 1-3,7,10-; every page printed",
                    name, Shown(value));
        CupsRangeCount = 0;
        return;
    }
    memcpy(CupsRanges, r, sizeof r[0] * (size_t)n);
    CupsRangeCount = n;
}

// ---- the font ----

// Set while a value of the printer description is applied: the
// administrator's, which may name a font file by any path (a bare name is
// still looked for in the font directories only).
bool Trusted;

const char* FontKept() { return Fonts.Index < 3 ? Fonts.DefString[Fonts.Index] : "the font"; }

// "Others": the font file, with its name without ".prf" for the settings.
void UseOtherFont(const char* file, bool asGiven)
{
    const char* slash = strrchr(file, '/');
    const char* base = slash ? slash + 1 : file;
    snprintf(Fonts.DefString[3], sizeof Fonts.DefString[3], "%.*s", (int)FontStem(base), base);
    snprintf(CupsFontFile, sizeof CupsFontFile, "%s", file);
    CupsFontAsGiven = asGiven;
    Fonts.Index = 3;
}

void SetFont(const char* name, const char* value)
{
    static const char* const shortNames[3] = {"Courier", "Chancery", "Palatino"};
    for (int i = 0; i < 3; i++) {
        if (strcasecmp(value, Fonts.DefString[i]) == 0 || strcasecmp(value, shortNames[i]) == 0) {
            Fonts.Index = (int16_t)i;
            return;
        }
    }
    // A font file (eight characters at most before .prf, as font files are
    // named) is "Others", from the server's font directories; a value of
    // the printer description that is not there is still taken as given.
    char real[sizeof CupsFontFile];
    FontLookup found = FindServerFont(value, real, sizeof real);
    if (found == FontFound) {
        UseOtherFont(real, false);
        return;
    }
    const char* slash = strrchr(value, '/');
    if (Trusted && FontStem(slash ? slash + 1 : value) && strlen(value) < sizeof CupsFontFile) {
        UseOtherFont(value, true);
        return;
    }
    if (found == FontBadName)
        CupsMessage("WARNING",
                    "%s=%s is neither a bundled font nor a .prf file of at most 8 "
                    "characters before .prf; %s kept",
                    name, Shown(value), FontKept());
    else
        CupsMessage("WARNING", "%s=%s is not a font file in the server's font directories; %s kept",
                    name, Shown(value), FontKept());
}

void SetPaging(const char* name, const char* value)
{
    int on;
    if (!Flag(value, &on)) {
        BadValue(name, value, Paging ? "on" : "off");
        return;
    }
    Paging = (int16_t)on;
}

}  // namespace

void (*CupsMessageHook)(const char* level, const char* text);

void CupsMessage(const char* level, const char* fmt, ...)
{
    char text[400];
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(text, sizeof text, fmt, ap);
    va_end(ap);
    // One line each: a line end or control byte in a user's value must not
    // start a message of its own (the spooler reads PAGE: and ATTR: lines).
    for (char* p = text; *p; p++)
        if ((unsigned char)*p < 0x20 || *p == 0x7f)
            *p = '?';
    if (CupsMessageHook) {
        CupsMessageHook(level, text);
        return;
    }
    fprintf(stderr, "%s: %s\n", level, text);
    fflush(stderr);
}

void ResetCupsOptions()
{
    ResetSettings();
    Pausing = 0;
    CupsRangeCount = 0;
    CupsFontPath[0] = '\0';
    CupsFontFile[0] = '\0';
    CupsFontAsGiven = false;
    CupsTellNotes = false;
    LeftAsked.Given[0] = '\0';
    PaperWidthVMI = 0;
}

void ApplyCupsOption(const char* name, const char* value)
{
    if (!strcasecmp(name, "media") || !strcasecmp(name, "PageSize") ||
        !strcasecmp(name, "PageRegion"))
        SetPaper(name, value);
    else if (!strcasecmp(name, "cpi"))
        SetPitch(name, value);
    else if (!strcasecmp(name, "lpi"))
        SetLineSpacing(name, value);
    else if (!strcasecmp(name, "page-top"))
        SetMargin(name, value, &TopMargin);
    else if (!strcasecmp(name, "page-bottom"))
        SetMargin(name, value, &BottomMargin);
    else if (!strcasecmp(name, "page-left"))
        SetLeft(name, value);
    else if (!strcasecmp(name, "page-ranges"))
        SetRanges(name, value);
    else if (!strcasecmp(name, "koprax-font"))
        SetFont(name, value);
    else if (!strcasecmp(name, "koprax-page-numbers"))
        SetPaging(name, value);
    else if (!strcasecmp(name, "koprax-page-number-column"))
        SetCount(name, value, &PageNumColumn, "columns");
    else if (!strcasecmp(name, "koprax-first-page-number"))
        SetCount(name, value, &FirstPage, "");
    else if (!strcasecmp(name, "koprax-tab-width"))
        SetCount(name, value, &TabWidth, "spaces");
    else if (!strncasecmp(name, "koprax-", 7))
        CupsMessage("WARNING", "%s is not an option of this printer; ignored", Shown(name));
}

void ApplyCupsDefault(const char* name, const char* value)
{
    Trusted = true;
    ApplyCupsOption(name, value);
    Trusted = false;
}

void ApplyCupsOptionString(const char* options)
{
    cups_option_t* list = nullptr;
    int n = cupsParseOptions(options, 0, &list);
    for (int i = 0; i < n; i++)
        ApplyCupsOption(list[i].name, list[i].value);
    cupsFreeOptions(n, list);
}

void FinishCupsOptions()
{
    // The whole document, numbered from the first page number; each job of
    // the page ranges sets its own part.
    StartingPage = FirstPage;
    EndingPage = LastPage;
    CheckLeft();
    // Margins that leave no line: the bottom margin gives way first, then
    // the top one, so that the page holds one line.
    if (TextLinesPerPage() < 1) {
        int room = PaperLengthVMI() - LinePitchVMI();
        if (TopMargin > room)
            TopMargin = (int16_t)(room > 0 ? room : 0);
        BottomMargin = (int16_t)(room - TopMargin > 0 ? room - TopMargin : 0);
        CupsMessage("WARNING",
                    "the margins leave no room for a line; top %g and bottom %g points used",
                    TopMargin / 3.0, BottomMargin / 3.0);
    }
    if (Paging && !PageNumbersFit())
        CupsMessage("WARNING", "page numbers need a bottom margin of %g points; none printed",
                    PageNumRoom() / 3.0);
}

int ParseCupsCopies(const char* text)
{
    char* end = nullptr;
    long n = strtol(text, &end, 10);
    if (end == text || *end || n < 1 || n > 9999) {
        int used = n > 9999 && end != text && !*end ? 9999 : 1;
        CupsMessage("WARNING", "copies=%s is not a count from 1 to 9999; %d used", Shown(text),
                    used);
        return used;
    }
    return (int)n;
}
