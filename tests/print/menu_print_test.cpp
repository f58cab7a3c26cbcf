// Printing from the menu's Print command: the job's notes stay on the
// screen after the command loop has tidied up, and a failing printer's
// message waits for a key.
#include "print_fixture.h"

#include "menu/menu.h"
#include "platform/platform.h"

#include <cstring>

namespace {

class MenuPrint : public ::testing::Test {
  protected:
    void SetUp() override
    {
        FakeReset();
        WriteFile(dir.path + "/ZO-Couri.prf", FixtureFontBytes());
        snprintf(FontDir, sizeof FontDir, "%s", dir.path.c_str());
        snprintf(FileName, sizeof FileName, "%s/t.txt", dir.path.c_str());
        WriteFile(FileName, "ab\n");
        PlatformStart(1);
        WriteMessages();
    }

    TempDir dir;
};

TEST_F(MenuPrint, PrintCommandPrintsTheFile)
{
    static std::string row24;
    row24.clear();
    // Quit is typed once the loop waits again (a key typed earlier would
    // stop the printing).
    FakeBeforeKey = [] {
        if (FakeKeysLeft().empty()) {
            row24 = ScreenRow(24);
            FakeBeforeKey = nullptr;
            FakeKeys("q");
        }
    };
    FakeKeys("p ");
    ServiceCommands();
    std::string expected =
        FeedBytes(216) + LineBytes("ab", 10) + FeedBytes(2376 - 216 - 216 - 36) + FeedBytes(216);
    EXPECT_BYTES(expected, FakePrinter);
    EXPECT_EQ(1, PrintCompleted);
    EXPECT_EQ(15, Index);
    EXPECT_EQ(std::string(80, ' '), row24);  // the loop cleared the prompt area
}

TEST_F(MenuPrint, MissingFontNoteOutlivesTheCommand)
{
    strcpy(Fonts.DefString[0], "Gone");
    FakeKeys("p q");
    ServiceCommands();
    EXPECT_EQ("F)  Font name            = Gone (can't find Gone.prf)", ScreenRow(5).substr(14, 53));
    EXPECT_EQ("", FakePrinter);
}

TEST_F(MenuPrint, FailingPrinterMessageWaitsForAKey)
{
    FakePrinterBroken = true;
    static std::string row24;
    row24.clear();
    FakeBeforeKey = [] {
        if (FakeKeysLeft() == "kq")
            row24 = ScreenRow(24);
    };
    FakeKeys("p kq");
    ServiceCommands();
    EXPECT_EQ(" The test printer is broken.  Press any key....", row24.substr(0, 47));
    EXPECT_EQ(0, PrintCompleted);
    EXPECT_EQ("", FakeKeysLeft());
}

}  // namespace
