// The text decoder: VISCII passed through, UTF-8 read sequence by sequence
// (each bad one a '?'), letters and their marks composed with utf8proc and
// mapped to VISCII, other codes through iconv into UTF-8 first, and the
// choice between VISCII and UTF-8 made from a file's content.
#include "print/textcode.h"

#include <iconv.h>
#include <strings.h>
#include <utf8proc.h>

#include <cerrno>
#include <cstring>

namespace {

// ---- UTF-8 sequences: the allowed range of each continuation byte ----

// Sets up a sequence begun by lead byte B: the continuation bytes due and
// the range of the first one. 0 when B starts no sequence.
int BeginSequence(uint8_t B, uint8_t& Lo, uint8_t& Hi)
{
    Lo = 0x80;
    Hi = 0xBF;
    if (B >= 0xC2 && B <= 0xDF)
        return 1;
    if (B >= 0xE0 && B <= 0xEF) {
        if (B == 0xE0)
            Lo = 0xA0;  // no overlong forms
        else if (B == 0xED)
            Hi = 0x9F;  // no surrogates
        return 2;
    }
    if (B >= 0xF0 && B <= 0xF4) {
        if (B == 0xF0)
            Lo = 0x90;
        else if (B == 0xF4)
            Hi = 0x8F;  // nothing above U+10FFFF
        return 3;
    }
    return 0;
}

// ---- output ----

void Flush(TextDecoder& D)
{
    if (D.OutLen > 0)
        D.Sink(D.Context, D.Out, D.OutLen);
    D.OutLen = 0;
}

inline void Emit(TextDecoder& D, uint8_t B)
{
    D.Out[D.OutLen++] = B;
    if (D.OutLen == sizeof D.Out)
        Flush(D);
}

void EmitLost(TextDecoder& D)
{
    D.Lost++;
    Emit(D, '?');
}

// One composed code point to VISCII.
void EmitCodePoint(TextDecoder& D, uint32_t Cp)
{
    int b = UnicodeToViscii(Cp);
    if (b >= 0) {
        Emit(D, (uint8_t)b);
        return;
    }
    if (const char* s = VisciiFallback(Cp)) {
        while (*s)
            Emit(D, (uint8_t)*s++);
        return;
    }
    EmitLost(D);
}

// ---- composition: a letter with the marks that follow it ----

void FlushSegment(TextDecoder& D)
{
    if (D.SegCps == 0)
        return;
    // A letter VISCII has as it stands is already composed: the usual case
    // needs no normalisation.
    if (D.SegCps == 1 && D.SegByte >= 0) {
        Emit(D, (uint8_t)D.SegByte);
    } else {
        const utf8proc_option_t opts = (utf8proc_option_t)(UTF8PROC_STABLE | UTF8PROC_COMPOSE);
        utf8proc_int32_t buf[sizeof D.Seg * 4];
        utf8proc_ssize_t n =
            utf8proc_decompose(D.Seg, (utf8proc_ssize_t)D.SegLen, buf,
                               (utf8proc_ssize_t)(sizeof buf / sizeof buf[0]), opts);
        if (n >= 0 && (size_t)n <= sizeof buf / sizeof buf[0])
            n = utf8proc_normalize_utf32(buf, n, opts);
        if (n >= 0 && (size_t)n <= sizeof buf / sizeof buf[0]) {
            for (utf8proc_ssize_t i = 0; i < n; i++)
                EmitCodePoint(D, (uint32_t)buf[i]);
        } else {
            // Cannot happen for valid sequences; no character is dropped.
            for (int i = 0; i < D.SegCps; i++)
                EmitLost(D);
        }
    }
    D.SegLen = 0;
    D.SegCps = 0;
}

// A whole code point, with its bytes.
inline void TakeCodePoint(TextDecoder& D, uint32_t Cp, const uint8_t* Bytes, int Len)
{
    if (__builtin_expect(!D.Started, 0)) {
        D.Started = true;
        if (Cp == 0xFEFF)  // the byte-order mark opening the text
            return;
    }
    int v = UnicodeToViscii(Cp);
    // A new letter (combining class 0) closes the one before; every letter
    // VISCII has is one. A run of marks too long to hold is composed in
    // pieces.
    if (v >= 0 || Cp < 0x80 || D.SegLen + (size_t)Len > sizeof D.Seg ||
        utf8proc_get_property((utf8proc_int32_t)Cp)->combining_class == 0)
        FlushSegment(D);
    if (D.SegCps == 0) {
        D.SegByte = v;
    }
    for (int i = 0; i < Len; i++)
        D.Seg[D.SegLen + i] = Bytes[i];
    D.SegLen += (size_t)Len;
    D.SegCps++;
}

// A sequence that is not UTF-8 (its longest valid start): one '?'.
void TakeBadSequence(TextDecoder& D)
{
    D.Started = true;
    FlushSegment(D);
    EmitLost(D);
}

// The usual run of text: ASCII and letters VISCII has as they stand, each
// handed on as soon as the next one shows that no mark follows it. Stops
// at anything else (a mark, another character, a bad or cut sequence) for
// the general path. Returns where it stopped.
size_t DecodePlainRun(TextDecoder& D, const uint8_t* In, size_t Len)
{
    int pend = D.SegCps == 1 ? D.SegByte : -1;
    uint8_t* out = D.Out;
    size_t o = D.OutLen;
    size_t i = 0;
    while (i < Len) {
        uint8_t b = In[i];
        int v;
        size_t n;
        if (b < 0x80) {
            if (b < 0x20 && VisciiCodePoint(b) != b)
                break;
            v = b;
            n = 1;
        } else if (b >= 0xC2 && b <= 0xDF && i + 1 < Len && (In[i + 1] & 0xC0) == 0x80) {
            v = UnicodeToViscii((uint32_t)(b & 0x1F) << 6 | (In[i + 1] & 0x3F));
            n = 2;
        } else if (b >= 0xE1 && b <= 0xEC && i + 2 < Len && (In[i + 1] & 0xC0) == 0x80 &&
                   (In[i + 2] & 0xC0) == 0x80) {
            v = UnicodeToViscii((uint32_t)(b & 0x0F) << 12 | (uint32_t)(In[i + 1] & 0x3F) << 6 |
                                (In[i + 2] & 0x3F));
            n = 3;
        } else {
            break;
        }
        if (v < 0)
            break;
        if (pend >= 0) {
            out[o++] = (uint8_t)pend;
            if (o == sizeof D.Out) {
                D.OutLen = o;
                Flush(D);
                o = 0;
            }
        }
        pend = v;
        i += n;
    }
    D.OutLen = o;
    if (pend >= 0) {
        // The last one waits for marks, as its UTF-8 bytes.
        utf8proc_uint8_t bytes[4];
        D.SegLen =
            (size_t)utf8proc_encode_char((utf8proc_int32_t)VisciiCodePoint((uint8_t)pend), bytes);
        memcpy(D.Seg, bytes, D.SegLen);
        D.SegCps = 1;
        D.SegByte = pend;
    }
    return i;
}

void DecodeUtf8(TextDecoder& D, const uint8_t* In, size_t Len)
{
    for (size_t i = 0; i < Len; i++) {
        if (D.Need == 0 && D.Started && (D.SegCps == 0 || (D.SegCps == 1 && D.SegByte >= 0))) {
            i += DecodePlainRun(D, In + i, Len - i);
            if (i >= Len)
                break;
        }
        uint8_t b = In[i];
        if (D.Need > 0) {
            if (b >= D.Lo && b <= D.Hi) {
                D.Cp = (D.Cp << 6) | (b & 0x3F);
                D.SeqBytes[D.SeqLen++] = b;
                D.Lo = 0x80;
                D.Hi = 0xBF;
                if (--D.Need == 0)
                    TakeCodePoint(D, D.Cp, D.SeqBytes, D.SeqLen);
                continue;
            }
            // Cut short: the part so far is one bad sequence, and this byte
            // starts afresh.
            D.Need = 0;
            TakeBadSequence(D);
        }
        if (b < 0x80) {
            TakeCodePoint(D, b, &b, 1);
            continue;
        }
        int need = BeginSequence(b, D.Lo, D.Hi);
        if (need == 0) {
            TakeBadSequence(D);
            continue;
        }
        D.Need = need;
        D.Cp = b & (0x3F >> need);
        D.SeqBytes[0] = b;
        D.SeqLen = 1;
    }
}

void FinishUtf8(TextDecoder& D)
{
    if (D.Need > 0) {
        D.Need = 0;
        TakeBadSequence(D);
    }
    FlushSegment(D);
}

// ---- other codes, through iconv into UTF-8 ----

// Bytes per code unit of the code Name (2 for UTF-16, 4 for UTF-32, else
// 1): what is skipped past a unit iconv refuses, so that the rest of the
// text stays in step. Measured as the length one more letter takes.
size_t CodeUnit(const char* Name)
{
    iconv_t cd = iconv_open(Name, "UTF-8");
    if (cd == (iconv_t)-1)
        return 1;
    size_t len[2] = {0, 0};
    for (int k = 0; k < 2; k++) {
        char in[2] = {'A', 'A'};
        char out[32];
        char* src = in;
        size_t left = (size_t)k + 1;
        char* dst = out;
        size_t room = sizeof out;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        if (iconv(cd, &src, &left, &dst, &room) == (size_t)-1) {
            iconv_close(cd);
            return 1;
        }
        len[k] = sizeof out - room;
    }
    iconv_close(cd);
    size_t unit = len[1] - len[0];
    return unit >= 1 && unit <= 4 ? unit : 1;
}

// A unit that is no character: one '?'.
void SkipUnit(TextDecoder& D, char*& Src, size_t& Left)
{
    size_t n = D.Unit < Left ? D.Unit : Left;
    FlushSegment(D);
    EmitLost(D);
    Src += n;
    Left -= n;
}

void DecodeIconv(TextDecoder& D, const uint8_t* In, size_t Len)
{
    iconv_t cd = (iconv_t)D.Conv;
    char utf8[4096];
    // A sequence cut at the end of the last block is completed first, one
    // byte at a time, from the start of this one.
    while (D.CarryLen > 0 && Len > 0) {
        D.Carry[D.CarryLen++] = *In++;
        Len--;
        char* src = (char*)D.Carry;
        size_t left = D.CarryLen;
        char* dst = utf8;
        size_t room = sizeof utf8;
        size_t r = iconv(cd, &src, &left, &dst, &room);
        int err = r == (size_t)-1 ? errno : 0;
        DecodeUtf8(D, (const uint8_t*)utf8, (size_t)(dst - utf8));
        if (err == EINVAL && D.CarryLen < sizeof D.Carry)
            continue;  // still incomplete
        if (err == EILSEQ || err == EINVAL) {
            // Not a character: its first unit is lost, the rest is read again.
            uint8_t rest[sizeof D.Carry];
            char* at = (char*)D.Carry;
            size_t restLen = D.CarryLen;
            SkipUnit(D, at, restLen);
            memcpy(rest, at, restLen);
            D.CarryLen = 0;
            DecodeIconv(D, rest, restLen);
            continue;
        }
        D.CarryLen = 0;
    }
    char* src = (char*)In;
    size_t left = Len;
    while (left > 0) {
        char* dst = utf8;
        size_t room = sizeof utf8;
        size_t r = iconv(cd, &src, &left, &dst, &room);
        int err = r == (size_t)-1 ? errno : 0;
        DecodeUtf8(D, (const uint8_t*)utf8, (size_t)(dst - utf8));
        if (err == EINVAL && left < sizeof D.Carry) {
            // Cut by the end of the block: kept for the next one.
            memcpy(D.Carry, src, left);
            D.CarryLen = left;
            return;
        }
        if (err != 0 && err != E2BIG)
            SkipUnit(D, src, left);
    }
}

void FinishIconv(TextDecoder& D)
{
    if (D.CarryLen > 0) {
        // A character cut by the end of the input.
        D.CarryLen = 0;
        FlushSegment(D);
        EmitLost(D);
    }
    // A code with shifts may owe bytes that return to its initial state.
    char utf8[64];
    char* dst = utf8;
    size_t room = sizeof utf8;
    iconv((iconv_t)D.Conv, nullptr, nullptr, &dst, &room);
    DecodeUtf8(D, (const uint8_t*)utf8, (size_t)(dst - utf8));
    FinishUtf8(D);
}

// Sets D up to read the code Name through iconv: 0 when iconv does not
// know it.
int OpenIconv(TextDecoder& D, const char* Name)
{
    iconv_t cd = iconv_open("UTF-8", Name);
    if (cd == (iconv_t)-1)
        return 0;
    D.Code = TextIconv;
    D.Conv = (void*)cd;
    D.Unit = CodeUnit(Name);
    return 1;
}

// What iconv calls UTF-16 with a byte-order mark: the mark tells the byte
// order, and is read as the mark opening the text.
const char* const Utf16Name = "UTF-16";

void ReleaseIconv(TextDecoder& D)
{
    if (D.Conv) {
        iconv_close((iconv_t)D.Conv);
        D.Conv = nullptr;
    }
}

// ---- one block in the decided code ----

void DecodeDecided(TextDecoder& D, const uint8_t* In, size_t Len)
{
    if (D.Code == TextViscii) {
        // The bytes as they stand, without a copy.
        Flush(D);
        if (Len > 0)
            D.Sink(D.Context, In, Len);
    } else if (D.Code == TextUtf8) {
        DecodeUtf8(D, In, Len);
    } else {
        DecodeIconv(D, In, Len);
    }
}

// The content has decided: what was held goes through the chosen code.
void Decide(TextDecoder& D, int Code)
{
    D.Code = Code;
    if (Code == TextUtf16 && !OpenIconv(D, Utf16Name))
        D.Code = TextViscii;  // an iconv without UTF-16: read as it always was
    size_t held = D.HoldLen;
    D.HoldLen = 0;
    DecodeDecided(D, D.Hold, held);
}

}  // namespace

