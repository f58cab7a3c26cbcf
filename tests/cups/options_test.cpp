// The print server's job options onto the settings: each option's values,
// the nearest valid value with its warning, and what is left alone.
#include "app/cups/cups_options.h"
#include "app/cups/cups_fonts.h"
#include "print/print.h"
#include "settings/settings.h"
#include "support/fake_backend.h"

#include <gtest/gtest.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace {

// The settings as the 15 numbers and 3 words of KOPRAX.PAR.
std::string Settings()
{
    char line[512];
    FormatParams(line, sizeof line);
    return line;
}

struct Applied {
    std::string settings, messages;
};

Applied Apply(const char* options)
{
    FakeReset();
    ResetCupsOptions();
    testing::internal::CaptureStderr();
    ApplyCupsOptionString(options);
    FinishCupsOptions();
    std::string messages = testing::internal::GetCapturedStderr();
    return {Settings(), messages};
}

const char* const Initial = "0 1 10 0 1 9999 1 216 216 0 32 0 5 0 1 none . ";

TEST(CupsOptions, ValuesOfEveryOption)
{
    // Options in points and CUPS names; KOPRAX.PAR fields in its order:
    // font pitch left spacing start end first top bottom paging column
    // paper tab pausing custom-length file dir custom-font.
    struct Case {
        const char* options;
        const char* settings;
    };
    const Case cases[] = {
        {"", Initial},
        {"cpi=10 lpi=3 media=A4 page-top=36 page-bottom=108 page-left=0",
         "0 0 0 3 1 9999 1 108 324 0 32 1 5 0 1 none . "},
        {"PageSize=Legal lpi=5.02 page-left=43.2", "0 1 6 1 1 9999 1 216 216 0 32 2 5 0 1 none . "},
        // The last offset that leaves room for a character (8 inches less
        // 7.9 leaves one).
        {"page-left=568.8 cpi=10", "0 0 79 0 1 9999 1 216 216 0 32 0 5 0 1 none . "},
        {"page-left=568.8", "0 1 79 0 1 9999 1 216 216 0 32 0 5 0 1 none . "},
        // On a sheet narrower than the line, the last offset a character
        // fits after before its edge.
        {"page-left=511.2 media=Executive", "0 1 71 0 1 9999 1 216 216 0 32 3 5 0 1 none . "},
        {"page-left=244.8 media=Custom.252x500",
         "0 1 34 0 1 9999 1 216 216 0 32 4 5 0 1500 none . "},
        {"media=na_executive_7.25x10.5in lpi=4.24",
         "0 1 10 2 1 9999 1 216 216 0 32 3 5 0 1 none . "},
        {"media=iso_a4_210x297mm,tray1 lpi=2.54", "0 1 10 4 1 9999 1 216 216 0 32 1 5 0 1 none . "},
        {"media=plain,letter lpi=2.5", "0 1 10 4 1 9999 1 216 216 0 32 0 5 0 1 none . "},
        // Custom sheets: points by default, or a unit after the figures.
        {"PageSize=Custom.612x720", "0 1 10 0 1 9999 1 216 216 0 32 4 5 0 2160 none . "},
        {"media=Custom.8.5x12in", "0 1 10 0 1 9999 1 216 216 0 32 4 5 0 2592 none . "},
        {"media=custom_form_210x250mm lpi=5", "0 1 10 1 1 9999 1 216 216 0 32 4 5 0 2126 none . "},
        {"koprax-font=ZO-Palatino koprax-page-numbers=on koprax-page-number-column=50 "
         "koprax-first-page-number=7 koprax-tab-width=8",
         "2 1 10 0 7 9999 7 216 216 1 50 0 8 0 1 none . "},
        {"koprax-font=chancery koprax-page-numbers=True koprax-tab-width=Custom.0",
         "1 1 10 0 1 9999 1 216 216 1 32 0 0 0 1 none . "},
        // The spooler's own attributes are none of the filter's business.
        {"job-uuid=urn:uuid:1 finishings=3 number-up=1 cpi=12", Initial},
    };
    for (const Case& c : cases) {
        Applied a = Apply(c.options);
        EXPECT_EQ(c.settings, a.settings) << c.options;
        EXPECT_EQ("", a.messages) << c.options;
    }
}

