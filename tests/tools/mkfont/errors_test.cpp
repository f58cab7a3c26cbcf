// koprax-mkfont from outside: bad input fonts and bad outputs give a clear
// message and a non-zero exit status, and never leave a partial .prf.
#include "mkfont_support.h"

#include "print/print.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const std::string Tool = std::string(KOPRAX_BINARY_DIR) + "/koprax-mkfont";

std::string Quote(const std::string& s) { return "'" + s + "'"; }

}  // namespace

TEST(BadInput, RefusedWithAReasonAndNothingWritten)
{
    struct Case {
        const char* name;
        std::string content;  // written to the input file; "" with dir: a directory
        bool directory;
        const char* reason;
    } cases[] = {
        {"missing.otf", "", false, "No such file"},
        {"notes.otf", "These are not the fonts you are looking for.\n", false, "not a font file"},
        {"empty.ttf", "", false, "not a font file"},
        {"fonts.d", "", true, "not a regular file"},
        {"bitmap.bdf", BitmapFontWithOnlyA(), false, "not an outline font"},
        {"latin.ttf", TrueTypeWithOnlyA(), false, "no Vietnamese coverage"},
        // Cut off: the character map is there, the outlines are not.
        {"cut10.ttf", NotoMonoCut(10), false, "cannot be loaded"},
        {"cut50.ttf", NotoMonoCut(50), false, "cannot be loaded"},
        {"flat.ttf", TrueTypeWithOnlyFlatGlyphs(), false, "no character has any ink"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (std::string(c.name).rfind("cut", 0) == 0 && c.content.empty()) {
            ADD_FAILURE() << "fonts-noto-mono is not installed";
            continue;
        }
        ScratchDir dir;
        std::string input = dir.File(c.name);
        if (c.directory)
            mkdir(input.c_str(), 0755);
        else if (std::string(c.name) != "missing.otf")
            WriteBytes(input, c.content);
        // An older font of the same name stays as it was.
        WriteBytes(dir.File("old.prf"), "an older font");
        std::vector<std::string> before = dir.Names();
        std::string err;
        int status = RunCommand(Quote(Tool) + " " + Quote(input) + " " +
                                    Quote(dir.File("old.prf")) + " >/dev/null",
                                &err);
        EXPECT_NE(0, status);
        EXPECT_NE(std::string::npos, err.find(c.reason)) << err;
        EXPECT_NE(std::string::npos, err.find(c.name)) << "names the file: " << err;
        EXPECT_EQ(before, dir.Names());
        EXPECT_EQ("an older font", ReadBytes(dir.File("old.prf")));
    }
}

TEST(Output, WrittenWholeOrNotAtAll)
{
    std::string src = TexGyre("cursor-regular");
    if (src.empty())
        GTEST_SKIP() << "fonts-texgyre is not installed";
    ScratchDir dir;
    std::string err;
    // Replacing an older file: the whole new font, nothing else left over.
    WriteBytes(dir.File("new.prf"), std::string(30000, 'x'));
    EXPECT_EQ(0, RunCommand(Quote(Tool) + " " + Quote(src) + " " + Quote(dir.File("new.prf")) +
                                " >/dev/null",
                            &err))
        << err;
    EXPECT_EQ(24576u, ReadBytes(dir.File("new.prf")).size());
    EXPECT_EQ((size_t)CompanionBytes, ReadBytes(dir.File("new.p24")).size());
    EXPECT_EQ((std::vector<std::string>{"new.p24", "new.prf"}), dir.Names());
    EXPECT_EQ(std::string::npos, err.find("warning")) << err;
    struct stat st;
    ASSERT_EQ(0, stat(dir.File("new.prf").c_str(), &st));
    EXPECT_EQ(0644u, st.st_mode & 0777);

    // A name the menu would not find is written all the same, with a
    // warning that names the file the menu looks for.
    EXPECT_EQ(0, RunCommand(Quote(Tool) + " " + Quote(src) + " " +
                                Quote(dir.File("LongFontName.prf")) + " >/dev/null",
                            &err))
        << err;
    EXPECT_EQ(24576u, ReadBytes(dir.File("LongFontName.prf")).size());
    EXPECT_NE(std::string::npos, err.find("warning")) << err;
    EXPECT_NE(std::string::npos, err.find("LongFont.prf")) << err;
    unlink(dir.File("LongFontName.prf").c_str());
    unlink(dir.File("LongFontName.p24").c_str());

    // A directory that does not exist, and a directory in the place of
    // the file or of its companion: neither file is written.
    mkdir(dir.File("taken.prf").c_str(), 0755);
    mkdir(dir.File("new.p24.d").c_str(), 0755);
    const std::string old = ReadBytes(dir.File("new.prf"));
    rename(dir.File("new.p24").c_str(), dir.File("kept.p24").c_str());
    rename(dir.File("new.p24.d").c_str(), dir.File("new.p24").c_str());
    const struct {
        const char* out;
        const char* named;
    } cases[] = {{"nowhere/font.prf", "nowhere/font.prf"},
                 {"taken.prf", "taken.prf"},
                 {"new.prf", "new.p24"}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.out);
        EXPECT_NE(0, RunCommand(Quote(Tool) + " " + Quote(src) + " " + Quote(dir.File(c.out)) +
                                    " >/dev/null",
                                &err));
        EXPECT_NE(std::string::npos, err.find(c.named)) << err;
        EXPECT_EQ((std::vector<std::string>{"kept.p24", "new.p24", "new.prf", "taken.prf"}),
                  dir.Names());
        EXPECT_EQ(old, ReadBytes(dir.File("new.prf")));
    }
}