// ---- detection ----

namespace {

// One unit of the UTF-16 text after its mark: 0 when it is no text.
bool TextUnit16(CodeDetector& C, unsigned U)
{
    if (C.WantLow) {
        C.WantLow = false;
        return U >= 0xDC00 && U <= 0xDFFF;
    }
    if (U >= 0xD800 && U <= 0xDBFF) {
        C.WantLow = true;
        return true;
    }
    if (U >= 0xDC00 && U <= 0xDFFF)
        return false;
    if (U < 0x20)
        return U == '\t' || U == '\n' || U == '\r' || U == '\f';
    return !(U >= 0x7F && U <= 0x9F) && U != 0xFFFE && U != 0xFFFF;
}

// A byte of a file that began FF or FE: its UTF-16 byte-order mark and the
// text after it, or else VISCII (neither byte begins UTF-8).
void DetectStep16(CodeDetector& C, uint8_t B)
{
    if (C.Seen == 1) {
        if (C.UnitByte == 0xFF && B == 0xFE)
            C.Wide = 1;
        else if (C.UnitByte == 0xFE && B == 0xFF)
            C.Wide = 2;
        else
            C.Decided = TextViscii;
        return;
    }
    if (C.Seen - 2 >= DetectSpan) {
        C.Decided = TextUtf16;
    } else if (C.Seen % 2 == 0) {
        C.UnitByte = B;
    } else {
        unsigned u = C.Wide == 1 ? (unsigned)B << 8 | C.UnitByte : (unsigned)C.UnitByte << 8 | B;
        if (!TextUnit16(C, u))
            C.Decided = TextViscii;
    }
}

}  // namespace