TEST(CupsOptions, ValuesOutOfRangeTakeTheNearestWithAWarning)
{
    struct Case {
        const char* options;
        const char* settings;
        const char* warning;
    };
    const Case cases[] = {
        {"cpi=15", "0 1 10 0 1 9999 1 216 216 0 32 0 5 0 1 none . ",
         "WARNING: cpi=15: this printer prints 10 or 12 characters per inch; 12 used\n"},
        {"cpi=8.5", "0 0 10 0 1 9999 1 216 216 0 32 0 5 0 1 none . ", "; 10 used\n"},
        {"lpi=8", Initial,
         "WARNING: lpi=8 is not a line spacing of this printer; 6 lines per inch used\n"},
        {"lpi=1", "0 1 10 4 1 9999 1 216 216 0 32 0 5 0 1 none . ", "2.54 lines per inch used\n"},
        {"lpi=4.5", "0 1 10 2 1 9999 1 216 216 0 32 0 5 0 1 none . ", "4.24 lines per inch used\n"},
        {"page-top=-5", "0 1 10 0 1 9999 1 0 216 0 32 0 5 0 1 none . ",
         "WARNING: page-top=-5 is out of range; 0 points used\n"},
        {"page-top=-0.1", "0 1 10 0 1 9999 1 0 216 0 32 0 5 0 1 none . ",
         "WARNING: page-top=-0.1 is out of range; 0 points used\n"},
        // Judged before the rounding to tenths of an inch.
        {"page-left=-1", "0 1 0 0 1 9999 1 216 216 0 32 0 5 0 1 none . ",
         "WARNING: page-left=-1 is out of range; 0 points used\n"},
        // An offset in range that leaves no room for a character: the one
        // before it is kept, at either pitch.
        {"page-left=684", Initial,
         "WARNING: page-left=684 leaves no room for a character on the line; 72 points kept\n"},
        {"page-left=685", Initial, "page-left=685 leaves no room"},
        {"page-left=576 cpi=10", "0 0 10 0 1 9999 1 216 216 0 32 0 5 0 1 none . ",
         "page-left=576 leaves no room"},
        // Against the sheet's width where it is narrower than the line,
        // whatever way the size is named.
        {"page-left=560 media=Executive", "0 1 10 0 1 9999 1 216 216 0 32 3 5 0 1 none . ",
         "WARNING: page-left=560 leaves no room for a character on the line; 72 points kept\n"},
        {"media=na_executive_7.25x10.5in page-left=518.4",
         "0 1 10 0 1 9999 1 216 216 0 32 3 5 0 1 none . ", "page-left=518.4 leaves no room"},
        {"page-left=290 media=Custom.252x500", "0 1 10 0 1 9999 1 216 216 0 32 4 5 0 1500 none . ",
         "page-left=290 leaves no room"},
        {"media=Custom.3.5inx7in page-left=252 cpi=10",
         "0 0 10 0 1 9999 1 216 216 0 32 4 5 0 1512 none . ", "page-left=252 leaves no room"},
        {"media=custom_form_100x250mm page-left=280.8",
         "0 1 10 0 1 9999 1 216 216 0 32 4 5 0 2126 none . ", "page-left=280.8 leaves no room"},
        {"koprax-page-number-column=71", "0 1 10 0 1 9999 1 216 216 0 70 0 5 0 1 none . ",
         "; 70 columns used\n"},
        {"koprax-tab-width=100", "0 1 10 0 1 9999 1 216 216 0 32 0 75 0 1 none . ",
         "; 75 spaces used\n"},
        {"koprax-first-page-number=0", Initial, "; 1 used\n"},
        {"media=Custom.612x100", "0 1 10 0 1 9999 1 216 216 0 32 4 5 0 756 none . ",
         "; 3.5 inches long used\n"},
        {"media=Custom.8.5x20in", "0 1 10 0 1 9999 1 216 216 0 32 4 5 0 3024 none . ",
         "; 14 inches long used\n"},
        // Not understood at all: the value before it stays.
        {"cpi=wide", Initial, "WARNING: cpi=wide is not understood; 12 kept\n"},
        {"media=A5", Initial, "WARNING: media=A5 is not a paper size of this printer; Letter"},
        {"koprax-page-numbers=maybe", Initial, "is not understood; off kept\n"},
        {"koprax-font=../x/toolongname.prf", Initial, "is neither a bundled font nor a .prf file"},
        {"koprax-font=/etc/passwd", Initial, "is neither a bundled font nor a .prf file"},
        {"koprax-color=red", Initial,
         "WARNING: koprax-color is not an option of this printer; ignored\n"},
        // Margins that leave no line: the page keeps one.
        {"page-top=700 page-bottom=300", "0 1 10 0 1 9999 1 2100 240 0 32 0 5 0 1 none . ",
         "WARNING: the margins leave no room for a line; top 700 and bottom 80 points used\n"},
        {"page-top=1008 media=Custom.612x300", "0 1 10 0 1 9999 1 864 0 0 32 4 5 0 900 none . ",
         "no room for a line; top 288 and bottom 0 points used\n"},
        // Page numbers that do not fit are said to be missing.
        {"koprax-page-numbers=on page-bottom=30", "0 1 10 0 1 9999 1 216 90 1 32 0 5 0 1 none . ",
         "WARNING: page numbers need a bottom margin of 36 points; none printed\n"},
    };
    for (const Case& c : cases) {
        Applied a = Apply(c.options);
        EXPECT_EQ(c.settings, a.settings) << c.options;
        EXPECT_NE(std::string::npos, a.messages.find(c.warning)) << c.options << "\n" << a.messages;
        EXPECT_EQ(1, std::count(a.messages.begin(), a.messages.end(), '\n')) << a.messages;
    }
}

