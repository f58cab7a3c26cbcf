// The print job and Convert driven by a front end of the test's own, as a
// new front end drives them: what each is told and asked, in order, with
// the bytes that follow from its answers; and the quiet front end, which
// prints a whole job with no key at all.
#include "print_fixture.h"

#include "convert/convert.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// The recording front end: every call in Log, its answers from the test.
std::string Log;
int StartAnswer;
int StopAtPoll;  // the poll (1-based) that reports a stop; 0: none
int StopAnswer;
int Polls;
std::vector<std::string> Names;  // typed in turn at each AskOutputName

void Note(const std::string& s) { Log += s + "|"; }

void RecBegins(JobCommand What) { Note(What == CommandPrint ? "begins print" : "begins convert"); }
void RecProblem(const char* Msg) { Note(std::string("problem") + Msg); }
void RecTextFileMissing(int Why) { Note(std::string("no text ") + strerror(Why)); }
void RecNotes(const char* Msg) { Note(std::string("notes") + Msg); }
void RecNoRoom() { Note("no room"); }
int RecConfirmStart()
{
    Note("start?");
    return StartAnswer;
}
void RecFontMissing(const char* Base) { Note(std::string("no font ") + (Base ? Base : "-")); }
void RecPrinting(const char* Missing)
{
    Note(std::string("printing ") + (Missing ? Missing : "-"));
}
int RecPauseForSheet()
{
    Note("pause");
    return 1;
}
int RecStopPending() { return ++Polls == StopAtPoll; }
int RecConfirmStop()
{
    Note("stop?");
    return StopAnswer;
}
int16_t RecAskOutputName(char* Name, int16_t Room, int Again)
{
    Note(Again ? "name again?" : "name?");
    if (Names.empty())
        return 0;
    snprintf(Name, (size_t)Room, "%s", Names.front().c_str());
    Names.erase(Names.begin());
    return 1;
}
void RecConvertFailed(ConvertFailure Why)
{
    static const char* const Whys[] = {"open", "write", "read"};
    Note(std::string("convert failed ") + Whys[Why]);
}

const JobFrontEnd Recorder = {
    RecBegins,       RecProblem,       RecTextFileMissing, RecNotes,         RecNoRoom,
    RecConfirmStart, RecFontMissing,   RecPrinting,        RecPauseForSheet, RecStopPending,
    RecConfirmStop,  RecAskOutputName, RecConvertFailed,
};

class FrontEndJob : public ::testing::Test {
  protected:
    void SetUp() override
    {
        FakeReset();
        UseSmallSheet(dir.path);
        UseFrontEnd(Recorder);
        Log.clear();
        StartAnswer = 1;
        StopAtPoll = 0;
        StopAnswer = 1;
        Polls = 0;
        Names.clear();
    }
    std::string Run(const std::string& text)
    {
        WriteFile(dir.path + "/text.txt", text);  // the settings may name another
        PrintText();
        EXPECT_EQ(nullptr, TextFile);
        return Printed();
    }
    TempDir dir;
};

std::string F(int vmi) { return FeedBytes(vmi); }
std::string L(const std::string& glyphs) { return LineBytes(glyphs, 2); }

