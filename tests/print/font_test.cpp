// The font path built the DOS way, loading the glyph store from a font
// file (whole, short, long), the bundled fonts, and the failure messages.
#include "print_fixture.h"
#include "support/stderr_catch.h"

#include "app/app.h"
#include "menu/menu.h"
#include "platform/files.h"
#include "platform/platform.h"

#include <sys/stat.h>

#include <climits>
#include <cstring>

namespace {

class Font : public ::testing::Test {
  protected:
    void SetUp() override { FakeReset(); }

    // Points the settings at a font file in the temporary directory.
    void UseDir() { snprintf(FontDir, sizeof FontDir, "%s", dir.path.c_str()); }

    bool StoreIsFixture()
    {
        for (int g = 0; g < 256; g++)
            for (int p = 0; p < 2; p++)
                for (int c = 0; c < 24; c++)
                    if (PFont[g][p][c] != FixtureWord(g, p, c))
                        return false;
        return true;
    }

    // Auto-print mode, its standard error caught (AutoPrintErrors).
    void AutoPrintMode()
    {
        StartAutoPrintMode();
        PlatformStart(0);
        errors.Start();
    }
    std::string AutoPrintErrors() { return errors.Text(); }
    StderrCatch errors;

    TempDir dir;
};

TEST_F(Font, PathIsBuiltTheDosWay)
{
    const struct {
        const char* dir;
        int font;
        const char* custom;
        const char* path;
    } cases[] = {
        {".", 0, "", ".\\ZO-Couri.prf"},       {".", 1, "", ".\\ZO-Chanc.prf"},
        {".", 2, "", ".\\ZO-Palat.prf"},       {"C:\\FONTS\\", 0, "", "C:\\FONTS\\ZO-Couri.prf"},
        {"C:", 0, "", "C:\\ZO-Couri.prf"},     {"fonts", 3, "ABCDEFGH", "fonts\\ABCDEFGH.prf"},
        {"fonts", 3, "abc", "fonts\\abc.prf"}, {"fonts", 3, "", "fonts\\.prf"},
        {"", 0, "", "ZO-Couri.prf"},
    };
    for (auto& c : cases) {
        FakeReset();
        strcpy(FontDir, c.dir);
        Fonts.Index = (int16_t)c.font;
        strcpy(Fonts.DefString[3], c.custom);
        LoadFont();  // a bundled font may answer for "."; the path is what counts
        EXPECT_STREQ(c.path, FontFileName) << "FontDir " << c.dir;
    }
}

TEST_F(Font, PathThatWouldNotFitIsRefusedAsNotFound)
{
    // 66 characters of directory, a backslash, 8 of name and ".prf" fill
    // the 79 characters exactly; one more does not fit.
    std::string fits(66, 'd');
    strcpy(FontDir, fits.c_str());
    LoadFont();
    EXPECT_EQ(79u, strlen(FontFileName));

    AutoPrintMode();
    std::string too_long = dir.path + "/" + std::string(67 - dir.path.size() - 1, 'x');
    mkdir(too_long.c_str(), 0755);
    strcpy(FontDir, too_long.c_str());
    WriteFile(too_long + "/ZO-Couri.prf", FixtureFontBytes());
    EXPECT_EQ(0, LoadFont());
    EXPECT_STREQ("", FontFileName);
    EXPECT_EQ(0, PFont[1][0][0]);
    EXPECT_EQ("koprax: Can't find font file.  Please check menu settings.\n", AutoPrintErrors());
}

TEST_F(Font, WholeFileFillsTheStoreGlyphByGlyph)
{
    WriteFile(dir.path + "/ZO-Couri.prf", FixtureFontBytes());
    UseDir();
    ASSERT_EQ(1, LoadFont());
    EXPECT_TRUE(StoreIsFixture());
    // Low byte first in the file: glyph 0, pass 0, column 0 is bytes 0-1;
    // pass 1 starts 48 bytes into the record.
    std::string raw = FixtureFontBytes();
    EXPECT_EQ((uint8_t)raw[0] | (uint8_t)raw[1] << 8, PFont[0][0][0]);
    EXPECT_EQ((uint8_t)raw[96 * 7 + 48 + 2 * 5] | (uint8_t)raw[96 * 7 + 49 + 2 * 5] << 8,
              PFont[7][1][5]);
}

TEST_F(Font, FileNameMatchesWithoutLetterCase)
{
    WriteFile(dir.path + "/zo-couri.PRF", FixtureFontBytes());
    UseDir();
    ASSERT_EQ(1, LoadFont());
    EXPECT_TRUE(StoreIsFixture());
}

TEST_F(Font, ShortFileKeepsTheRestOfTheStoreAndLongFileIsCut)
{
    for (auto& g : PFont)
        for (auto& p : g)
            for (auto& w : p)
                w = 0xAAAA;
    std::string raw = FixtureFontBytes();
    // 97 bytes: glyph 0 whole, then only the low byte of glyph 1's first word.
    WriteFile(dir.path + "/ZO-Couri.prf", raw.substr(0, 97));
    UseDir();
    ASSERT_EQ(1, LoadFont());
    for (int p = 0; p < 2; p++)
        for (int c = 0; c < 24; c++)
            EXPECT_EQ(FixtureWord(0, p, c), PFont[0][p][c]);
    EXPECT_EQ(0xAA00 | (FixtureWord(1, 0, 0) & 0xFF), PFont[1][0][0]);
    EXPECT_EQ(0xAAAA, PFont[1][0][1]);
    EXPECT_EQ(0xAAAA, PFont[255][1][23]);

    WriteFile(dir.path + "/ZO-Couri.prf", raw + std::string(500, '\x55'));
    ASSERT_EQ(1, LoadFont());
    EXPECT_TRUE(StoreIsFixture());

    // An empty file is a font that loads nothing.
    WriteFile(dir.path + "/ZO-Couri.prf", "");
    ASSERT_EQ(1, LoadFont());
    EXPECT_TRUE(StoreIsFixture());
}

TEST_F(Font, DirectoryOrMissingFileIsNotFoundAndLeavesTheStore)
{
    WriteFile(dir.path + "/ZO-Couri.prf", FixtureFontBytes());
    UseDir();
    ASSERT_EQ(1, LoadFont());
    unlink((dir.path + "/ZO-Couri.prf").c_str());
    mkdir((dir.path + "/ZO-Couri.prf").c_str(), 0755);
    EXPECT_EQ(0, LoadFont());
    Fonts.Index = 1;  // ZO-Chanc.prf: not there at all
    EXPECT_EQ(0, LoadFont());
    EXPECT_TRUE(StoreIsFixture());
}

TEST_F(Font, BundledFontsServeAnyDirectoryThatLacksTheFont)
{
    char exe[4096];
    ASSERT_EQ(1, ExecutableDir(exe, sizeof exe));
    EXPECT_EQ(std::string(KOPRAX_BINARY_DIR) + "/tests", exe);
    std::string bundled = std::string(exe) + "/fonts";
    struct stat st;
    ASSERT_NE(0, stat(bundled.c_str(), &st)) << bundled << " is in the way";
    ASSERT_EQ(0, mkdir(bundled.c_str(), 0755));
    WriteFile(bundled + "/ZO-Couri.prf", FixtureFontBytes());
    // A font of one's own beside it: it comes first.
    std::string own = FixtureFontBytes();
    own[0] ^= 0x5A;
    ASSERT_EQ(0, mkdir((dir.path + "/mine").c_str(), 0755));
    WriteFile(dir.path + "/mine/ZO-Couri.prf", own);

    char here[PATH_MAX];
    ASSERT_NE(nullptr, getcwd(here, sizeof here));
    ASSERT_EQ(0, chdir(dir.path.c_str()));
    struct {
        const char* dir;
        bool bundled;
    } cases[] = {
        {".", true},
        {".\\", true},
        {"", true},
        {"elsewhere", true},
        {"/nonexistent/dir", true},
        {"mine", false},
        {"MINE\\", false},
        // As long as the menu's field allows: too long to name a font in.
        {"/a-font-directory-whose-name-is-as-long-as-the-menu-field-for-it-allows-it", true},
    };
    for (auto& c : cases) {
        memset(PFont, 0, sizeof PFont);
        strcpy(FontDir, c.dir);
        EXPECT_EQ(1, LoadFont()) << "FontDir " << c.dir;
        EXPECT_EQ(c.bundled, StoreIsFixture()) << "FontDir " << c.dir;
        EXPECT_EQ(c.bundled ? FixtureWord(0, 0, 0) : FixtureWord(0, 0, 0) ^ 0x5A, PFont[0][0][0]);
    }

    // The 24-pin companion comes from where the .prf came from: the
    // bundled one for the bundled font, none for the font of one's own.
    WriteFile(bundled + "/ZO-Couri.p24", FixtureCompanionBytes());
    PrintHead = Head24;
    struct {
        const char* dir;
        int missing;
    } heads[] = {{".", 0},
                 {"mine", 1},
                 {"/a-font-directory-whose-name-is-as-long-as-the-menu-field-for-it-allows-it", 0}};
    for (auto& c : heads) {
        memset(PFont24, 0, sizeof PFont24);
        strcpy(FontDir, c.dir);
        EXPECT_EQ(1, LoadFont()) << "FontDir " << c.dir;
        EXPECT_EQ(c.missing, CompanionMissing) << "FontDir " << c.dir;
        if (!c.missing) {
            EXPECT_EQ(FixtureByte24(7, 3, 2), PFont24[7][3][2]);
        }
    }
    (void)!chdir(here);
    unlink((bundled + "/ZO-Couri.prf").c_str());
    unlink((bundled + "/ZO-Couri.p24").c_str());
    rmdir(bundled.c_str());
}

TEST_F(Font, NotFoundNamesTheFileLookedFor)
{
    strcpy(FontDir, dir.path.c_str());
    Fonts.Index = 3;
    strcpy(Fonts.DefString[3], "DejaVuSans");  // the menu keeps 8 characters
    EXPECT_EQ(0, LoadFont());
    EXPECT_EQ("F)  Font name            = DejaVuSans (can't find DejaVuSa.prf)",
              ScreenRow(5).substr(14, 63));

    FakeReset();
    AutoPrintMode();
    strcpy(FontDir, dir.path.c_str());
    Fonts.Index = 3;
    strcpy(Fonts.DefString[3], "DejaVuSans");
    EXPECT_EQ(0, LoadFont());
    EXPECT_EQ("koprax: Can't find font file.  Please check menu settings.\n Looked for " +
                  dir.path + "/DejaVuSa.prf and a bundled font of that name.\n",
              AutoPrintErrors());
}

}  // namespace