TEST(CupsOptions, ALeftOffsetWithoutRoomKeepsTheDescriptionsOffset)
{
    FakeReset();
    ResetCupsOptions();
    testing::internal::CaptureStderr();
    ApplyCupsDefault("page-left", "144");
    ApplyCupsOption("page-left", "600");
    FinishCupsOptions();
    EXPECT_EQ(
        "WARNING: page-left=600 leaves no room for a character on the line; 144 points kept\n",
        testing::internal::GetCapturedStderr());
    EXPECT_EQ(20, LeftOffset);
}

TEST(CupsOptions, MessagesStayOnOneLine)
{
    // A value from a network client cannot start a spooler line of its own.
    Applied a = Apply("cpi='12\nPAGE: 99 1\rATTR: x'");
    EXPECT_EQ("WARNING: cpi=12?PAGE: 99 1?ATTR: x is not understood; 12 kept\n", a.messages);
    a = Apply(("media=" + std::string(300, 'q')).c_str());
    EXPECT_LT(a.messages.size(), 200u);
    EXPECT_NE(std::string::npos, a.messages.find("qqq...")) << a.messages;
}

TEST(CupsOptions, PageRanges)
{
    struct Case {
        const char* value;
        std::vector<CupsPageRange> ranges;
    };
    const Case cases[] = {
        {"1-3,7,10-", {{1, 3}, {7, 7}, {10, 0}}},
        {"5", {{5, 5}}},
        {"-4", {{1, 4}}},
        {"2-2,20000-", {{2, 2}, {9999, 0}}},
    };
    for (const Case& c : cases) {
        Applied a = Apply((std::string("page-ranges=") + c.value).c_str());
        EXPECT_EQ("", a.messages) << c.value;
        ASSERT_EQ((int)c.ranges.size(), CupsRangeCount) << c.value;
        for (size_t i = 0; i < c.ranges.size(); i++) {
            EXPECT_EQ(c.ranges[i].First, CupsRanges[i].First) << c.value << " #" << i;
            EXPECT_EQ(c.ranges[i].Last, CupsRanges[i].Last) << c.value << " #" << i;
        }
    }
    for (const char* bad : {"3-1", "0-2", "1,,2", "a", "1-3x", "1;2", ","}) {
        Applied a = Apply((std::string("page-ranges=") + bad).c_str());
        EXPECT_EQ(0, CupsRangeCount) << bad;
        EXPECT_NE(std::string::npos, a.messages.find("every page printed")) << bad;
    }
    std::string many;
    for (int i = 1; i <= MaxCupsRanges + 1; i++)
        many += std::to_string(i) + ",";
    many.pop_back();
    Apply(("page-ranges=" + many).c_str());
    EXPECT_EQ(0, CupsRangeCount);
}

