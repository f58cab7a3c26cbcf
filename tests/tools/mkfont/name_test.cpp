// The warning for output names that the menu would not find.
#include "tools/mkfont/mkfont.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(OutputName, WarnsWhenTheMenuWouldLookForAnotherFile)
{
    struct {
        const char* output;
        const char* looked_for;
    } cases[] = {
        {"DejaVuSans.prf", "DejaVuSa.prf"},      // 10 characters: cut to 8
        {"dir/LongerName.PRF", "LongerNa.prf"},  // the directory plays no part
        {"font.ttf", "font.ttf.prf"},            // no .prf ending
        {"myfont", "myfont.prf"},
        {"myfont.bin", "myfont.b.prf"},  // both: the name typed is cut
    };
    for (auto& c : cases) {
        std::string w = FontNameWarning(c.output);
        EXPECT_NE(std::string::npos, w.find(std::string("looks for ") + c.looked_for))
            << c.output << ": " << w;
        // The companion written beside it must be renamed with it.
        std::string p24 = std::string(c.looked_for, strlen(c.looked_for) - 4) + ".p24";
        EXPECT_NE(std::string::npos, w.find("companion " + p24)) << c.output << ": " << w;
    }
    for (const char* fine : {"MYFONT.prf", "a/b/ZO-Couri.prf", "x.PrF", "12345678.prf"})
        EXPECT_EQ("", FontNameWarning(fine)) << fine;
}
