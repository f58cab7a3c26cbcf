// Whole print jobs, byte for byte: margins, pages, skipping, form feeds,
// tabs, page numbers, pausing, long lines, the keyboard stop, and every
// way a job can fail.
#include "print_fixture.h"
#include "platform/backend.h"
#include "support/stderr_catch.h"

#include "app/app.h"
#include "menu/menu.h"
#include "platform/platform.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <random>
#include <vector>

namespace {

// A small sheet keeps the streams short: 288 VMI units long, margins of
// 36 and 108, so 4 lines of 36 per page and the bottom-margin line at 180.
class Job : public ::testing::Test {
  protected:
    void SetUp() override
    {
        FakeReset();
        UseSmallSheet(dir.path);
    }

    // Auto-print mode, its standard error caught (Errors).
    void AutoPrintMode()
    {
        StartAutoPrintMode();
        PlatformStart(0);
        errors.Start();
    }

    std::string Run(const std::string& text, const std::string& keys = " ")
    {
        WriteFile(FileName, text);
        FakeKeys(keys);
        PrintText();
        EXPECT_EQ(nullptr, TextFile);
        return FakePrinter;
    }

    // Runs the job in menu mode; row 24 as it stood when the last key, k,
    // was asked for (a message held until a key).
    std::string PromptAtLastKey(const std::string& text, const std::string& keys)
    {
        static std::string row24;
        row24.clear();
        FakeBeforeKey = [] {
            if (FakeKeysLeft() == "k")
                row24 = ScreenRow(24);
        };
        Run(text, keys + "k");
        return row24;
    }

    std::string Lines()
    {
        PlatformRestore();
        return FakeLines;
    }

    std::string Errors() { return errors.Text(); }