// A server's font directories in a private temporary directory:
//   admin/MYFONT.prf, admin/sub/DEEP.prf, admin/INSIDE.prf -> MYFONT.prf,
//   admin/LINK.prf -> ../outside/SECRET.prf, admin/FIFO.prf (a FIFO),
//   admin/sub -> a long name,
//   adminx/EVIL.prf (a sibling whose name starts like admin's),
//   outside/SECRET.prf.
class CupsFonts : public testing::Test {
  protected:
    std::string root;

    void SetUp() override
    {
        char tmpl[] = "/tmp/koprax-cupsfonts-XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(tmpl));
        char real[PATH_MAX];
        ASSERT_NE(nullptr, realpath(tmpl, real));
        root = real;
        for (const char* d : {"admin", "admin/sub", "adminx", "outside"})
            ASSERT_EQ(0, mkdir((root + "/" + d).c_str(), 0755)) << d;
        for (const std::string& f :
             {std::string("admin/MYFONT.prf"), std::string("admin/sub/DEEP.prf"),
              std::string("adminx/EVIL.prf"), std::string("outside/SECRET.prf"),
              "admin/" + Long() + "/F.prf"})
            Write(f);
        ASSERT_EQ(0, symlink("MYFONT.prf", (root + "/admin/INSIDE.prf").c_str()));
        ASSERT_EQ(0, symlink("../outside/SECRET.prf", (root + "/admin/LINK.prf").c_str()));
        ASSERT_EQ(0, mkfifo((root + "/admin/FIFO.prf").c_str(), 0644));
    }

    void TearDown() override
    {
        std::string cmd = "rm -rf '" + root + "'";
        EXPECT_EQ(0, system(cmd.c_str()));
    }

    // A directory name that takes a font's directory past what the
    // settings' font directory holds.
    static std::string Long() { return std::string(200, 'd'); }

    void Write(const std::string& rel)
    {
        std::string path = root + "/" + rel;
        mkdir(path.substr(0, path.rfind('/')).c_str(), 0755);
        std::ofstream(path) << "font";
    }
};

TEST_F(CupsFonts, AJobsFontComesFromTheServersFontDirectoriesOnly)
{
    // The administrator's list may hold directories that are not there.
    struct Case {
        std::string value;
        int index;
        std::string file, stem, warning;
    };
    const std::string admin = root + "/admin";
    const std::string outside =
        "is not a font file in the server's font directories; ZO-Courier kept";
    const std::string badName = "is neither a bundled font nor a .prf file";
    const Case cases[] = {
        {"ZO-Palatino", 2, "", "", ""},
        {"courier", 0, "", "", ""},
        // By name: looked up in the directories, letter case as the loader
        // matches it; the file's own name is kept.
        {"MYFONT.prf", 3, admin + "/MYFONT.prf", "MYFONT", ""},
        {"myfont.PRF", 3, admin + "/MYFONT.prf", "MYFONT", ""},
        {"INSIDE.prf", 3, admin + "/MYFONT.prf", "MYFONT", ""},
        // By path: its real path decides, however long.
        {admin + "/sub/DEEP.prf", 3, admin + "/sub/DEEP.prf", "DEEP", ""},
        {admin + "/sub/../MYFONT.prf", 3, admin + "/MYFONT.prf", "MYFONT", ""},
        {admin + "//./INSIDE.prf", 3, admin + "/MYFONT.prf", "MYFONT", ""},
        {admin + "/" + Long() + "/F.prf", 3, admin + "/" + Long() + "/F.prf", "F", ""},
        {admin + "/../outside/SECRET.prf", 0, "", "", outside},
        {admin + "/sub/../../outside/SECRET.prf", 0, "", "", outside},
        {admin + "/LINK.prf", 0, "", "", outside},
        {"LINK.prf", 0, "", "", outside},
        {root + "/outside/SECRET.prf", 0, "", "", outside},
        {root + "/adminx/EVIL.prf", 0, "", "", outside},
        {"SECRET.prf", 0, "", "", outside},
        {"DEEP.prf", 0, "", "", outside},
        {admin + "/NOFONT.prf", 0, "", "", outside},
        {"NOFONT.prf", 0, "", "", outside},
        {admin + "/FIFO.prf", 0, "", "", outside},
        {"/etc/passwd", 0, "", "", badName},
        {admin + "/MYFONT.txt", 0, "", "", badName},
        {"TOOLONGNAME.prf", 0, "", "", badName},
        {admin + "/TOOLONGNAME.prf", 0, "", "", badName},
        {".prf", 0, "", "", badName},
        {"sub\\DEEP.prf", 0, "", "", badName},
    };
    for (const Case& c : cases) {
        FakeReset();
        ResetCupsOptions();
        snprintf(CupsFontPath, sizeof CupsFontPath, "%s/none:%s", root.c_str(), admin.c_str());
        testing::internal::CaptureStderr();
        ApplyCupsOption("koprax-font", c.value.c_str());
        std::string messages = testing::internal::GetCapturedStderr();
        EXPECT_EQ(c.index, Fonts.Index) << c.value;
        EXPECT_EQ(c.file, CupsFontFile) << c.value;
        if (c.index == 3) {
            EXPECT_EQ(c.stem, Fonts.DefString[3]) << c.value;
            EXPECT_FALSE(CupsFontAsGiven) << c.value;
        }
        if (c.warning.empty()) {
            EXPECT_EQ("", messages) << c.value;
        } else {
            EXPECT_EQ(0u, messages.find("WARNING: koprax-font=")) << messages;
        }
        EXPECT_NE(std::string::npos, messages.find(c.warning)) << c.value << "\n" << messages;
    }
}