TEST(CommandLine, HelpAndBadArguments)
{
    std::string err;
    // A private directory: other suites run this test at the same time.
    ScratchDir dir;
    std::string out = dir.File("never.prf");
    struct Case {
        std::string args;
        int status;
        const char* message;
    } cases[] = {
        {"--help", 0, ""},
        {"", 2, "Usage"},
        {"only-one.otf", 2, "Usage"},
        {"--bold a.otf " + out, 2, "unknown option --bold"},
        {"--size a.otf " + out, 2, "--size needs a number"},
        {"--size 40 a.otf " + out, 2, "--size needs a number from 4 to 16"},
        {"--weight 1.5 a.otf " + out, 2, "whole number"},
        {"--weight-24 0.5 a.otf " + out, 2, "--weight-24 needs a whole number"},
        {"--weight-24 7 a.otf " + out, 2, "--weight-24 needs a number from 0 to 6"},
        {"--baseline 47 a.otf " + out, 2, "--baseline needs a number from 0 to 46"},
        // Not numbers at all: NaN compares false with both bounds.
        {"--size nan a.otf " + out, 2, "--size needs a number from 4 to 16"},
        {"--baseline NaN a.otf " + out, 2, "--baseline needs a number from 0 to 46"},
        {"--width nan a.otf " + out, 2, "--width needs a number from 30 to 200"},
        {"--width inf a.otf " + out, 2, "--width needs a number"},
        {"--size -infinity a.otf " + out, 2, "--size needs a number"},
        {"--weight nan a.otf " + out, 2, "--weight needs a number"},
        {"a.otf b.otf " + out, 2, "too many"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.args);
        EXPECT_EQ(c.status, RunCommand(Quote(Tool) + " " + c.args + " >/dev/null", &err));
        EXPECT_NE(std::string::npos, err.find(c.message)) << err;
    }
    std::string help;
    RunCommand(Quote(Tool) + " --help > " + Quote(dir.File("help.txt")));
    help = ReadBytes(dir.File("help.txt"));
    for (const char* option : {"--size", "--width", "--baseline", "--weight", "--weight-24",
                               "--capitals-as-drawn", "--adjacent-dots"})
        EXPECT_NE(std::string::npos, help.find(option)) << option;
    struct stat st;
    EXPECT_NE(0, stat(out.c_str(), &st));
}

// The output and its companion replace their names: one that reaches the
// input font or the hints file, by any name, would destroy what the font is
// made from.
TEST(Output, NeverTheInput)
{
    std::string src = TexGyre("cursor-regular");
    if (src.empty())
        GTEST_SKIP() << "fonts-texgyre is not installed";
    ScratchDir dir;
    const std::string font = ReadBytes(src);
    WriteBytes(dir.File("self.otf"), font);
    WriteBytes(dir.File("self.p24"), font);
    WriteBytes(dir.File("hints.txt"), "# no hints\n");
    ASSERT_EQ(0, symlink(dir.File("self.otf").c_str(), dir.File("link.prf").c_str()));
    ASSERT_EQ(0, link(dir.File("self.otf").c_str(), dir.File("hard.prf").c_str()));
    const struct {
        std::string input, output, extra;
    } cases[] = {
        {"self.otf", "self.otf", ""},
        {"self.otf", "./self.otf", ""},
        {"self.otf", "link.prf", ""},
        {"self.otf", "hard.prf", ""},
        {"self.p24", "self.prf", ""},  // the companion would be the input
        {"self.otf", "hints.txt", "--hints " + Quote(dir.File("hints.txt")) + " "},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.input + " -> " + c.output);
        std::vector<std::string> before = dir.Names();
        std::string err;
        EXPECT_EQ(1, RunCommand(Quote(Tool) + " " + c.extra + Quote(dir.File(c.input.c_str())) +
                                    " " + Quote(dir.File(c.output.c_str())) + " >/dev/null",
                                &err));
        EXPECT_NE(std::string::npos, err.find("is the input")) << err;
        EXPECT_EQ(before, dir.Names());
        EXPECT_EQ(font, ReadBytes(dir.File(c.input.c_str())));
        EXPECT_EQ("# no hints\n", ReadBytes(dir.File("hints.txt")));
    }
}

// Under a file size limit the write fails with a message; the program is
// not killed by the limit's signal, and no temporary file is left.
TEST(Output, FileSizeLimitLeavesNothing)
{
    std::string src = TexGyre("cursor-regular");
    if (src.empty())
        GTEST_SKIP() << "fonts-texgyre is not installed";
    ScratchDir dir;
    WriteBytes(dir.File("old.prf"), "an older font");
    std::string err;
    // 60 blocks (of 512 bytes in the shell system() runs): room for the
    // .prf (24 KiB), not for its companion.
    int status = RunCommand("ulimit -f 60; " + Quote(Tool) + " " + Quote(src) + " " +
                                Quote(dir.File("old.prf")) + " >/dev/null",
                            &err);
    EXPECT_EQ(1, status) << err;
    EXPECT_NE(std::string::npos, err.find(": cannot write")) << err;
    EXPECT_EQ((std::vector<std::string>{"old.prf"}), dir.Names());
    EXPECT_EQ("an older font", ReadBytes(dir.File("old.prf")));
}
