// The VISCII table of the font maker against glibc's own VISCII converter.
#include "mkfont_support.h"

#include <gtest/gtest.h>

#include "print/print.h"

TEST(VisciiTable, MatchesIconvForEveryByte)
{
    ScratchDir dir;
    std::string all;
    for (int v = 0; v < 256; v++)
        all += (char)v;
    WriteBytes(dir.File("all.vis"), all);
    std::string err;
    ASSERT_EQ(0, RunCommand("iconv -f VISCII -t UTF-32LE '" + dir.File("all.vis") + "' > '" +
                                dir.File("all.u32") + "'",
                            &err))
        << err;
    std::string u = ReadBytes(dir.File("all.u32"));
    ASSERT_EQ(1024u, u.size());
    int letters = 0;
    for (int v = 0; v < 256; v++) {
        uint32_t want = 0;
        for (int i = 3; i >= 0; i--)
            want = want << 8 | (unsigned char)u[4 * v + i];
        if (want >= 0x80)
            letters++;
        bool printable = (want > 0x20 && want < 0x7F) || want >= 0x80;
        SCOPED_TRACE(v);
        if (printable)
            EXPECT_EQ(want, VisciiUnicode[v]);
        else
            EXPECT_EQ(0u, VisciiUnicode[v]) << "a control code, the space or DEL needs no picture";
    }
    EXPECT_EQ(134, letters);
}

TEST(VisciiTable, LettersOccupyTheirOwnGlyphs)
{
    // Every character with a picture gets a glyph number of its own, and
    // none of them lands on a number the print job acts on.
    int owner[256];
    for (int& o : owner)
        o = -1;
    for (int v = 0; v < 256; v++) {
        if (!VisciiHasPicture(v))
            continue;
        int g = Translate[v];
        EXPECT_EQ(-1, owner[g]) << "bytes " << owner[g] << " and " << v << " share glyph " << g;
        owner[g] = v;
        EXPECT_TRUE(g != 0x0A && g != 0x0C && g != 0x0D && g != 0xFE && g != 0x20) << v;
    }
}