TEST_F(CupsFonts, TheCompanionFollowsTheFontsRules)
{
    // Beside the fonts: MYFONT.p24 a file, LNKC.p24 a link out of the
    // directories, FIFOC.p24 a FIFO, DIRC.p24 a directory, case.p24 in
    // other letters than CASE.prf; DEEP.prf has none; OUT.prf and OUT.p24
    // lie outside, where only the administrator's own value may name them.
    const std::string admin = root + "/admin";
    for (const char* f : {"admin/MYFONT.p24", "admin/LNKC.prf", "admin/FIFOC.prf", "admin/DIRC.prf",
                          "admin/CASE.prf", "admin/case.p24", "outside/SECRET.p24",
                          "outside/OUT.prf", "outside/OUT.p24"})
        Write(f);
    ASSERT_EQ(0, symlink("../outside/SECRET.p24", (admin + "/LNKC.p24").c_str()));
    ASSERT_EQ(0, mkfifo((admin + "/FIFOC.p24").c_str(), 0644));
    ASSERT_EQ(0, mkdir((admin + "/DIRC.p24").c_str(), 0755));
    struct Case {
        std::string value;
        bool description;
        CompanionLookup companion;
        std::string file;
    };
    const Case cases[] = {
        {"MYFONT.prf", false, CompanionTaken, admin + "/MYFONT.p24"},
        {"CASE.prf", false, CompanionTaken, admin + "/case.p24"},
        {admin + "/sub/DEEP.prf", false, CompanionNotThere, ""},
        {"LNKC.prf", false, CompanionRefused, ""},
        {"FIFOC.prf", false, CompanionRefused, ""},
        {"DIRC.prf", false, CompanionRefused, ""},
        {root + "/outside/OUT.prf", true, CompanionTaken, root + "/outside/OUT.p24"},
    };
    for (const Case& c : cases) {
        FakeReset();
        ResetCupsOptions();
        snprintf(CupsFontPath, sizeof CupsFontPath, "%s", admin.c_str());
        if (c.description)
            ApplyCupsDefault("koprax-font", c.value.c_str());
        else
            ApplyCupsOption("koprax-font", c.value.c_str());
        ASSERT_EQ(3, Fonts.Index) << c.value;
        CompanionLookup companion;
        ASSERT_EQ(1, FindFontFiles(&companion)) << c.value;
        EXPECT_EQ(c.companion, companion) << c.value;
        EXPECT_EQ(c.file, NamedCompanionFile) << c.value;
    }
    // A file that became a FIFO after it was looked at is not waited for:
    // the 24-pin glyphs come from the .prf.
    FakeReset();
    ResetCupsOptions();
    ChoosePrintHead("24");
    snprintf(NamedFontFile, sizeof NamedFontFile, "%s/MYFONT.prf", admin.c_str());
    snprintf(NamedCompanionFile, sizeof NamedCompanionFile, "%s/FIFOC.p24", admin.c_str());
    EXPECT_EQ(1, LoadFont());
    EXPECT_EQ(CompanionDamaged, CompanionMissing);
    snprintf(NamedFontFile, sizeof NamedFontFile, "%s/FIFO.prf", admin.c_str());
    EXPECT_EQ(0, LoadFont());
    ChoosePrintHead("9");
}