    TempDir dir;
    StderrCatch errors;
};

std::string F(int vmi) { return FeedBytes(vmi); }
std::string L(const std::string& glyphs) { return LineBytes(glyphs, 2); }
// A page number: 72 below the bottom-margin line, at PageNumColumn + LeftOffset.
std::string PN(const std::string& digits) { return F(72) + LineBytes(digits, 5); }
// A full first sheet of the lines 1 to 4.
std::string Sheet1() { return F(36) + L("1") + L("2") + L("3") + L("4") + F(108); }

TEST_F(Job, StreamsForTextsAndSettings)
{
    const std::string x170(170, 'x');
    struct Case {
        const char* name;
        std::function<void()> settings;
        std::string text;
        std::function<std::string()> expected;  // built after the settings
        int64_t fileEndPage = 0;                // the text's last page, when checked
    };
    const Case cases[] = {
        {"one line", [] {}, "ab\n", [] { return F(36) + L("ab") + F(108) + F(108); }},
        {"last line without LF", [] {}, "ab", [] { return F(36) + L("ab") + F(108) + F(108); }},
        {"CR LF ends a line, a lone CR nothing", [] {}, "a\rb\r\nc\n",
         [] { return F(36) + L("ab") + L("c") + F(72) + F(108); }},
        {"tab of width 5", [] {}, "ab\tc\n",
         [] { return F(36) + L("ab     c") + F(108) + F(108); }},
        {"tab of width 0 vanishes", [] { TabWidth = 0; }, "ab\tc\n",
         [] { return F(36) + L("abc") + F(108) + F(108); }},
        {"a full page goes on to the next sheet", [] {}, "1\n2\n3\n4\n5\n",
         [] {
             return F(36) + L("1") + L("2") + L("3") + L("4") + F(108) + F(36) + L("5") + F(108) +
                    F(108);
         }},
        {"form feed ends a page", [] {}, "a\fb\n",
         [] { return F(36) + L("a") + F(108) + F(108) + F(36) + L("b") + F(108) + F(108); }},
        {"form feed right after a full page ends that page", [] {}, "1\n2\n3\n4\n\f5\n",
         [] {
             return F(36) + L("1") + L("2") + L("3") + L("4") + F(108) + F(36) + L("5") + F(108) +
                    F(108);
         }},
        {"two form feeds leave a blank page", [] {}, "a\f\fb\n",
         [] {
             return F(36) + L("a") + F(108) + F(108) + F(36) + F(144) + F(108) + F(36) + L("b") +
                    F(108) + F(108);
         }},
        {"page number that just fits", [] { Paging = 1; }, "ab\n",
         [] { return F(36) + L("ab") + F(108) + PN("1"); }},
        {"page number without room",
         [] {
             Paging = 1;
             BottomMargin = 107;
         },
         "ab\n", [] { return F(36) + L("ab") + F(109) + F(107); }},
        {"negative page numbers",
         [] {
             Paging = 1;
             FirstPage = -3;
             StartingPage = -3;
         },
         "a\fb",
         [] { return F(36) + L("a") + F(108) + PN("-3") + F(36) + L("b") + F(108) + PN("-2"); }},
        {"pages before the starting page are counted, not printed",
         [] {
             Paging = 1;
             StartingPage = 2;
         },
         "a\nb\nc\nd\ne\nf\n", [] { return F(36) + L("e") + L("f") + F(72) + PN("2"); }},
        {"skipped form feed, then the ending page",
         [] {
             StartingPage = 2;
             EndingPage = 2;
         },
         "a\fb\nc\fd\n", [] { return F(36) + L("b") + L("c") + F(72) + F(108); }},
        {"ending page stops the job without the rest", [] { EndingPage = 1; }, "1\n2\n3\n4\n5\n",
         [] { return F(36) + L("1") + L("2") + L("3") + L("4") + F(108); }},
        {"long line in pieces of 160, each a line", [] {}, x170 + "\na\nb\nc\n",
         [] {
             return F(36) + L(std::string(160, 'x')) + L(std::string(10, 'x')) + L("a") + L("b") +
                    F(108) + F(36) + L("c") + F(108) + F(108);
         }},
        {"skipping counts a long line's pieces as printing does", [] { StartingPage = 2; },
         x170 + "\na\nb\nc\n", [] { return F(36) + L("c") + F(108) + F(108); }},
        {"line of exactly 160 is one line", [] {}, std::string(160, 'y') + "\n",
         [] { return F(36) + L(std::string(160, 'y')) + F(108) + F(108); }},
        {"tab that overflows the buffer", [] { TabWidth = 10; }, std::string(155, 'z') + "\tw\n",
         [] { return F(36) + L(std::string(155, 'z') + "     ") + L("     w") + F(72) + F(108); }},
        {"bytes 00, 1A, FF and C5 are ordinary", [] {}, std::string("\x00\x1a\xff\xc5\x1b\n", 6),
         [] { return F(36) + L(std::string("\x20\x20\xd2\x00\x20", 5)) + F(108) + F(108); }},
        {"pica at 5 lines per inch",
         [] {
             Pitch.Index = 0;
             LineSpacing.Index = 1;
         },
         "a\nb\nc\nd\n",
         [] {
             return F(36) + L("a") + L("b") + L("c") + F(15) + F(108) + F(36) + L("d") + F(101) +
                    F(108);
         }},
        {"letter paper with long feeds",
         [] {
             PaperSize.Index = 0;
             TopMargin = 216;
             BottomMargin = 216;
         },
         "a\n", [] { return F(216) + L("a") + F(2376 - 216 - 216 - 36) + F(216); }},
        // A sheet is fed only when something follows on it: the empty lines
        // and form feeds after the last printed line feed none, on every
        // path that counts pages (printing, skipping, the page number).
        {"a text that exactly fills its page", [] {}, "1\n2\n3\n4\n", [] { return Sheet1(); }, 1},
        {"and its page number", [] { Paging = 1; }, "1\n2\n3\n4\n",
         [] { return F(36) + L("1") + L("2") + L("3") + L("4") + PN("1"); }, 1},
        {"a text ending with a form feed", [] {}, "a\n\f",
         [] { return F(36) + L("a") + F(108) + F(108); }, 1},
        {"a full page, then a form feed", [] {}, "1\n2\n3\n4\n\f", [] { return Sheet1(); }, 1},
        {"form feeds and empty lines at the end", [] {}, "a\f\n\n\f\f\n",
         [] { return F(36) + L("a") + F(108) + F(108); }, 1},
        {"a full page, then empty lines", [] {}, "1\n2\n3\n4\n\n\n\n\n\n\n",
         [] { return Sheet1(); }, 1},
        {"empty lines at the top of a page that goes on", [] {}, "1\n2\n3\n4\n\nb\n",
         [] { return Sheet1() + F(36) + L("") + L("b") + F(72) + F(108); }, 2},
        {"a page of empty lines in the middle is a blank sheet", [] { Paging = 1; },
         "1\n2\n3\n4\n\n\n\n\n5",
         [] {
             return F(36) + L("1") + L("2") + L("3") + L("4") + PN("1") + F(36) + F(144) + PN("2") +
                    F(36) + L("5") + F(108) + PN("3");
         },
         3},
        {"skipping counts the pages so",
         [] {
             Paging = 1;
             StartingPage = 2;
         },
         "1\n2\n3\n4\n\f5\n6\n7\n8\n\f9\n",
         [] {
             return F(36) + L("5") + L("6") + L("7") + L("8") + PN("2") + F(36) + L("9") + F(108) +
                    PN("3");
         },
         3},
        {"a line of spaces is something on the page", [] {}, " \n",
         [] { return F(36) + L(" ") + F(108) + F(108); }, 1},
    };
    for (auto& c : cases) {
        SetUp();
        c.settings();
        std::string out = Run(c.text);
        EXPECT_BYTES(c.expected(), out) << c.name;
        EXPECT_EQ(1, PrintCompleted) << c.name;
        EXPECT_EQ(1, FakePrinterJobsEnded) << c.name;
        if (c.fileEndPage) {
            EXPECT_EQ(c.fileEndPage, FileEndPage) << c.name;
        }
    }
}

// A pause asks for a sheet only when something is to be printed on it.
TEST_F(Job, NoPauseForASheetNothingFollowsOn)
{
    for (const char* text : {"1\n2\n3\n4\n", "a\f", "1\n2\n3\n4\n\f\n"}) {
        SetUp();
        SCOPED_TRACE(text);
        AutoPrintMode();
        Pausing = 1;
        Run(text, " ");
        EXPECT_EQ(1, FakePrinterJobsEnded);
        EXPECT_EQ(std::string::npos, Lines().find("Pausing"));
        EXPECT_EQ(1, PrintCompleted);
    }
}

// A start page past the end of the text: no paper moves, the user is told,
// and the job is not taken as printed.
TEST_F(Job, StartPagePastTheEndPrintsNothing)
{
    const struct {
        const char* text;
        int16_t start;
        const char* ends;
    } cases[] = {
        {"a\nb\n", 5, "page 1;"},
        {"1\n2\n3\n4\n", 2, "page 1;"},
        {"a\f\f\n", 2, "page 1;"},
        {"a\fb", 3, "page 2;"},
    };
    for (auto& c : cases) {
        SetUp();
        SCOPED_TRACE(c.text);
        AutoPrintMode();
        Paging = 1;
        StartingPage = c.start;
        std::string out = Run(c.text, " ");
        EXPECT_BYTES("", out);
        EXPECT_TRUE(FakeSheetEnds.empty());
        EXPECT_EQ(0, PrintCompleted);
        std::string told = Errors();
        EXPECT_NE(std::string::npos, told.find(std::string("koprax: The text ends on ") + c.ends))
            << told;
        EXPECT_NE(std::string::npos,
                  told.find("nothing printed from page " + std::to_string(c.start)))
            << told;
    }
    // In the menu the message stands until a key.
    SetUp();
    StartingPage = 3;
    EXPECT_EQ(" The text ends on page 1; nothing printed from page 3 on.  Press any key....",
              PromptAtLastKey("a\n", " ").substr(0, 76));
    EXPECT_EQ("", FakePrinter);
}

// A text with no line to print (empty, or only empty lines and form feeds)
// is as a start page past its end: no paper moves, not even for a page
// number or a pause, the user is told, and the job is not taken as printed.
// Its one page is its first.
TEST_F(Job, ATextWithNothingToPrintPrintsNothing)
{
    for (const char* text : {"", "\n\n\n", "\f", "\r\n\f\n\n\n\n\n\f\f\n"}) {
        for (int16_t head : {Head9, Head24}) {
            SetUp();
            SCOPED_TRACE(std::string(text) + (head == Head24 ? " 24 pins" : " 9 pins"));
            AutoPrintMode();
            PrintHead = head;
            Paging = 1;
            Pausing = 1;
            FirstPage = StartingPage = 4;
            std::string out = Run(text, " ");
            EXPECT_BYTES("", out);
            EXPECT_TRUE(FakeSheetEnds.empty());
            EXPECT_EQ(0, PrintCompleted);
            EXPECT_EQ(4, FileEndPage);
            std::string told = Errors();
            EXPECT_NE(std::string::npos,
                      told.find("koprax: The text has no line to print; nothing printed.\n"))
                << told;
            EXPECT_EQ(std::string::npos, Lines().find("Pausing"));
        }
    }
    // In the menu the message stands until a key.
    SetUp();
    EXPECT_EQ(" The text has no line to print; nothing printed.  Press any key....",
              PromptAtLastKey("\f\n", " ").substr(0, 67));
    EXPECT_EQ("", FakePrinter);
}

// Any number of pages: "last" is the end of the text, and page numbers go
// on past four digits and past 16 bits.
TEST_F(Job, PagesPastFourDigits)
{
    Paging = 1;
    FirstPage = StartingPage = 9998;
    std::string out = Run("a\fb\fc");
    const std::string sheet = F(36) + L("a") + F(108) + PN("9998") + F(36) + L("b") + F(108) +
                              PN("9999") + F(36) + L("c") + F(108) + PN("10000");
    EXPECT_BYTES(sheet, out);
    EXPECT_EQ(10000, FileEndPage);
    EXPECT_EQ(1, PrintCompleted);

    SetUp();
    std::string many;
    for (int i = 0; i < 10005; i++)
        many += "x\f";
    Run(many);
    EXPECT_EQ(10005u, FakeSheetEnds.size());
    EXPECT_EQ(10005, FileEndPage);
    EXPECT_EQ(1, PrintCompleted);

    // Skipped to the highest start page, the next page is 32768.
    SetUp();
    Paging = 1;
    FirstPage = 9999;
    StartingPage = INT16_MAX;
    many.clear();
    for (int i = 0; i < INT16_MAX - 9999 + 2; i++)
        many += "x\f";
    out = Run(many);
    EXPECT_BYTES(F(36) + L("x") + F(108) + PN("32767") + F(36) + L("x") + F(108) + PN("32768"),
                 out);
    EXPECT_EQ(32768, FileEndPage);
}

TEST_F(Job, PausingMakesEachSheetItsOwnSpoolJob)
{
    AutoPrintMode();
    Pausing = 1;
    // The key for the pause is typed only once the pause asks for it (a key
    // typed earlier would stop the printing).
    static std::string at_pause;
    at_pause.clear();
    FakeBeforeKey = [] {
        if (FakeKeysLeft().empty()) {
            at_pause = FakePrinter;
            FakeKeys("k");
        }
    };
    std::string out = Run("a\fb\n", " ");
    EXPECT_BYTES(F(36) + L("a") + F(108) + F(108), at_pause);  // the first sheet, whole
    EXPECT_BYTES(F(36) + L("a") + F(108) + F(108) + F(36) + L("b") + F(108) + F(108), out);
    EXPECT_EQ(2, FakePrinterJobsEnded);
    EXPECT_NE(std::string::npos,
              Lines().find(" Pausing for manual paper feeding.  Press any key when ready...."));
    EXPECT_EQ(1, PrintCompleted);
}

// Esc at the pause abandons the job as at the stop prompt, and so does the
// end of input: the next sheet is not printed.
TEST_F(Job, EscAtThePauseAbandons)
{
    const struct {
        const char* name;
        std::string atPause;
        bool done;
    } cases[] = {
        {"a key goes on", "k", true},
        {"Esc abandons", "\x1b", false},
        {"the end of input abandons", "", false},
    };
    for (auto& c : cases) {
        SetUp();
        AutoPrintMode();
        Pausing = 1;
        static std::string keys;
        static bool asked;
        keys = c.atPause;
        asked = false;
        FakeBeforeKey = [] {
            if (FakeKeysLeft().empty() && !asked) {
                asked = true;
                FakeKeys(keys);
            }
        };
        std::string out = Run("a\fb\n", " ");
        const std::string first = F(36) + L("a") + F(108) + F(108);
        EXPECT_BYTES(c.done ? first + F(36) + L("b") + F(108) + F(108) : first, out) << c.name;
        EXPECT_EQ(c.done ? 1 : 0, PrintCompleted) << c.name;
    }
}

TEST_F(Job, NoPauseAfterTheEndingPage)
{
    AutoPrintMode();
    Pausing = 1;
    EndingPage = 1;
    Run("a\fb\n", " ");
    EXPECT_EQ(1, FakePrinterJobsEnded);
    EXPECT_EQ(std::string::npos, Lines().find("Pausing"));
}

TEST_F(Job, KeyboardStopResumesOrAbandons)
{
    const std::string whole = F(36) + L("ab") + L("cd") + F(72) + F(108);
    const struct {
        const char* name;
        std::string keys;
        bool done;
        std::string sent;
    } cases[] = {
        {"stop and resume", " xy", true, whole},
        {"extended key at the start stops at the first poll", std::string("\0Hc", 3), true, whole},
        {"Esc at the stop prompt abandons where the paper stands", " x\x1b", false,
         F(36) + Hex("0D")},
        {"double Esc goes on", " x\x1b\x1bq", true, whole},
    };
    for (auto& c : cases) {
        SetUp();
        std::string out = Run("ab\ncd\n", c.keys);
        EXPECT_BYTES(c.sent, out) << c.name;
        EXPECT_EQ(c.done ? 1 : 0, PrintCompleted) << c.name;
        EXPECT_EQ("", FakeKeysLeft()) << c.name;
        EXPECT_EQ(1, FakePrinterJobsEnded) << c.name;
    }
}

TEST_F(Job, AnEndlessTextStartsAtOnceAndStops)
{
    // A device with no end: its start decides its code, and the job is at
    // its first pass, where the stop key finds it, as in any text.
    strcpy(FileName, "/dev/zero");
    FakeKeys(" x\x1b");
    PrintText();
    EXPECT_BYTES(F(36) + Hex("0D"), FakePrinter);
    EXPECT_EQ(0, PrintCompleted);
    EXPECT_EQ(nullptr, TextFile);
    EXPECT_EQ("", FakeKeysLeft());
}

TEST_F(Job, SheetEndsAndTheFileEndsPage)
{
    // A spooler that counts sheets hears of each one as its last feed is
    // issued; the page on which the file ended is kept for the caller.
    const std::string sheet1 = F(36) + L("1") + L("2") + L("3") + L("4") + F(108);
    const struct {
        const char* name;
        std::function<void()> settings;
        std::string text, keys;
        std::vector<size_t> ends;
        int16_t fileEndPage;
    } cases[] = {
        {"two sheets",
         [] {},
         "1\n2\n3\n4\n5\n",
         " ",
         {sheet1.size(), sheet1.size() + (F(36) + L("5") + F(108) + F(108)).size()},
         2},
        {"an empty file is no sheet", [] {}, "", " ", {}, 1},
        {"skipped pages are no sheets",
         [] { StartingPage = 2; },
         "1\n2\n3\n4\n5\n",
         " ",
         {(F(36) + L("5") + F(108) + F(108)).size()},
         2},
        {"numbered from the first page",
         [] { FirstPage = StartingPage = 7; },
         "1\f2",
         " ",
         {(F(36) + L("1") + F(108) + F(108)).size(), 2 * (F(36) + L("1") + F(108) + F(108)).size()},
         8},
        {"the ending page comes before the file's end",
         [] { EndingPage = 1; },
         "1\n2\n3\n4\n5\n",
         " ",
         {sheet1.size()},
         0},
        {"abandoned: no sheet", [] {}, "ab\n", " x\x1b", {}, 0},
    };
    for (auto& c : cases) {
        SetUp();
        c.settings();
        Run(c.text, c.keys);
        EXPECT_EQ(c.ends, FakeSheetEnds) << c.name;
        EXPECT_EQ(c.fileEndPage, FileEndPage) << c.name;
    }
}

TEST_F(Job, AbandonDuringThePageNumberLeavesThePaper)
{
    Paging = 1;
    // Resumed at the four polls of the line, stopped at the page number's.
    std::string out = Run("ab\n", " xyxyxyxy"
                                  "x\x1b");
    EXPECT_BYTES(F(36) + L("ab") + F(108) + F(72) + Hex("0D"), out);
    EXPECT_EQ(0, PrintCompleted);
}

TEST_F(Job, NoRoomForTextRefusesBeforeAnything)
{
    TopMargin = 200;  // 288 - 308 leaves nothing
    Index = 3;
    Run("ab\n");
    EXPECT_EQ("", FakePrinter);
    EXPECT_EQ(" ", FakeKeysLeft());  // no prompt was asked
    EXPECT_EQ(3, Index);
    EXPECT_EQ(0, PrintCompleted);
    PlatformRestore();
    EXPECT_EQ(1, FakeBeeps);
    EXPECT_NE(std::string::npos, ScreenRow(13).find(") (no space to print)   "));
}

TEST_F(Job, MenuModeHighlightsPrintAndAsksToStart)
{
    Index = 2;
    static std::string row24;
    FakeBeforeKey = [] {
        if (row24.empty())
            row24 = ScreenRow(24);
    };
    row24.clear();
    Run("ab\n", "\x1b");
    EXPECT_EQ(15, Index);
    EXPECT_EQ(HiLiteAttr, ScreenAttr(15, 22));
    EXPECT_EQ(" Press any key to start printing (ESC to abort)....", row24.substr(0, 51));
    // Esc at the start: nothing loaded, opened or printed.
    EXPECT_EQ("", FakePrinter);
    EXPECT_EQ(0, PFont[0x61][0][0]);
    EXPECT_EQ(0, FakePrinterJobsEnded);
    EXPECT_EQ(0, PrintCompleted);
}

// Auto-print's errors go to standard error, the screen keeping only its
// bell; the text file is named, and one that is there but cannot be read
// is not called missing.
TEST_F(Job, AutoPrintErrorsGoToStandardError)
{
    const struct {
        const char* name;
        std::function<void()> settings;
        std::string error;
    } cases[] = {
        {"no font", [] { strcpy(Fonts.DefString[0], "NoSuch"); },
         "koprax: Can't find font file.  Please check menu settings.\n"},
        {"no text file", [] { strcat(FileName, ".gone"); },
         "koprax: Can't find text file %s.  Please check your input.\n"},
        {"a directory",
         [] {
             strcat(FileName, ".d");
             mkdir(FileName, 0755);
         },
         "koprax: Can't read text file %s: Is a directory.\n"},
        {"KOPRAX_HEAD", [] { PrintHead = 0; },
         "koprax: KOPRAX_HEAD must be 9 (9-pin printers) or 24 (24-pin printers); nothing printed.\n"},
        {"KOPRAX_CHARSET", [] { setenv("KOPRAX_CHARSET", "NO-SUCH", 1); },
         "koprax: KOPRAX_CHARSET=NO-SUCH: no such text code.\n"},
        {"KOPRAX_WRAP", [] { setenv("KOPRAX_WRAP", "wide", 1); },
         "koprax: KOPRAX_WRAP=wide: give off or a width in inches.\n"},
        {"no room on the page", [] { TopMargin = 200; },
         "koprax: The margins leave no room for a line; nothing printed.\n"},
    };
    for (auto& c : cases) {
        SetUp();
        AutoPrintMode();
        WriteFile(FileName, "ab\n");
        c.settings();
        FakeKeys(" ");
        PrintText();
        unsetenv("KOPRAX_CHARSET");
        unsetenv("KOPRAX_WRAP");
        char want[300];
        snprintf(want, sizeof want, c.error.c_str(), FileName);
        std::string lines = Lines();
        EXPECT_NE(std::string::npos, Errors().find(want)) << c.name << ": " << Errors();
        EXPECT_EQ(std::string::npos, lines.find(want + 8)) << c.name;
        EXPECT_NE(std::string::npos, lines.find("\a")) << c.name;
        EXPECT_EQ("", FakePrinter) << c.name;
        EXPECT_EQ(0, PrintCompleted) << c.name;
    }
}

// Page numbers on and a bottom margin too small for them: none are
// printed, and auto-print says so once, before the start.
TEST_F(Job, PageNumbersWithoutRoomAreToldOnce)
{
    const std::string note =
        "koprax: Page numbers need a bottom margin of 1.3 cm (0.5\"); none are printed.\n";
    const struct {
        int16_t paging, bottom;
        bool told;
    } cases[] = {
        {1, 107, true},
        {1, 108, false},
        {0, 107, false},
    };
    for (auto& c : cases) {
        SetUp();
        AutoPrintMode();
        Paging = c.paging;
        BottomMargin = c.bottom;
        Run("a\fb\fc\n", " ");
        EXPECT_EQ(1, PrintCompleted);
        std::string told = Errors();
        EXPECT_EQ(c.told ? note : "", told) << c.bottom;
    }
}

// A job abandoned at a prompt in auto-print mode does not leave the prompt
// as the last words on the screen: the run ends with the job.
TEST_F(Job, AbandonedAtAPromptTheScreenSaysSo)
{
    const struct {
        const char* name;
        std::string keys;
        int16_t pausing;
        bool signal;
        std::string last;
    } cases[] = {
        {"Esc at the stop prompt", " x\x1b", 0, false, " The job is abandoned.\n"},
        {"a signal at the stop prompt", " x", 0, true,
         " Stopped by a signal: the job is abandoned.\n"},
        {"Esc at the pause", " ", 1, false, " The job is abandoned.\n"},
        {"a signal at the start prompt", "x", 0, true,
         " Stopped by a signal: the job is abandoned.\n"},
    };
    for (auto& c : cases) {
        SetUp();
        AutoPrintMode();
        Pausing = c.pausing;
        static bool signal;
        signal = c.signal;
        FakeBeforeKey = [] {
            if (signal && FakeKeysLeft() == "x")
                TerminateRequested = 1;  // while the stop prompt waits
        };
        Run("ab\fcd\n", c.keys);
        EXPECT_EQ(0, PrintCompleted) << c.name;
        std::string lines = Lines();
        ASSERT_GE(lines.size(), c.last.size()) << c.name;
        EXPECT_EQ(c.last, lines.substr(lines.size() - c.last.size())) << c.name << ": " << lines;
    }
}

// The settings of the platform are told of before the start is asked, as
// the head's is; in the menu too.
TEST_F(Job, PlatformSettingsAreRefusedBeforeTheStart)
{
    for (const char* var : {"KOPRAX_CHARSET", "KOPRAX_WRAP"}) {
        SetUp();
        setenv(var, "NO-SUCH", 1);
        std::string row = PromptAtLastKey("ab\n", "");
        unsetenv(var);
        EXPECT_EQ(0u, row.find(std::string(" ") + var + "=NO-SUCH: ")) << row;
        EXPECT_EQ("", FakeKeysLeft()) << var;
        EXPECT_EQ("", FakePrinter) << var;
    }
}

TEST_F(Job, MissingFontInMenuMode)
{
    strcpy(Fonts.DefString[0], "NoSuch");
    Run("ab\n");
    EXPECT_EQ("F)  Font name            = NoSuch (can't find NoSuch.prf)",
              ScreenRow(5).substr(14, 57));
    PlatformRestore();
    EXPECT_EQ(1, FakeBeeps);
}

// A directory where the text file should be cannot be opened.
TEST_F(Job, TextFileThatIsADirectoryInMenuMode)
{
    char here[4096];
    ASSERT_NE(nullptr, getcwd(here, sizeof here));
    ASSERT_EQ(0, chdir(dir.path.c_str()));
    mkdir("adir", 0755);
    strcpy(FileName, "adir");
    FakeKeys(" ");
    PrintText();
    (void)!chdir(here);
    EXPECT_EQ("N)  File name            = adir (can't open)", ScreenRow(4).substr(14, 44));
    EXPECT_EQ("", FakePrinter);
    EXPECT_EQ(0, PrintCompleted);
}

// Once, whether the job's lines find the failure or, for a sheet of blank
// lines that never polls the keyboard, the end of the job does.
TEST_F(Job, PrinterThatFailsGivesOneMessage)
{
    const std::string msg = "koprax: The test printer is broken.\n";
    for (const char* text : {"ab\ncd\nef\n", "  \n"}) {
        SetUp();
        SCOPED_TRACE(text);
        AutoPrintMode();
        FakePrinterBroken = true;
        Run(text, " ");
        std::string told = Errors();
        ASSERT_NE(std::string::npos, told.find(msg));
        EXPECT_EQ(told.find("broken"), told.rfind("broken"));
        EXPECT_EQ(std::string::npos, Lines().find("broken"));
        EXPECT_EQ(0, PrintCompleted);
    }
}

// In menu mode the failure stands in the prompt area until a key.
TEST_F(Job, PrinterThatFailsInMenuModeWaitsForAKey)
{
    FakePrinterBroken = true;
    EXPECT_EQ(" The test printer is broken.  Press any key....",
              PromptAtLastKey("ab\n", " ").substr(0, 47));
    EXPECT_EQ("", FakeKeysLeft());
    EXPECT_EQ(0, PrintCompleted);
}

TEST_F(Job, BinaryGarbagePrintsToTheEnd)
{
    std::mt19937 rng(7);
    std::string text;
    for (int i = 0; i < 60000; i++)
        text += (char)(rng() & 0xFF);
    Pausing = 1;  // each pause answered by a key
    Paging = 1;
    FakeBeforeKey = [] {
        if (FakeKeysLeft().empty())
            FakeKeys("k");
    };
    Run(text);
    EXPECT_EQ(1, PrintCompleted);
    EXPECT_GT(FakePrinter.size(), text.size());
}

// The end of every command the stream holds: ESC Z n1 n2 with its n
// columns, ESC * m n1 n2 with 3n, ESC J n, any other byte alone.
std::vector<size_t> CommandEnds(const std::string& s)
{
    std::vector<size_t> ends;
    for (size_t i = 0; i < s.size();) {
        size_t n = 1;
        if (s[i] == 0x1B && i + 1 < s.size()) {
            unsigned char c = (unsigned char)s[i + 1];
            auto count = [&](size_t at) {
                return at + 1 < s.size() ? (unsigned char)s[at] + 256u * (unsigned char)s[at + 1]
                                         : 0u;
            };
            n = c == 'Z' ? 4 + count(i + 2) : c == '*' ? 5 + 3 * count(i + 3) : c == 'J' ? 3 : 2;
        }
        i += n;
        ends.push_back(i);
    }
    return ends;
}

// On either head the renderers mark the end of every command they send, so
// that a printer that is behind (here a pipe read slowly) is handed whole
// commands only: every write ends where a command ends, through lines,
// feeds, the line spacing's extra feed, page numbers and the sheet's end.
TEST_F(Job, APrinterThatIsBehindIsHandedWholeCommandsOnEitherHead)
{
    std::string text;
    for (int i = 0; i < 40; i++)
        text += "line " + std::to_string(i) + " of the text\n";
    for (int head : {Head9, Head24}) {
        SCOPED_TRACE(head);
        FakeReset();
        UseSmallSheet(dir.path);
        WriteFile(dir.path + "/ZO-Couri.p24", FixtureCompanionBytes());
        PrintHead = head;
        Paging = 1;
        LineSpacing.Index = 1;
        PrinterWindowBytes = 600;  // a few commands, so that writes are many
        FakePrinterQueued = 0;
        FakePrinterDrain = 150;
        std::string got = Run(text);
        EXPECT_EQ(1, PrintCompleted);
        ASSERT_GT(FakeWriteEnds.size(), 20u);
        std::vector<size_t> ends = CommandEnds(got);
        for (size_t end : FakeWriteEnds)
            ASSERT_TRUE(std::binary_search(ends.begin(), ends.end(), end))
                << "a write ends inside a command, at " << end;
    }
}

}  // namespace