void StartDetector(CodeDetector& C)
{
    C.Seen = 0;
    C.HighAt = UINT64_MAX;
    C.Need = 0;
    C.Lo = 0x80;
    C.Hi = 0xBF;
    C.Decided = TextAuto;
    C.MarkSoFar = false;
    C.Wide = 0;
    C.UnitByte = 0;
    C.WantLow = false;
}

int DetectStep(CodeDetector& C, const uint8_t* In, size_t Len)
{
    for (size_t i = 0; i < Len && C.Decided == TextAuto; i++, C.Seen++) {
        uint8_t b = In[i];
        if (C.Seen == 0 && (b == 0xFF || b == 0xFE)) {
            C.Wide = -1;  // a UTF-16 mark, perhaps
            C.UnitByte = b;
            continue;
        }
        if (C.Wide != 0) {
            DetectStep16(C, b);
            continue;
        }
        static const uint8_t Mark[3] = {0xEF, 0xBB, 0xBF};
        if (C.Seen == 2 && b == Mark[2] && C.MarkSoFar) {
            C.Decided = TextUtf8;  // the byte-order mark
            break;
        }
        if (C.Seen < 2)
            C.MarkSoFar = b == Mark[C.Seen] && (C.Seen == 0 || C.MarkSoFar);
        if (C.HighAt == UINT64_MAX) {
            if (b < 0x80)
                continue;
            C.HighAt = C.Seen;
        }
        if (C.Seen - C.HighAt >= DetectSpan) {
            // The whole span was UTF-8 (a sequence cut by its end counts).
            C.Decided = TextUtf8;
            break;
        }
        if (C.Need > 0) {
            if (b < C.Lo || b > C.Hi) {
                C.Decided = TextViscii;
                break;
            }
            C.Lo = 0x80;
            C.Hi = 0xBF;
            C.Need--;
        } else if (b >= 0x80) {
            C.Need = BeginSequence(b, C.Lo, C.Hi);
            if (C.Need == 0)
                C.Decided = TextViscii;
        }
    }
    return C.Decided;
}