TEST_F(CupsFonts, WithoutTheAdministratorsListOnlyKoPraxsOwnFonts)
{
    FakeReset();
    ResetCupsOptions();
    EXPECT_STREQ("", CupsFontPath);
    testing::internal::CaptureStderr();
    ApplyCupsOption("koprax-font", (root + "/admin/MYFONT.prf").c_str());
    ApplyCupsOption("koprax-font", "MYFONT.prf");
    std::string messages = testing::internal::GetCapturedStderr();
    EXPECT_EQ(0, Fonts.Index);
    EXPECT_EQ(2, std::count(messages.begin(), messages.end(), '\n')) << messages;
    // A font as it stood is what a refused value leaves.
    testing::internal::CaptureStderr();
    ApplyCupsOption("koprax-font", "ZO-Chancery");
    ApplyCupsOption("koprax-font", (root + "/outside/SECRET.prf").c_str());
    messages = testing::internal::GetCapturedStderr();
    EXPECT_EQ(1, Fonts.Index);
    EXPECT_NE(std::string::npos, messages.find("; ZO-Chancery kept")) << messages;
}

TEST_F(CupsFonts, TheDescriptionsDefaultFontIsLookedUpFirst)
{
    // A name in the administrator's directory is found there, not in the
    // filter's current directory.
    FakeReset();
    ResetCupsOptions();
    snprintf(CupsFontPath, sizeof CupsFontPath, "%s/admin", root.c_str());
    ApplyCupsDefault("koprax-font", "myfont.prf");
    EXPECT_EQ(3, Fonts.Index);
    EXPECT_EQ(root + "/admin/MYFONT.prf", CupsFontFile);
    EXPECT_FALSE(CupsFontAsGiven);
    EXPECT_STREQ("MYFONT", Fonts.DefString[3]);
}

TEST(CupsOptions, ThePrinterDescriptionsDefaultFontMayBeAnyPath)
{
    // The administrator's own value, taken as it stands (a name is looked
    // for in the font directories when the job loads its font).
    struct Case {
        const char* value;
        const char* stem;
    };
    const Case cases[] = {{"/srv/fonts/MYFONT.prf", "MYFONT"}, {"abc.PRF", "abc"}, {"/x.prf", "x"}};
    for (const Case& c : cases) {
        FakeReset();
        ResetCupsOptions();
        testing::internal::CaptureStderr();
        ApplyCupsDefault("koprax-font", c.value);
        EXPECT_EQ("", testing::internal::GetCapturedStderr()) << c.value;
        EXPECT_EQ(3, Fonts.Index) << c.value;
        EXPECT_STREQ(c.value, CupsFontFile) << c.value;
        EXPECT_TRUE(CupsFontAsGiven) << c.value;
        EXPECT_STREQ(c.stem, Fonts.DefString[3]) << c.value;
    }
    testing::internal::CaptureStderr();
    ApplyCupsDefault("koprax-font", "/srv/fonts/TOOLONGNAME.prf");
    EXPECT_NE(std::string::npos, testing::internal::GetCapturedStderr().find("WARNING:"));
    // After the defaults a job's path is checked again, and refused it
    // leaves the description's font.
    testing::internal::CaptureStderr();
    ApplyCupsOption("koprax-font", "/srv/fonts/MYFONT.prf");
    EXPECT_NE(std::string::npos, testing::internal::GetCapturedStderr().find("WARNING:"));
    EXPECT_STREQ("/x.prf", CupsFontFile);
    EXPECT_STREQ("x", Fonts.DefString[3]);
}

TEST(CupsOptions, Copies)
{
    struct Case {
        const char* text;
        int copies;
        bool warns;
    };
    const Case cases[] = {{"1", 1, false}, {"3", 3, false}, {"9999", 9999, false},
                          {"0", 1, true},  {"-2", 1, true}, {"x", 1, true},
                          {"", 1, true},   {"3x", 1, true}, {"100000", 9999, true}};
    for (const Case& c : cases) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(c.copies, ParseCupsCopies(c.text)) << c.text;
        EXPECT_EQ(c.warns, !testing::internal::GetCapturedStderr().empty()) << c.text;
    }
}

}  // namespace