TEST_F(FrontEndJob, TellsAndAsksInOrder)
{
    struct Case {
        const char* name;
        void (*settings)();
        std::string text;
        std::string log;
        int completed;
    };
    const Case cases[] = {
        {"a whole job", [] {}, "ab\n", "begins print|start?|printing -|", 1},
        {"a pause between sheets, none after the last", [] { Pausing = 1; }, "1\n2\n3\n4\n5\n",
         "begins print|start?|printing -|pause|", 1},
        {"given up at the start", [] { StartAnswer = 0; }, "ab\n", "begins print|start?|", 0},
        {"no room on the page: nothing else", [] { TopMargin = 200; }, "ab\n", "no room|", 0},
        {"an unknown head, before the start is asked", [] { PrintHead = 0; }, "ab\n",
         "begins print|problem KOPRAX_HEAD must be 9 (9-pin printers) or 24 (24-pin printers);"
         " nothing printed.|",
         0},
        {"a setting of the platform, before the start is asked",
         [] { setenv("KOPRAX_WRAP", "wide", 1); }, "ab\n",
         "begins print|problem KOPRAX_WRAP=wide: give off or a width in inches.|", 0},
        {"no font",
         [] {
             strcpy(Fonts.DefString[3], "NoSuch");
             Fonts.Index = 3;
         },
         "ab\n", "begins print|start?|no font NoSuch.prf|", 0},
        {"no text file", [] { strcat(FileName, ".gone"); }, "ab\n",
         "begins print|start?|no text No such file or directory|", 0},
        {"24 pins without the companion", [] { PrintHead = Head24; }, "ab\n",
         "begins print|start?|printing ZO-Couri.p24|", 1},
        {"notes at the end", [] {}, "a\xe2\x82\xac\n",
         "begins print|start?|printing -|notes 1 character with no VISCII form printed as ?.|", 1},
    };
    for (auto& c : cases) {
        SetUp();
        c.settings();
        std::string out = Run(c.text);
        EXPECT_EQ(c.log, Log) << c.name;
        EXPECT_EQ(c.completed, PrintCompleted) << c.name;
        if (!c.completed) {
            EXPECT_EQ("", out) << c.name;
        }
    }
}

// A stop is polled before every pass; the front end decides what it means.
TEST_F(FrontEndJob, StopBetweenPassesIsTheFrontEndsToConfirm)
{
    std::string whole = Run("ab\n");
    EXPECT_EQ(F(36) + L("ab") + F(108) + F(108), whole);
    EXPECT_EQ(4, Polls);  // the four passes of the one line

    SetUp();
    StopAtPoll = 2;
    StopAnswer = 0;
    EXPECT_EQ(whole, Run("ab\n"));
    EXPECT_EQ("begins print|start?|printing -|stop?|", Log);
    EXPECT_EQ(1, PrintCompleted);

    // Abandoned before the second pass: the first pass, then CR.
    SetUp();
    StopAtPoll = 2;
    std::string cut = Run("ab\n");
    EXPECT_EQ("begins print|start?|printing -|stop?|", Log);
    EXPECT_EQ(0, PrintCompleted);
    size_t pass = whole.find("\x1bJ\x01\r");  // ESC J 1 CR ends a pass
    ASSERT_NE(std::string::npos, pass);
    EXPECT_BYTES(whole.substr(0, pass + 4) + "\r", cut);
}

// With nothing installed the job asks nothing and reads no key: no key is
// scripted, and the whole file prints.
TEST_F(FrontEndJob, QuietFrontEndPrintsWithoutAKey)
{
    ResetPrintState();
    EXPECT_EQ(&QuietFrontEnd, &FrontEnd());
    std::string whole = Run("ab\n1\n2\n3\n4\n");
    FakeReset();
    UseSmallSheet(dir.path);
    UseFrontEnd(QuietFrontEnd);
    FakeKeys("");
    EXPECT_EQ(whole, Run("ab\n1\n2\n3\n4\n"));
    EXPECT_EQ(1, PrintCompleted);
    EXPECT_EQ("", FakeKeysLeft());
    EXPECT_EQ(0, InputEnded());  // no key was ever read
}

TEST_F(FrontEndJob, ConvertAsksForANameUntilItIsAnotherFile)
{
    struct Case {
        const char* name;
        std::vector<std::string> names;
        std::string log;
        bool written;
    };
    const Case cases[] = {
        {"a name at once", {"out.zo"}, "begins convert|name?|", true},
        {"the text file's own name, then another",
         {"@text", "out.zo"},
         "begins convert|name?|name again?|",
         true},
        {"given up", {}, "begins convert|name?|", false},
        {"an output that cannot be made",
         {"nodir/out.zo"},
         "begins convert|name?|convert failed open|",
         false},
    };
    for (auto& c : cases) {
        SetUp();
        WriteFile(FileName, "ab\n");
        for (const std::string& n : c.names)
            Names.push_back(n == "@text" ? FileName : dir.path + "/" + n);
        Convert2ZOVA();
        EXPECT_EQ(c.log, Log) << c.name;
        EXPECT_EQ(c.written, access((dir.path + "/out.zo").c_str(), F_OK) == 0) << c.name;
        unlink((dir.path + "/out.zo").c_str());
    }
}

}  // namespace
