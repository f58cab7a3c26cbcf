// Text files in other codes through whole print jobs and conversions: a
// UTF-8 text prints and converts byte for byte as its VISCII twin does
// (composed, decomposed, with a byte-order mark, with CR LF, the bundled
// sample), codes through iconv, what is lost and told, an unknown code,
// and long lines wrapped at the print width.
#include "print_fixture.h"

#include "app/app.h"
#include "convert/convert.h"
#include "menu/menu.h"
#include "platform/platform.h"

#include <iconv.h>
#include <utf8proc.h>

#include <fstream>
#include <sstream>
#include <vector>

namespace {

std::string Iconv(const std::string& in, const char* from, const char* to)
{
    iconv_t cd = iconv_open(to, from);
    EXPECT_NE((iconv_t)-1, cd);
    std::string out(in.size() * 4 + 16, '\0');
    char* src = (char*)in.data();
    size_t left = in.size();
    char* dst = &out[0];
    size_t room = out.size();
    EXPECT_NE((size_t)-1, iconv(cd, &src, &left, &dst, &room)) << from << " -> " << to;
    iconv_close(cd);
    out.resize(out.size() - room);
    return out;
}

std::string Normal(const std::string& s, bool composed)
{
    utf8proc_uint8_t* p = composed ? utf8proc_NFC((const utf8proc_uint8_t*)s.c_str())
                                   : utf8proc_NFD((const utf8proc_uint8_t*)s.c_str());
    std::string r((const char*)p);
    free(p);
    return r;
}

std::string WithCrLf(const std::string& s)
{
    std::string r;
    for (char c : s)
        r += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return r;
}

std::string Sample()
{
    std::ifstream f(KOPRAX_SOURCE_DIR "/samples/sample.txt", std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// A one-line job on letter paper with the initial settings: top margin,
// then after the line to the bottom margin and the end of the sheet.
std::string F216() { return FeedBytes(216); }
std::string Tail() { return FeedBytes(1908) + FeedBytes(216); }

std::string Translated(const std::string& s)
{
    std::string r;
    for (unsigned char c : s)
        r += (char)Translate[c];
    return r;
}

void SetEnv(const char* name, const char* value)
{
    if (value)
        setenv(name, value, 1);
    else
        unsetenv(name);
}

const std::string Poem =
    "Tr\xC4\x83m n\xC4\x83m trong c\xC3\xB5i ng\xC6\xB0\xE1\xBB\x9Di ta,\n"
    "Ch\xE1\xBB\xAF t\xC3\xA0i ch\xE1\xBB\xAF m\xE1\xBB\x87nh kh\xC3\xA9o l\xC3\xA0 gh\xC3\xA9t nhau.\n"
    "\tTR\xC3\x8A\xCC\x89N \xC4\x90\xC6\xAF\xE1\xBB\x9CNG \xE1\xBB\xB2\xE1\xBB\xB8\xE1\xBB\xB4\n\f"
    "\xE1\xBA\xB2\xE1\xBA\xB4\xE1\xBA\xAA \xE1\xBB\xB6 cu\xE1\xBB\x91i\n";

class TextCodes : public ScratchDirTest {
  protected:
    void TearDown() override
    {
        unsetenv("KOPRAX_CHARSET");
        unsetenv("KOPRAX_WRAP");
        ScratchDirTest::TearDown();
    }

    // Settings of a fresh run with the fixture font.
    void Settings()
    {
        FakeReset();
        WriteFile(dir + "/ZO-Couri.prf", FixtureFontBytes());
        snprintf(FontDir, sizeof FontDir, "%s", dir.c_str());
        strcpy(FileName, "in.txt");
    }

    // One auto-print job of Bytes; its notes on standard error in Notes.
    std::string Print(
        const std::string& bytes, const char* charset, const char* wrap,
        const std::function<void()>& more = [] {})
    {
        Settings();
        more();
        WriteFile("in.txt", bytes);
        SetEnv("KOPRAX_CHARSET", charset);
        SetEnv("KOPRAX_WRAP", wrap);
        StartAutoPrintMode();
        PlatformStart(0);
        FakeKeys(" ");
        testing::internal::CaptureStderr();
        PrintText();
        Notes = testing::internal::GetCapturedStderr();
        PlatformRestore();
        return Printed();
    }

    std::string Convert(const std::string& bytes, const char* charset)
    {
        Settings();
        WriteFile("in.txt", bytes);
        unlink("out.zo");
        SetEnv("KOPRAX_CHARSET", charset);
        FakeKeys("out.zo\r");
        Convert2ZOVA();
        return ReadFile("out.zo");
    }

    std::string Notes;
};

TEST_F(TextCodes, Utf8PrintsAndConvertsAsItsVisciiTwin)
{
    struct Case {
        const char* name;
        std::string utf8;
        std::string viscii;
    };
    const std::string nfc = Normal(Poem, true);
    const std::string twin = Iconv(nfc, "UTF-8", "VISCII");
    const std::string sample = Sample();
    // Every letter VISCII has, in words of five.
    std::string letters;
    for (int b = 0; b < 256; b++)
        if (VisciiCodePoint((uint8_t)b) >= 0x80)
            letters += std::string(1, (char)b) + (letters.size() % 12 == 10 ? "\n" : "");
    const std::string lettersUtf8 = Iconv(letters, "VISCII", "UTF-8");
    const Case cases[] = {
        {"every letter composed", lettersUtf8, letters},
        {"every letter decomposed", Normal(lettersUtf8, false), letters},
        {"composed", nfc, twin},
        {"decomposed", Normal(Poem, false), twin},
        {"byte-order mark", "\xEF\xBB\xBF" + nfc, twin},
        {"CR LF", WithCrLf(Normal(Poem, false)), WithCrLf(twin)},
        {"bundled sample", Iconv(sample, "VISCII", "UTF-8"), sample},
        {"long paragraph",
         Iconv(std::string(40, '\xAE').append(" ").append(sample.substr(0, 900)), "VISCII",
               "UTF-8"),
         std::string(40, '\xAE').append(" ").append(sample.substr(0, 900))},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.utf8, c.viscii) << c.name;
        // Wrapped as the twin is with a width set, and as it is without
        // one when wrapping is off.
        std::string wrapped = Print(c.utf8, nullptr, nullptr);
        EXPECT_TRUE(SameBytes(Print(c.viscii, nullptr, "8"), wrapped)) << c.name;
        EXPECT_TRUE(SameBytes(Print(c.viscii, nullptr, nullptr), Print(c.utf8, nullptr, "off")))
            << c.name;
        EXPECT_TRUE(
            SameBytes(Print(c.viscii, "viscii", nullptr), Print(c.viscii, nullptr, nullptr)))
            << c.name;
        EXPECT_TRUE(SameBytes(Convert(c.viscii, nullptr), Convert(c.utf8, nullptr))) << c.name;
        EXPECT_TRUE(SameBytes(Convert(c.viscii, nullptr), Convert(c.utf8, "UTF-8"))) << c.name;
    }
    // VISCII with byte pairs that are valid UTF-8 among its letters is
    // still VISCII.
    const std::string pairs = "\xC3\xA0 \xC4\x91 " + sample;
    EXPECT_TRUE(SameBytes(Print(pairs, "viscii", nullptr), Print(pairs, nullptr, nullptr)));
    // A lossless file that fits says nothing.
    Print(nfc, nullptr, nullptr);
    EXPECT_EQ("", Notes);
}

TEST_F(TextCodes, ForcedCodesAndIconvCodes)
{
    const std::string nfc = Normal(Poem, true);
    const std::string twin = Iconv(nfc, "UTF-8", "VISCII");
    // UTF-8 forced to be VISCII: each byte its own glyph, as before.
    std::string raw = "\xC3\xA0!\n";
    Print(raw, "viscii", nullptr);
    EXPECT_TRUE(
        SameBytes(F216() + LineBytes(Translated(raw.substr(0, 3)), 10) + Tail(), Printed()));
    EXPECT_TRUE(SameBytes(F216() + LineBytes(Translated("\xE0!"), 10) + Tail(),
                          Print(raw, nullptr, nullptr)));

    // iconv writes most tones as marks of their own.
    std::string cp1258 = Iconv(nfc, "UTF-8", "CP1258");
    ASSERT_NE(std::string::npos, cp1258.find('\xEC'));
    EXPECT_TRUE(SameBytes(Print(twin, nullptr, "8"), Print(cp1258, "CP1258", nullptr)));
    EXPECT_EQ("", Notes);
    EXPECT_TRUE(SameBytes(Convert(twin, nullptr), Convert(cp1258, "cp1258")));
    std::string tcvn = Iconv(nfc, "UTF-8", "TCVN5712-1");
    EXPECT_TRUE(SameBytes(Print(twin, nullptr, "8"), Print(tcvn, "TCVN5712-1", nullptr)));

    // UTF-16 with its byte-order mark needs no KOPRAX_CHARSET.
    for (const char* order : {"UTF-16LE", "UTF-16BE"}) {
        std::string utf16 =
            (order[6] == 'L' ? "\xFF\xFE" : "\xFE\xFF") + Iconv(nfc, "UTF-8", order);
        EXPECT_TRUE(SameBytes(Print(twin, nullptr, "8"), Print(utf16, nullptr, nullptr))) << order;
        EXPECT_EQ("", Notes) << order;
        EXPECT_TRUE(SameBytes(Convert(twin, nullptr), Convert(utf16, nullptr))) << order;
    }
}

// The start of a big file decides its code, not the whole of it: a first
// letter above 0x7F inside the look decides as in any file; one after it
// comes too late, and the file is VISCII, as a file of ASCII is.
TEST_F(TextCodes, OnlyTheStartOfABigFileDecidesItsCode)
{
    const std::string line = std::string(63, 'a') + "\n";
    const struct {
        size_t asciiBytes;
        bool utf8;
    } cases[] = {
        {TextLookBytes - 2 * line.size(), true},
        {TextLookBytes, false},
        {TextLookBytes + 64 * line.size(), false},
    };
    for (const auto& c : cases) {
        std::string text;
        while (text.size() < c.asciiBytes)
            text += line;
        text.resize(c.asciiBytes);
        text += "\xC3\xA0\n";
        std::string out = Convert(text, nullptr);
        std::string want = (c.utf8 ? Translated("\xE0") : Translated("\xC3\xA0")) + "\r\n";
        ASSERT_GE(out.size(), want.size());
        EXPECT_TRUE(SameBytes(want, out.substr(out.size() - want.size()))) << c.asciiBytes;
    }
}

TEST_F(TextCodes, AnUnknownCodeIsNamedAndNothingIsDone)
{
    Print("abc\n",
          "NO-SUCH\x1b"
          "CODE",
          nullptr);
    EXPECT_EQ("", Printed());
    EXPECT_EQ(0, PrintCompleted);
    EXPECT_NE(std::string::npos, Notes.find("KOPRAX_CHARSET=NO-SUCH?CODE")) << Notes;

    // A width that is no number, none or less than a dot is refused, not
    // taken as "off".
    for (const char* wrap : {"wide", "0", "0.0001", "0.001", "0.004", "101", "-2"}) {
        Print("abc\n", nullptr, wrap);
        EXPECT_EQ("", Printed()) << wrap;
        EXPECT_NE(std::string::npos, Notes.find(std::string("KOPRAX_WRAP=") + wrap)) << Notes;
    }
    Print("abc\n", nullptr, "0.005");
    EXPECT_NE("", Printed());

    EXPECT_EQ("", Convert("abc\n", "NO-SUCH"));
    struct stat st;
    EXPECT_NE(0, stat("out.zo", &st));
    EXPECT_NE(std::string::npos, ScreenRow(24).find("KOPRAX_CHARSET=NO-SUCH")) << ScreenRow(24);
}

TEST_F(TextCodes, LossesPrintAsQuestionMarksAndAreCounted)
{
    // Bad bytes, a mark no letter takes, a character outside VISCII, a
    // letter's control byte and a file cut inside a sequence.
    const std::string text = "a\xFF"
                             "b\xCC\x81 \xE4\xB8\xAD\x02"
                             "c\n\xE1\xBB\x87\xE1\xBB";
    EXPECT_TRUE(SameBytes(F216() + LineBytes("a?b? ??c", 10) + LineBytes(Translated("\xAE?"), 10) +
                              FeedBytes(1908 - 36) + FeedBytes(216),
                          Print(text, "utf-8", nullptr)));
    EXPECT_EQ("koprax: 5 characters with no VISCII form printed as ?.\n", Notes);

    // In the menu: in the prompt area, until a key.
    Settings();
    SetEnv("KOPRAX_CHARSET", "utf-8");
    WriteFile("in.txt", text);
    PlatformStart(1);
    FakeKeys(" ");
    PrintText();
    EXPECT_NE(std::string::npos,
              ScreenRow(24).find("5 characters with no VISCII form printed as ?."))
        << ScreenRow(24);
    EXPECT_NE(std::string::npos, ScreenRow(24).find("Press any key"));
    PlatformRestore();

    Convert(text, "UTF-8");
    EXPECT_NE(std::string::npos,
              ScreenRow(24).find("5 characters with no VISCII form written as ?."));
}

// The words of a paragraph filled greedily into lines of Width glyphs.
std::string Filled(const std::string& paragraph, size_t width)
{
    std::istringstream in(paragraph);
    std::string word, line, out;
    while (in >> word) {
        while (word.size() > width) {
            if (!line.empty())
                out += line + "\n";
            out += word.substr(0, width) + "\n";
            word = word.substr(width);
            line.clear();
        }
        if (!line.empty() && line.size() + 1 + word.size() > width) {
            out += line + "\n";
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
    }
    return out + line + "\n";
}

// The widest ESC Z run of a 9-pin stream in dot columns, walking it command
// by command; -1 when something else is in it.
long WidestRun(const std::string& s)
{
    long widest = 0;
    for (size_t i = 0; i < s.size();) {
        if (s[i] == ' ' || s[i] == '\r') {
            i++;
        } else if (s.compare(i, 2, "\x1bJ") == 0) {
            i += 3;
        } else if (s.compare(i, 2, "\x1bZ") == 0 && i + 3 < s.size()) {
            long n = (uint8_t)s[i + 2] | (uint8_t)s[i + 3] << 8;
            widest = std::max(widest, n);
            i += 4 + (size_t)n;
        } else {
            return -1;
        }
    }
    return widest;
}

TEST_F(TextCodes, LongLinesWrapAtTheLastSpaceThatFits)
{
    // 600 letters in words of 1 to 9, and a word wider than the line.
    std::string viscii;
    for (int i = 0; viscii.size() < 700; i++)
        viscii += std::string(1 + i * 7 % 9, "\xAE\xE1\xB5o"[i % 4]) + " ";
    viscii += std::string(75, 'w') + " end";
    const std::string utf8 = Iconv(viscii + "\n", "VISCII", "UTF-8");

    struct Case {
        const char* name;
        std::function<void()> settings;
        const char* wrap;
        size_t width;
    };
    const Case cases[] = {
        {"elite, offset 10: 84 glyphs", [] {}, nullptr, 84},
        {"pica, no offset: 80 glyphs",
         [] {
             Pitch.Index = 0;
             LeftOffset = 0;
         },
         nullptr, 80},
        {"wide carriage, elite: the line buffer's 160", [] { LeftOffset = 0; }, "13.6", 160},
        {"wide carriage, pica, offset 4",
         [] {
             Pitch.Index = 0;
             LeftOffset = 4;
         },
         "13.6", 132},
        {"pages before the starting one",
         [] {
             StartingPage = 2;
             PaperSize.Index = 4;
             PaperSize.LengthVMI[4] = 540;
         },
         nullptr, 84},
    };
    for (const Case& c : cases) {
        std::string twin = Filled(viscii, c.width);
        std::string expected = Print(twin, nullptr, c.wrap, c.settings);
        EXPECT_EQ("", Notes) << c.name;
        std::string printed = Print(utf8, nullptr, c.wrap, c.settings);
        EXPECT_TRUE(SameBytes(expected, printed)) << c.name;
        EXPECT_EQ("", Notes) << c.name;
        // No run wider than the paper after the left offset (or than the
        // line buffer), and the widest near it: the words are short.
        long D = Pitch.Value[Pitch.Index];
        long room = std::min((c.wrap ? 3264L : 1920L) - LeftOffset * 24, 160 * D);
        EXPECT_LE(WidestRun(printed), room) << c.name;
        EXPECT_GT(WidestRun(printed), room - 10 * D) << c.name;
        // Set, the width wraps a VISCII file too.
        if (c.wrap) {
            EXPECT_TRUE(SameBytes(expected, Print(viscii, nullptr, c.wrap, c.settings))) << c.name;
        }
    }
    // Not wrapped: as the VISCII line prints, and told.
    std::string plain = Print(viscii, nullptr, nullptr);
    EXPECT_EQ("koprax: 1 line ran past the print width.\n", Notes);
    EXPECT_TRUE(SameBytes(plain, Print(utf8, nullptr, "off")));
    EXPECT_EQ("koprax: 1 line ran past the print width.\n", Notes);
}

}  // namespace
