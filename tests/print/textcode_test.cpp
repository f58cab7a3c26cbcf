// The text decoder on buffers: the VISCII table against the C library's
// own converter, composed and decomposed letters, bad and cut sequences,
// fallbacks, other codes through iconv, the content deciding the code, and
// the same result however the input is split into blocks.
#include "print/textcode.h"

#include "support/bytes.h"

#include <gtest/gtest.h>
#include <iconv.h>
#include <utf8proc.h>

#include <cstdlib>
#include <string>

namespace {

// Checks the text decoder by feeding it byte strings and comparing what its sink receives with
// VISCII bytes written by hand or made by the C library. Decode drives one full run: start, blocks
// of a chosen size, finish, then the loss count and the code settled on. Iconv, Nfd and Utf8 build
// inputs and expected values independently of the decoder, so a wrong table cannot confirm itself.
// The same input is often run with several block sizes, since a sequence cut between two calls
// must decode as it does whole.
void Collect(void* Context, const uint8_t* Bytes, size_t Len)
{
    ((std::string*)Context)->append((const char*)Bytes, Len);
}

// What one run leaves behind, copied out of the shared decoder so that two results can be compared
// after it has been reused.
struct Result {
    std::string out;
    uint64_t lost;
    int decided;
};

// Decodes In in blocks of Step bytes (0: all at once).
Result Decode(const std::string& in, int code, const char* iconvName = nullptr, size_t step = 0)
{
    // Each call reuses this one object, so StartTextDecoder has to clear everything the previous
    // run left, and Decode cannot run on two threads at once.
    static TextDecoder D;  // too big for the stack
    Result r{"", 0, 0};
    EXPECT_EQ(1, StartTextDecoder(D, code, iconvName, Collect, &r.out));
    if (step == 0)
        step = in.size() ? in.size() : 1;
    for (size_t at = 0; at < in.size(); at += step)
        DecodeText(D, (const uint8_t*)in.data() + at, std::min(step, in.size() - at));
    // Must come before Lost and the code are read: a sequence cut by the end, such as F0 9F 98, is
    // known to be lost only here.
    FinishTextDecoder(D);
    r.lost = D.Lost;
    r.decided = DecodedCode(D);
    return r;
}

// Text converted by the C library's iconv; "" when it refuses.
std::string Iconv(const std::string& in, const char* from, const char* to)
{
    // iconv_open takes the destination first, the reverse of this helper's own parameter order.
    iconv_t cd = iconv_open(to, from);
    EXPECT_NE((iconv_t)-1, cd) << from << " -> " << to;
    // Four bytes out for each byte in covers the widest growth used here, one VISCII byte to one
    // UTF-32 unit.
    std::string out(in.size() * 4 + 16, '\0');
    char* src = (char*)in.data();
    size_t left = in.size();
    char* dst = &out[0];
    size_t room = out.size();
    size_t r = iconv(cd, &src, &left, &dst, &room);
    iconv_close(cd);
    if (r == (size_t)-1)
        return "";
    // iconv lowers room by what it writes, so size minus room is the converted length; NUL bytes
    // inside UTF-16 and UTF-32 are kept.
    out.resize(out.size() - room);
    return out;
}

std::string Nfd(const std::string& s)
{
    // Reads up to the first NUL and returns an allocated string that the caller must free.
    utf8proc_uint8_t* p = utf8proc_NFD((const utf8proc_uint8_t*)s.c_str());
    std::string r((const char*)p);
    free(p);
    return r;
}

std::string Utf8(uint32_t cp)
{
    utf8proc_uint8_t b[4];
    // The encoder fills b and returns the length, both before the string copies it; b has no
    // terminating NUL.
    return std::string((const char*)b, (size_t)utf8proc_encode_char((utf8proc_int32_t)cp, b));
}

TEST(VisciiTable, EveryByteMatchesTheCLibraryAndComesBack)
{
    int letters = 0;
    for (int b = 0; b < 256; b++) {
        std::string one(1, (char)b);
        std::string u32 = Iconv(one, "VISCII", "UTF-32LE");
        ASSERT_EQ(4u, u32.size()) << std::hex << b;
        // Puts the little-endian bytes together: VISCII AE gives C7 1E 00 00, hence 0x1EC7. The
        // casts stop a negative char from spreading its sign bits, and the top byte is zero for
        // every code point.
        uint32_t cp = (uint8_t)u32[0] | (uint8_t)u32[1] << 8 | (uint8_t)u32[2] << 16;
        EXPECT_EQ(cp, VisciiCodePoint((uint8_t)b)) << std::hex << b;
        // The way back must give the same byte, so no two bytes may share a code point.
        EXPECT_EQ(b, UnicodeToViscii(cp)) << std::hex << b;
        if (cp >= 0x80)
            letters++;
    }
    // The 128 bytes from 80 up, plus the six control codes 02, 05, 06, 14, 19 and 1E.
    EXPECT_EQ(134, letters);
}

TEST(VisciiTable, EachLetterComposedAndDecomposedGivesItsByte)
{
    for (int b = 0; b < 256; b++) {
        uint32_t cp = VisciiCodePoint((uint8_t)b);
        if (cp < 0x80)
            continue;
        // The x after the letter shows that a letter waiting for further marks is released once,
        // and before the next character.
        std::string composed = Utf8(cp) + "x";
        std::string expected = std::string(1, (char)b) + "x";
        for (const std::string& in : {composed, Nfd(composed)}) {
            Result r = Decode(in, TextUtf8);
            EXPECT_TRUE(SameBytes(expected, r.out)) << std::hex << b << " from " << HexDump(in);
            EXPECT_EQ(0u, r.lost);
        }
    }
}

TEST(TextDecoder, Utf8CasesInAnySplitting)
{
    struct Case {
        const char* name;
        std::string in;
        std::string out;
        uint64_t lost;
    };
    // Losses are counted per broken sequence, not per byte: E1 BB before an a is one '?', since
    // both bytes begin a valid letter. ED A0 80 C0 AF gives five, because ED cannot be followed by
    // A0, C0 starts nothing, and the others are stray continuation bytes. Fallbacks such as three
    // dots for an ellipsis are not losses.
    const Case cases[] = {
        {"mark at the start only",
         "\xEF\xBB\xBF"
         "ab\xEF\xBB\xBF",
         "ab", 0},
        {"CR LF, tab and form feed kept", "a\r\n\tb\f", "a\r\n\tb\f", 0},
        {"marks in either order compose", "e\xCC\xA3\xCC\x82 e\xCC\x82\xCC\xA3", "\xAE \xAE", 0},
        {"marks after a composed letter", "\xC3\xAA\xCC\xA3", "\xAE", 0},
        {"a mark no letter takes", "x\xCC\x81y", "x?y", 1},
        {"lone mark at the start",
         "\xCC\x81"
         "a",
         "?a", 1},
        {"not a UTF-8 byte",
         "a\xFF"
         "b\x80",
         "a?b?", 2},
        {"cut by the next character",
         "\xE1\xBB"
         "a\xE1\xBB\x87",
         "?a\xAE", 1},
        {"cut by the end", "a\xF0\x9F\x98", "a?", 1},
        {"surrogate and overlong", "\xED\xA0\x80\xC0\xAF", "?????", 5},
        {"outside VISCII", "\xE4\xB8\xAD\xF0\x9F\x98\x80!",
         "?"
         "?!",
         2},
        {"controls VISCII gives to letters", "\x02\x05\x06\x14\x19\x1E\x01\x1B", "??????\x01\x1B",
         6},
        {"fallbacks",
         "\xE2\x80\x9Cw\xE2\x80\x9D \xE2\x80\x99s \xE2\x80\x93\xE2\x80\x94 \xE2\x80\xA6\xC2\xA0|",
         "\"w\" 's -- ... |", 0},
    };
    for (const Case& c : cases) {
        // Step 1 cuts every multi-byte sequence at each of its bytes; 2, 3 and 7 move the cuts to
        // other places.
        for (size_t step : {0, 1, 2, 3, 7}) {
            Result r = Decode(c.in, TextUtf8, nullptr, step);
            EXPECT_TRUE(SameBytes(c.out, r.out)) << c.name << " step " << step;
            EXPECT_EQ(c.lost, r.lost) << c.name << " step " << step;
        }
    }
}

TEST(TextDecoder, LongRunsOfMarksLoseNothingAfterThem)
{
    std::string marks;
    for (int i = 0; i < 300; i++)
        marks += "\xCC\x81";
    // An odd step over two-byte marks also puts block ends inside a mark.
    Result r = Decode("a" + marks + "bc", TextUtf8, nullptr, 5);
    // a takes the first acute, every other one is a '?'.
    EXPECT_EQ("\xE1" + std::string(299, '?') + "bc", r.out);
    EXPECT_EQ(299u, r.lost);
}

TEST(TextDecoder, VisciiPassesEveryByte)
{
    std::string all;
    for (int b = 0; b < 256; b++)
        all += (char)b;
    // The UTF-8 byte-order mark is three ordinary letters in VISCII and must come through. Of the
    // 259 bytes, the last block holds just one.
    Result r = Decode(all + "\xEF\xBB\xBF", TextViscii, nullptr, 3);
    EXPECT_EQ(all + "\xEF\xBB\xBF", r.out);
    EXPECT_EQ(0u, r.lost);
}

TEST(TextDecoder, OtherCodesThroughIconv)
{
    const std::string text =
        "Vi\xE1\xBB\x87t Nam \xC4\x91\xE1\xBA\xB9p, \xE1\xBB\xA9ng \xE1\xBB\xAD ph\xC6\xB0\xC6\xA1ng\n";
    // CP1258 keeps some tone marks as separate bytes after the letter, so the decoder has to
    // compose them, even across blocks at step 1.
    std::string cp1258 = Iconv(text, "UTF-8", "CP1258");
    ASSERT_FALSE(cp1258.empty());
    std::string viscii = Iconv(text, "UTF-8", "VISCII");
    for (size_t step : {0, 1, 3}) {
        Result r = Decode(cp1258, TextIconv, "CP1258", step);
        EXPECT_TRUE(SameBytes(viscii, r.out)) << "step " << step;
        EXPECT_EQ(0u, r.lost);
        // Input converted by iconv is reported as UTF-8, not as TextIconv.
        EXPECT_EQ(TextUtf8, r.decided);
    }
    // A two-byte code cut inside a character, and one byte no code point.
    std::string utf16 = Iconv("a\xE1\xBB\x87", "UTF-8", "UTF-16LE");
    EXPECT_EQ("a\xAE", Decode(utf16, TextIconv, "UTF-16LE", 1).out);
    // The extra b is half a UTF-16 unit, left over at the end and counted as one loss.
    Result cut = Decode(utf16 + "b", TextIconv, "UTF-16LE", 1);
    EXPECT_EQ("a\xAE?", cut.out);
    EXPECT_EQ(1u, cut.lost);
    // A lone surrogate is one unit lost; the text after it stays in step.
    Result lone =
        Decode(utf16.substr(0, 2) + std::string("\x00\xD8", 2) + utf16, TextIconv, "UTF-16LE", 3);
    // Step 3 splits the surrogate 00 D8 between two blocks; the units after it must still pair up
    // correctly.
    EXPECT_EQ("a?a\xAE", lone.out);
    EXPECT_EQ(1u, lone.lost);
    Result bad = Decode("a\x81"
                        "b",
                        TextIconv, "SHIFT_JIS", 1);
    // Just the count and the letter before the bad spot are checked; what follows it is left open.
    EXPECT_EQ(1u, bad.lost);
    EXPECT_EQ('a', bad.out[0]);

    static TextDecoder D;
    // An unknown name is refused at the start, before any text is given.
    EXPECT_EQ(0, StartTextDecoder(D, TextIconv, "NO-SUCH-CODE", Collect, nullptr));
}

TEST(TextDecoder, NamesOfCodes)
{
    EXPECT_EQ(TextAuto, TextCodeOfName(nullptr));
    EXPECT_EQ(TextAuto, TextCodeOfName(""));
    EXPECT_EQ(TextAuto, TextCodeOfName("AUTO"));
    EXPECT_EQ(TextViscii, TextCodeOfName("VISCII"));
    EXPECT_EQ(TextUtf8, TextCodeOfName("utf-8"));
    EXPECT_EQ(TextUtf8, TextCodeOfName("UTF8"));
    EXPECT_EQ(TextIconv, TextCodeOfName("CP1258"));
}

// The content decides; the decoder holding the input decides as a detector
// that sees the whole file does.
TEST(TextDecoder, ContentDecidesTheCode)
{
    const std::string utf8Letter = "\xE1\xBB\x87";  // one letter, valid UTF-8
    // D9 opens a two-byte UTF-8 sequence but A cannot continue it, so this text is not valid
    // UTF-8.
    const std::string visciiText = "M\xD9"
                                   "A N\xBF\x95"
                                   "C";
    // Its four-byte character becomes a surrogate pair in UTF-16 and has no VISCII letter, so it
    // costs one loss.
    const std::string poem =
        "Ti" + utf8Letter + "ng Vi" + utf8Letter + "t,\r\n\tb\xF0\x9D\x90\x80\f";
    struct Case {
        const char* name;
        std::string in;
        int code;
    };
    // The span starts at the first byte that is not ASCII, so a long plain start uses none of it.
    // C3 A0 and DetectSpan - 2 letters fill it exactly, leaving FF just outside; one letter fewer
    // makes FF its last byte and the text VISCII. With DetectSpan - 4, E1 BB are the last two
    // bytes and the wrong x is not seen, so the sequence counts as cut, not bad. A UTF-16 mark
    // alone does not settle it: in FF FE 4D D9 41 20 the high surrogate D94D is followed by 2041,
    // no low surrogate, hence VISCII.
    const Case cases[] = {
        {"ASCII only", "plain\x02 text\n", TextViscii},
        {"empty", "", TextViscii},
        {"byte-order mark",
         "\xEF\xBB\xBF"
         "a\xFF",
         TextUtf8},
        {"UTF-8 letters", "ti" + utf8Letter + "ng\n", TextUtf8},
        {"VISCII letters", visciiText, TextViscii},
        {"a VISCII pair that is valid UTF-8 among its letters", "\xC3\xA0" + visciiText,
         TextViscii},
        {"cut by the end of the file", "ab\xE1\xBB", TextUtf8},
        {"bad only after the span", "\xC3\xA0" + std::string(DetectSpan - 2, 'a') + "\xFF",
         TextUtf8},
        {"bad at the end of the span", "\xC3\xA0" + std::string(DetectSpan - 3, 'a') + "\xFF",
         TextViscii},
        {"cut by the end of the span", "\xC3\xA0" + std::string(DetectSpan - 4, 'a') + "\xE1\xBBx",
         TextUtf8},
        {"a long ASCII start decides nothing", std::string(3 * DetectSpan, 'a') + visciiText,
         TextViscii},
        {"UTF-16 low byte first", "\xFF\xFE" + Iconv(poem, "UTF-8", "UTF-16LE"), TextUtf16},
        {"UTF-16 high byte first", "\xFE\xFF" + Iconv(poem, "UTF-8", "UTF-16BE"), TextUtf16},
        {"a UTF-16 mark alone", "\xFF\xFE", TextUtf16},
        {"UTF-16 cut by the end of the file",
         "\xFE\xFF\x00"
         "a\xD8",
         TextUtf16},
        {"UTF-16 bad only after the span",
         "\xFF\xFE" + Iconv(std::string(DetectSpan / 2, 'a'), "UTF-8", "UTF-16LE") +
             std::string("\x01\x00", 2),
         TextUtf16},
        {"VISCII letters after a UTF-16 mark", "\xFF\xFE" + visciiText, TextViscii},
        {"a control unit after the mark",
         "\xFF\xFE"
         "a" +
             std::string("\0\x01\0", 3),
         TextViscii},
        {"a lone low surrogate",
         "\xFE\xFF\xDC\x01\x00"
         "a",
         TextViscii},
        {"the UTF-32 mark",
         std::string("\xFF\xFE\0\0"
                     "a\0\0\0",
                     8),
         TextViscii},
        {"the first byte of a mark alone", "\xFF", TextViscii},
        {"FF FF",
         "\xFF\xFF"
         "ab",
         TextViscii},
    };
    for (const Case& c : cases) {
        CodeDetector det;
        StartDetector(det);
        int code = DetectStep(det, (const uint8_t*)c.in.data(), c.in.size());
        // TextAuto means still undecided after all the input; DetectEnd then has to choose.
        if (code == TextAuto)
            code = DetectEnd(det);
        EXPECT_EQ(c.code, code) << c.name;

        Result r = Decode(c.in, TextAuto, nullptr, 4096);
        // UTF-16 found by content is likewise reported as UTF-8 once decoding has begun.
        EXPECT_EQ(c.code == TextUtf16 ? TextUtf8 : c.code, r.decided) << c.name;
        if (c.code == TextViscii) {
            // VISCII passes unchanged, so equality also proves that bytes held back while
            // undecided are all delivered, in order.
            EXPECT_EQ(c.in, r.out) << c.name;
        }
    }
    // One byte at a time, the mark arrives in three calls and must still be recognised and
    // dropped.
    Result u = Decode("\xEF\xBB\xBFti" + utf8Letter + "ng", TextAuto, nullptr, 1);
    EXPECT_EQ("ti\xAEng", u.out);
    // UTF-16 reads as its UTF-8 twin, the mark not printed, in either order
    // and however the input comes.
    for (const char* order : {"UTF-16LE", "UTF-16BE"}) {
        // Character 6 of the name is L or B. With the byte order named, iconv writes no mark, so
        // it is put in front here.
        std::string mark = order[6] == 'L' ? "\xFF\xFE" : "\xFE\xFF";
        for (size_t step : {0, 1, 3}) {
            Result w = Decode(mark + Iconv(poem, "UTF-8", order), TextAuto, nullptr, step);
            EXPECT_EQ(Decode(poem, TextUtf8).out, w.out) << order << " step " << step;
            EXPECT_EQ(1u, w.lost) << order;  // the letter outside the BMP
        }
    }
}

}  // namespace
