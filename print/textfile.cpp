// The open text file through the text decoder: the code and paper width
// the platform asks for (KOPRAX_CHARSET, KOPRAX_WRAP), the choice between
// VISCII, UTF-8 and UTF-16 made from the start of the file, and the notes
// told at the end of a job or a conversion.
#include "print/front_end.h"
#include "print/print.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "settings/settings.h"

#include <iconv.h>
#include <strings.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>

TextDecoder FileDecoder;

namespace {

// Paper width of a narrow carriage, and the widest KOPRAX_WRAP taken.
enum { DotsPerInch = 240, DefaultWidthDots = 8 * DotsPerInch, MaxWrapInches = 100 };

// KOPRAX_WRAP in dots: 0 for "off", -1 when unset, -2 when not understood.
// Read without the C library's number parsing, which a locale may change.
long WrapSettingDots()
{
    const char* s = TextWrapSetting();
    if (!s || !*s)
        return -1;
    if (strcasecmp(s, "off") == 0)
        return 0;
    long milli = 0;
    int digits = 0;
    for (; *s >= '0' && *s <= '9'; s++, digits++) {
        milli = milli * 10 + (*s - '0') * 1000;
        if (milli > MaxWrapInches * 1000L)
            return -2;
    }
    if (*s == '.') {
        s++;
        for (long scale = 100; *s >= '0' && *s <= '9'; s++, digits++, scale /= 10)
            milli += (*s - '0') * scale;
    }
    // A width of less than a dot is no width: refused, never "off".
    long dots = milli * DotsPerInch / 1000;
    if (*s || digits == 0 || dots < 1 || milli > MaxWrapInches * 1000L)
        return -2;
    return dots;
}

// The one message for a setting of the platform that cannot be used; the
// name is shown as typed, control bytes as pictures.
void ShowSettingProblem(const char* Variable, const char* Value, const char* Why)
{
    char msg[160];
    snprintf(msg, sizeof msg, " %s=%.40s: %s", Variable, Value, Why);
    ShowJobProblem(msg);
}

// How long the start of a file that can be read at any offset is looked
// at for its code (TextLookBytes at most): LookMs at most, and, once the
// look has gone on StopLookMs, only until a stop is asked for (a key). An
// endless file (a device) or a slow one is then decided on what was seen,
// and the job starts; a signal or a key stops it as usual.
enum { LookMs = 2000 };

// Looks at the start of a file that can be read at any offset, without
// moving its position: the code its content asks for, or TextAuto when it
// cannot be looked at (a pipe), so that the decoder holds the input.
int DetectFromFile(int Fd)
{
    // Small blocks: most files decide in the first one, and the job's
    // memory stays as it was.
    static uint8_t block[4096];
    CodeDetector c;
    StartDetector(c);
    long start = MonotonicMs();
    for (long long at = 0; at < TextLookBytes;) {
        long n = ReadAt(Fd, block, sizeof block, at);
        if (n < 0)
            return TextAuto;
        if (n == 0)
            break;
        int code = DetectStep(c, block, (size_t)n);
        if (code != TextAuto)
            return code;
        at += n;
        long spent = MonotonicMs() - start;
        if (Terminating() || spent >= LookMs || (spent >= StopLookMs && FrontEnd().StopPending()))
            break;
    }
    return DetectEnd(c);
}

}  // namespace

int TextSettingsUsable(int Printing)
{
    const char* charset = TextCharsetSetting();
    if (TextCodeOfName(charset) == TextIconv) {
        iconv_t cd = iconv_open("UTF-8", charset);
        if (cd == (iconv_t)-1) {
            ShowSettingProblem("KOPRAX_CHARSET", charset, "no such text code.");
            return 0;
        }
        iconv_close(cd);
    }
    if (Printing && WrapSettingDots() == -2) {
        ShowSettingProblem("KOPRAX_WRAP", TextWrapSetting(), "give off or a width in inches.");
        return 0;
    }
    return 1;
}

int StartFileDecoder(VisciiSink Sink, void* Context)
{
    const char* charset = TextCharsetSetting();
    int code = TextCodeOfName(charset);
    if (code == TextAuto)
        code = DetectFromFile(fileno(TextFile));
    return StartTextDecoder(FileDecoder, code, charset, Sink, Context);
}

int PrintWidthDots()
{
    long dots = WrapSettingDots();
    return dots > 0 ? (int)dots : DefaultWidthDots;
}

int GlyphsAfterOffsetIn(long WidthDots)
{
    // The offset is printed as pica spaces: 24 dots each.
    return (int)((WidthDots - LeftOffset * 24) / Pitch.Value[Pitch.Index]);
}

int GlyphsAfterOffset() { return GlyphsAfterOffsetIn(PrintWidthDots()); }

int WrapsLines(int DecodedAs)
{
    long dots = WrapSettingDots();
    if (dots == 0)
        return 0;
    // Set: every file wraps; unset: files read as UTF-8, whose paragraphs
    // are often one line.
    return dots > 0 || DecodedAs == TextUtf8;
}

void ReportTextNotes(uint64_t Lost, long Overwide, const char* Verb)
{
    if (Lost == 0 && Overwide <= 0)
        return;
    char msg[200];
    int n = 0;
    if (Lost > 0)
        n += snprintf(msg + n, sizeof msg - n,
                      " %" PRIu64 " character%s with no VISCII form %s as ?.", Lost,
                      Lost == 1 ? "" : "s", Verb);
    if (Overwide > 0)
        snprintf(msg + n, sizeof msg - n, " %ld line%s ran past the print width.", Overwide,
                 Overwide == 1 ? "" : "s");
    FrontEnd().Notes(msg);
}