int DetectEnd(CodeDetector& C)
{
    if (C.Decided == TextAuto && C.Wide != 0)
        C.Decided = C.Wide > 0 ? TextUtf16 : TextViscii;
    if (C.Decided == TextAuto)
        // Without a byte above 0x7F a file reads as it always did.
        C.Decided = C.HighAt == UINT64_MAX ? TextViscii : TextUtf8;
    return C.Decided;
}

// ---- the decoder ----

int TextCodeOfName(const char* Name)
{
    if (!Name || !*Name || strcasecmp(Name, "auto") == 0)
        return TextAuto;
    if (strcasecmp(Name, "viscii") == 0)
        return TextViscii;
    if (strcasecmp(Name, "utf-8") == 0 || strcasecmp(Name, "utf8") == 0)
        return TextUtf8;
    return TextIconv;
}

int StartTextDecoder(TextDecoder& D, int Code, const char* IconvName, VisciiSink Sink,
                     void* Context)
{
    D.Code = Code;
    D.Started = false;
    D.Conv = nullptr;
    D.Sink = Sink;
    D.Context = Context;
    D.Lost = 0;
    D.Need = 0;
    D.SeqLen = 0;
    D.SegLen = 0;
    D.SegCps = 0;
    D.OutLen = 0;
    D.CarryLen = 0;
    D.Unit = 1;
    D.HoldLen = 0;
    StartDetector(D.Detect);
    if (Code == TextIconv)
        return OpenIconv(D, IconvName ? IconvName : "");
    if (Code == TextUtf16)
        return OpenIconv(D, Utf16Name);
    return 1;
}

