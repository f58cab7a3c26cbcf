// Names holding control bytes (from KOPRAX.PAR, the command line or typed)
// are shown as they stand: each byte one cell, its picture on the terminal;
// no beep, and the cursor never moves back over the menu line.
#include "menu/menu.h"
#include "settings/settings.h"
#include "support/fake_backend.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(RobustNames, ControlBytesInNamesAreCellsOnTheMenuLines)
{
    const std::string name = "a\ab\bc\rd\ne\x1b[2J";
    struct {
        const char* what;
        char* field;
        void (*paint)();
        int row;
        const char* label;
    } cases[] = {
        {"file name", FileName, PaintFileName, 4, "N)  File name            = "},
        {"font directory", FontDir, PaintFontDirectory, 6, "D)  Font directory       = "},
        {"custom font name", Fonts.DefString[3], PaintFontName, 5, "F)  Font name            = "},
    };
    for (auto& c : cases) {
        FakeReset();
        Fonts.Index = 3;
        strcpy(c.field, name.c_str());
        c.paint();
        std::string row = ScreenRow(c.row);
        EXPECT_EQ(std::string(14, ' ') + c.label + name,
                  row.substr(0, 14 + strlen(c.label) + name.size()))
            << c.what;
        EXPECT_EQ(0, FakeBeeps) << c.what;
        EXPECT_EQ(15 + (int)(strlen(c.label) + name.size()), wherex()) << c.what;
        EXPECT_EQ(c.row, wherey()) << c.what;
    }
}

TEST(RobustNames, TypedControlBytesEchoAsCells)
{
    FakeReset();
    FakeKeys(std::string("x\ay\x01z\r", 6));
    gotoxy(1, 24);
    char field[80] = "old";
    EXPECT_EQ(1, ReadString(field, 80));
    EXPECT_EQ(std::string("x\ay\x01z"), field);
    EXPECT_EQ(std::string("x\ay\x01z"), ScreenRow(24).substr(0, 5));
    EXPECT_EQ(0, FakeBeeps);
}

}  // namespace
