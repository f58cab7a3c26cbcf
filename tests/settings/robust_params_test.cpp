// KOPRAX.PAR damaged by stray bytes: found by fuzzing the reader.
#include "settings/settings.h"
#include "support/fake_backend.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A literal with its NUL bytes.
#define S(lit) std::string(lit, sizeof(lit) - 1)

std::string Format()
{
    char out[1024];
    int n = FormatParams(out, sizeof out);
    EXPECT_GE(n, 0);
    return std::string(out, n > 0 ? n : 0);
}

// A NUL byte inside a word would store the word cut short (or empty: then
// it is written as nothing and the next run reads the font directory as the
// file name). Such a word is refused and the setting keeps its value.
TEST(RobustParams, WordWithNulByteKeepsTheOldValue)
{
    struct {
        const char* name;
        std::string file;
        std::string file_name, font_dir, custom;
    } cases[] = {
        {"file name starts with NUL",
         S("0 1 10 0 1 9999 1 216 216 0 32 0 5 0 1 \0x.txt FONTS Mine"), "none", "FONTS", "Mine"},
        {"NUL inside the file name", S("0 1 10 0 1 9999 1 216 216 0 32 0 5 0 1 ab\0cd FONTS Mine"),
         "none", "FONTS", "Mine"},
        {"NUL inside the font directory",
         S("0 1 10 0 1 9999 1 216 216 0 32 0 5 0 1 a.txt F\0NTS Mine"), "a.txt", ".", "Mine"},
        {"NUL in the custom font name",
         S("0 1 10 0 1 9999 1 216 216 0 32 0 5 0 1 a.txt FONTS \0ine"), "a.txt", "FONTS", ""},
    };
    for (auto& c : cases) {
        FakeReset();
        ParseParams(c.file.data(), c.file.size());
        EXPECT_EQ(c.file_name, FileName) << c.name;
        EXPECT_EQ(c.font_dir, FontDir) << c.name;
        EXPECT_EQ(c.custom, Fonts.DefString[3]) << c.name;
        // What is written reads back to the same settings.
        std::string line = Format();
        FakeReset();
        ParseParams(line.data(), line.size());
        EXPECT_EQ(line, Format()) << c.name;
    }
}

}  // namespace