void DecodeText(TextDecoder& D, const uint8_t* In, size_t Len)
{
    if (D.Code != TextAuto) {
        DecodeDecided(D, In, Len);
        return;
    }
    // Held until the content decides; a stream that keeps it open longer
    // than there is room is decided on what was seen.
    while (Len > 0 && D.Code == TextAuto) {
        size_t room = sizeof D.Hold - D.HoldLen;
        size_t take = Len < room ? Len : room;
        memcpy(D.Hold + D.HoldLen, In, take);
        D.HoldLen += take;
        int code = DetectStep(D.Detect, In, take);
        In += take;
        Len -= take;
        if (code == TextAuto && D.HoldLen == sizeof D.Hold)
            code = DetectEnd(D.Detect);
        if (code != TextAuto)
            Decide(D, code);
    }
    if (Len > 0)
        DecodeDecided(D, In, Len);
}

void FinishTextDecoder(TextDecoder& D)
{
    if (D.Code == TextAuto)
        Decide(D, DetectEnd(D.Detect));
    if (D.Code == TextUtf8)
        FinishUtf8(D);
    else if (D.Code == TextIconv)
        FinishIconv(D);
    Flush(D);
    ReleaseIconv(D);
}

void StopTextDecoder(TextDecoder& D) { ReleaseIconv(D); }

void ResetTextDecoder(TextDecoder& D)
{
    ReleaseIconv(D);
    StartTextDecoder(D, TextAuto, nullptr, nullptr, nullptr);
}

int DecodedCode(const TextDecoder& D) { return D.Code == TextIconv ? TextUtf8 : D.Code; }
