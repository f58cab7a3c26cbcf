// The Convert command with scripted keys in a scratch directory: whole
// output files byte for byte, the name prompts, and the failures.
#include "convert/convert.h"
#include "menu/menu.h"
#include "print/print.h"
#include "settings/settings.h"
#include "support/bytes.h"
#include "support/fake_backend.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <thread>

namespace {

// Both texts are compared as they appear on row 20, after 14 spaces, and only over their own
// length, so the rest of the row is left open.
const char* const OutputOpenFailure = "C)  Convert file to ZOVA format (can't open output file!)";
const char* const OutputWriteFailure = "C)  Convert file to ZOVA format (can't write output file!)";
// The leading space counts: tests expect this text at column 0 of row 24, and take it as proof
// that a name was refused.
const char* const SameName = " Output file cannot have the same name.  Re-enter: ";

// Each test names the text file in FileName, queues the keys to be typed and runs the command. It
// then judges the run by the files left in the current directory, the fake screen, Index and the
// keys not yet read.
class Convert : public ScratchDirTest {
  protected:
    void SetUp() override
    {
        ScratchDirTest::SetUp();
        strcpy(FileName, "in.txt");
    }
    static void Write(const std::string& path, const std::string& s) { WriteFile(path, s); }
    static std::string Read(const std::string& path) { return ReadFile(path); }
    static bool Exists(const std::string& path)
    {
        struct stat st;
        // lstat looks at the name itself, so a symbolic link whose target is missing still counts
        // as existing.
        return lstat(path.c_str(), &st) == 0;
    }
    // Names in the scratch directory, to see that nothing was left behind.
    static std::set<std::string> Entries()
    {
        // Names with a leading dot are kept, apart from the two directory entries, so a hidden
        // temporary file would show up too.
        std::set<std::string> names;
        DIR* d = opendir(".");
        while (struct dirent* e = readdir(d))
            if (strcmp(e->d_name, ".") && strcmp(e->d_name, ".."))
                names.insert(e->d_name);
        closedir(d);
        return names;
    }
    // The count also takes in "." and ".." and the descriptor opendir itself holds. That surplus
    // is the same in every call, so only a comparison of two counts means anything.
    static int OpenFds()
    {
        int n = 0;
        DIR* d = opendir("/proc/self/fd");
        while (readdir(d))
            n++;
        closedir(d);
        return n;
    }
    // Runs the command on in.txt holding text, with keys typed.
    std::string ConvertText(const std::string& text, const std::string& keys = "out.zo\r")
    {
        // The text goes to in.txt whatever FileName says, and the result comes from out.zo
        // whatever name the keys give. Callers that type another output name must ignore the
        // result and read their own file.
        Write("in.txt", text);
        FakeKeys(keys);
        Convert2ZOVA();
        return Read("out.zo");
    }
};

std::string Rep(char c, size_t n) { return std::string(n, c); }

// The expected breaks fit one rule: a full line is broken only when another byte follows. 77
// characters and CR LF therefore give two line ends, 76 give one. The first line holds 77
// characters and later ones 78, so 200 split into 77, 78 and 45. A tab counts as one character
// however many spaces it writes: 76 letters and a tab fill the line.
TEST_F(Convert, WritesTheTranslatedTextWithItsLineRules)
{
    const std::string crlf = "\r\n";
    // The glyph result is built with an explicit length of 7, since its first byte is 00 and would
    // end a plain C string. The Ctrl-Z literal is split because b and c are hex digits and would
    // be read into the escapes before them.
    struct {
        const char* what;
        int16_t tab;
        std::string in, out;
    } cases[] = {
        {"empty file", 5, "", ""},
        {"line end, none at the end", 5, "abc\r\nde", "abc" + crlf + "de"},
        {"LF alone", 5, "a\nb\n", "a" + crlf + "b" + crlf},
        {"100 characters", 5, Rep('x', 100) + crlf, Rep('x', 77) + crlf + Rep('x', 23) + crlf},
        {"200 characters: 77, 78, 45", 5, Rep('y', 200) + crlf,
         Rep('y', 77) + crlf + Rep('y', 78) + crlf + Rep('y', 45) + crlf},
        {"77 characters and CR LF", 5, Rep('z', 77) + crlf, Rep('z', 77) + crlf + crlf},
        {"77 characters and LF", 5, Rep('z', 77) + "\n", Rep('z', 77) + crlf + crlf},
        {"76 characters and CR LF", 5, Rep('z', 76) + crlf, Rep('z', 76) + crlf},
        {"tab of 5 counts as one", 5, Rep('a', 76) + "\tb", Rep('a', 76) + "     " + crlf + "b"},
        {"tab of 2", 2, "a\tb", "a  b"},
        {"tab of 0 vanishes", 0, "a\tb", "ab"},
        {"form feed: no line end, new count", 5, Rep('f', 70) + "\f" + Rep('g', 70),
         Rep('f', 70) + Rep('g', 70)},
        {"lone CR vanishes and resets", 5, Rep('c', 70) + "\r" + Rep('d', 70),
         Rep('c', 70) + Rep('d', 70)},
        {"glyphs, 00 and 09 included", 5, "\xC5\xBF\xFE\xB4\xFF\x81\x02",
         std::string("\x00\x09\xF4\x07\xD2\x81\xB1", 7)},
        {"Ctrl-Z and Esc are spaces, input goes on", 5,
         "a\x1A"
         "b\x1B"
         "c",
         "a b c"},
    };
    for (auto& c : cases) {
        FakeReset();
        strcpy(FileName, "in.txt");
        // Set after FakeReset and before the run, so that each row is converted with its own tab
        // width.
        TabWidth = c.tab;
        EXPECT_BYTES(c.out, ConvertText(c.in)) << c.what;
        EXPECT_EQ(14, Index) << c.what;
        EXPECT_EQ(std::string::npos, ScreenRow(20).find("can't")) << c.what;
    }
}

TEST_F(Convert, LongFilesCrossTheBlockBuffers)
{
    // One line far longer than a read block: the count goes on across it.
    std::string in = Rep('x', 77 + 78 * 3000), out = Rep('x', 77);
    // The input ends exactly on a full line of 78, and no break is expected after it because no
    // byte follows.
    for (int i = 0; i < 3000; i++)
        out += "\r\n" + Rep('x', 78);
    // Compared with == inside EXPECT_TRUE: on a failure EXPECT_EQ would print both strings, each
    // over 230,000 bytes.
    EXPECT_TRUE(ConvertText(in) == out) << "long line";

    // Wide tabs fill more than a write block.
    TabWidth = 99;
    // 99 is above the 75 that the settings table allows; assigning the global directly bypasses
    // the clamp. Each two-byte input line becomes 99 spaces and CR LF, so 4,000 bytes grow to
    // 202,000. The 99 spaces are not broken, as the tab counts as one.
    in.clear();
    out.clear();
    for (int i = 0; i < 2000; i++) {
        in += "\t\n";
        out += Rep(' ', 99) + "\r\n";
    }
    EXPECT_TRUE(ConvertText(in) == out) << "wide tabs";
}

TEST_F(Convert, PromptsAndTheOutputIsReplacedWhole)
{
    Write("out.zo", "old content that is longer");
    // The old content is longer than the new, so writing over it in place without truncating would
    // leave a visible tail.
    EXPECT_BYTES("new", ConvertText("new"));
    EXPECT_NE(std::string::npos, ScreenRow(24).find(" Enter ZOVA-format file name: out.zo"));
    EXPECT_EQ(CursorHidden, CursorShape);
    EXPECT_EQ((std::set<std::string>{"in.txt", "out.zo"}), Entries());

    // An empty file truncates an existing output.
    EXPECT_BYTES("", ConvertText(""));
}

TEST_F(Convert, EscCreatesNothing)
{
    // The second row is refused first, as IN.TXT equals in.txt apart from case, and Esc then
    // answers the re-entry prompt. In the third the keys run out before Enter, which must give up
    // just as Esc does.
    struct {
        const char* what;
        const char* keys;
    } cases[] = {
        {"at the first prompt", "out\x1b"},
        {"at the re-entry prompt", "IN.TXT\rout\x1b"},
        {"end of input", "out"},
    };
    for (auto& c : cases) {
        FakeReset();
        strcpy(FileName, "in.txt");
        // A value other than 14, so that the check below shows the command setting Index even when
        // it is given up.
        Index = 3;
        EXPECT_BYTES("", ConvertText("text", c.keys)) << c.what;
        // An empty result alone would not tell a missing out.zo from an empty one; the list of
        // names does.
        EXPECT_EQ((std::set<std::string>{"in.txt"}), Entries()) << c.what;
        EXPECT_EQ("text", Read("in.txt")) << c.what;
        EXPECT_EQ(14, Index) << c.what;
        EXPECT_EQ(CursorHidden, CursorShape) << c.what;
    }
}

TEST_F(Convert, SameNameAsksAgainUntilItDiffers)
{
    // Another letter case, then Enter alone (keeps the same text), then a
    // different name.
    ConvertText("abc", "In.Txt\r\rother.zo\r");
    EXPECT_EQ("abc", Read("in.txt"));
    EXPECT_EQ("abc", Read("other.zo"));
    EXPECT_EQ((std::set<std::string>{"in.txt", "other.zo"}), Entries());

    FakeReset();
    strcpy(FileName, "in.txt");
    // The names are compared as text, even where another file has the
    // name in the other case.
    Write("in.txt", "abc");
    // This needs a file system that tells letter case apart; otherwise this write would replace
    // the content of in.txt.
    Write("IN.TXT", "other file");
    FakeKeys("IN.TXT\r");
    Convert2ZOVA();
    EXPECT_EQ(0u, ScreenRow(24).find(std::string(SameName)));
    EXPECT_EQ("other file", Read("IN.TXT"));
    EXPECT_EQ(CursorHidden, CursorShape);
}

// Every name here leads to the text file by another spelling, a symbolic link or a hard link, and
// must bring the re-entry prompt. Taking hard.txt as input as well shows that the file behind the
// name matters, not only the text typed.
TEST_F(Convert, NoNameThatReachesTheTextFileIsWritten)
{
    ASSERT_EQ(0, mkdir("sub", 0755));
    Write("in.txt", "precious\n");
    ASSERT_EQ(0, symlink("in.txt", "soft.txt"));
    // A relative link target is resolved from the directory holding the link, so from sub it needs
    // the "../" to reach the text file.
    ASSERT_EQ(0, symlink("../in.txt", "sub/up.txt"));
    ASSERT_EQ(0, link("in.txt", "hard.txt"));
    const std::string names[] = {
        "./in.txt", ".\\IN.TXT", "sub/../in.txt", dir + "/in.txt",
        "soft.txt", "hard.txt",  "sub/up.txt",    "SOFT.TXT",
    };
    for (auto& name : names) {
        for (const char* input : {"in.txt", "hard.txt"}) {
            FakeReset();
            strcpy(FileName, input);
            // The Esc answers the re-entry prompt, which ends the run with nothing written.
            FakeKeys(name + "\r\x1b");
            Convert2ZOVA();
            EXPECT_EQ(0u, ScreenRow(24).find(SameName)) << name << " for " << input;
            EXPECT_EQ("precious\n", Read("in.txt")) << name;
            EXPECT_EQ((std::set<std::string>{"in.txt", "soft.txt", "hard.txt", "sub"}), Entries())
                << name;
        }
    }
    // After the re-entry prompt a name of another file converts as usual.
    FakeReset();
    strcpy(FileName, "in.txt");
    // Taken before a run with one refusal and one success, so a descriptor kept from the refused
    // name would show at the end.
    int fds = OpenFds();
    FakeKeys("soft.txt\rgood.zo\r");
    Convert2ZOVA();
    EXPECT_EQ("precious\r\n", Read("good.zo"));
    EXPECT_EQ("precious\n", Read("in.txt"));
    EXPECT_EQ(fds, OpenFds());
    unlink("good.zo");

    // The text file named by an absolute path, the output by a relative one.
    FakeReset();
    strcpy(FileName, (dir + "/in.txt").c_str());
    FakeKeys("in.txt\r\x1b");
    Convert2ZOVA();
    EXPECT_EQ(0u, ScreenRow(24).find(SameName));
    EXPECT_EQ("precious\n", Read("in.txt"));
}

// The output must go through a link to the file it names, whether that file exists or is still to
// be created. Replacing the link itself would leave the target stale.
TEST_F(Convert, LinksAsOutputReplaceTheFileTheyNameAndKeepItsMode)
{
    ASSERT_EQ(0, mkdir("sub", 0755));
    Write("sub/target.zo", "old");
    ASSERT_EQ(0, chmod("sub/target.zo", 0640));
    ASSERT_EQ(0, symlink("sub/target.zo", "link.zo"));
    ASSERT_EQ(0, symlink("sub/new.zo", "dangling.zo"));
    Write("in.txt", "abc");
    for (const char* name : {"link.zo", "dangling.zo"}) {
        FakeReset();
        strcpy(FileName, "in.txt");
        FakeKeys(std::string(name) + "\r");
        Convert2ZOVA();
        struct stat st;
        // lstat, because stat would follow the link and could not show whether it had been
        // replaced by a plain file.
        ASSERT_EQ(0, lstat(name, &st));
        EXPECT_TRUE(S_ISLNK(st.st_mode)) << name;
    }
    EXPECT_EQ("abc", Read("sub/target.zo"));
    EXPECT_EQ("abc", Read("sub/new.zo"));
    struct stat st;
    ASSERT_EQ(0, stat("sub/target.zo", &st));
    EXPECT_EQ(0640u, st.st_mode & 0777);
    // Entries lists the current directory only, so the test steps into sub to see that no
    // temporary file stayed beside the targets.
    ASSERT_EQ(0, chdir("sub"));
    EXPECT_EQ((std::set<std::string>{"new.zo", "target.zo"}), Entries());
    ASSERT_EQ(0, chdir(dir.c_str()));
}

TEST_F(Convert, TextFileThatCannotBeOpenedCreatesNoOutput)
{
    ASSERT_EQ(0, mkdir("adir", 0755));
    // in.txt does not exist in this test, and adir is a directory. Both must be reported as
    // unopenable on row 4, not as an output failure on row 20.
    for (const char* input : {"in.txt", "adir"}) {
        FakeReset();
        strcpy(FileName, input);
        FakeKeys("out.zo\r");
        int fds = OpenFds();
        Convert2ZOVA();
        EXPECT_FALSE(Exists("out.zo")) << input;
        EXPECT_EQ(fds, OpenFds()) << input;
        EXPECT_NE(std::string::npos, ScreenRow(4).find(" (can't open)")) << input;
        EXPECT_EQ(std::string::npos, ScreenRow(20).find("can't")) << input;
    }
}

TEST_F(Convert, OutputThatCannotBeOpenedOrWrittenIsReportedOnRow20)
{
    ASSERT_EQ(0, mkdir("adir", 0755));
    // Every write to /dev/full fails with "no space left", which gives a write failure after a
    // successful open, both by its own name and through a link.
    ASSERT_EQ(0, symlink("/dev/full", "full.zo"));
    Write("out.zo", "old output");
    struct {
        const char* name;
        const char* message;
    } cases[] = {
        {"adir", OutputOpenFailure},     {"nodir/out.zo", OutputOpenFailure},
        {"in.txt/x", OutputOpenFailure}, {"/dev/full", OutputWriteFailure},
        {"full.zo", OutputWriteFailure},
    };
    for (auto& c : cases) {
        FakeReset();
        strcpy(FileName, "in.txt");
        Write("in.txt", "some text\r\n");
        int fds = OpenFds();
        // Through the command loop: its repaint after the command leaves
        // row 20 alone.
        FakeKeys("c" + std::string(c.name) + "\rq");
        // The c runs the command, the name and Enter answer its prompt, and q leaves the loop.
        ServiceCommands();
        EXPECT_EQ(14, Index);
        EXPECT_EQ(HiLiteAttr, ScreenAttr(15, 21)) << c.name;
        EXPECT_EQ(0u,
                  ScreenRow(21).find(std::string(14, ' ') + "C)  Convert file to ZOVA 1.x format"));
        std::string row = ScreenRow(20);
        EXPECT_EQ(std::string(14, ' ') + c.message, row.substr(0, 14 + strlen(c.message)))
            << c.name;
        EXPECT_EQ(HiLiteAttr, ScreenAttr(15, 20)) << c.name;
        EXPECT_EQ(1, FakeBeeps) << c.name;
        EXPECT_EQ(fds, OpenFds()) << c.name;
        // The text file was opened before the output failed, so it has to be closed and its
        // pointer cleared on this path too.
        EXPECT_EQ(nullptr, TextFile) << c.name;
        EXPECT_EQ((std::set<std::string>{"adir", "full.zo", "in.txt", "out.zo"}), Entries())
            << c.name;
        EXPECT_EQ("old output", Read("out.zo"));
        struct stat st;
        // Neither the link nor the device behind it may be replaced by a regular file, as a rename
        // onto the name would do.
        ASSERT_EQ(0, lstat("full.zo", &st));
        EXPECT_TRUE(S_ISLNK(st.st_mode));
        ASSERT_EQ(0, stat("/dev/full", &st));
        EXPECT_TRUE(S_ISCHR(st.st_mode));
    }
}

// A device or pipe cannot be replaced by renaming a finished file over it, so the bytes must go
// straight into it.
TEST_F(Convert, DevicesAreWrittenDirectly)
{
    int fds = OpenFds();
    ConvertText("abc", "/dev/null\r");
    struct stat st;
    ASSERT_EQ(0, stat("/dev/null", &st));
    EXPECT_TRUE(S_ISCHR(st.st_mode));
    EXPECT_EQ(std::string::npos, ScreenRow(20).find("can't"));
    EXPECT_EQ((std::set<std::string>{"in.txt"}), Entries());
    EXPECT_EQ(fds, OpenFds());

    // A pipe gets the bytes as they are converted.
    ASSERT_EQ(0, mkfifo("pipe", 0600));
    // Opening a pipe for writing waits for a reader, so cat is started first in the background.
    // The timeout ends it should the conversion never open the pipe.
    FILE* reader = popen("timeout 10 cat pipe > piped", "r");
    ConvertText("x\ty\n", "pipe\r");
    // pclose waits for the shell command to end, so piped is complete before it is read.
    pclose(reader);
    EXPECT_BYTES("x     y\r\n", Read("piped"));
}

TEST_F(Convert, ReadErrorLeavesTheOldOutput)
{
    // Reading this file fails at once with an I/O error.
    strcpy(FileName, "/proc/self/mem");
    Write("out.zo", "old output");
    FakeKeys("out.zo\r");
    int fds = OpenFds();
    Convert2ZOVA();
    EXPECT_EQ("old output", Read("out.zo"));
    // in.txt is missing from the list because this test never writes one; a leftover temporary
    // file would appear beside out.zo.
    EXPECT_EQ((std::set<std::string>{"out.zo"}), Entries());
    EXPECT_EQ(fds, OpenFds());
    EXPECT_NE(std::string::npos, ScreenRow(20).find("(can't read text file!)"));
}

// A conversion that goes on (here a FIFO whose second line comes late, as
// from an endless or huge text) is stopped by a key as a print job is: Esc
// then gives it up, the old output left as it was and no temporary file
// behind; any other key goes on to the end. One that ends at once leaves
// the keys typed ahead for the menu.
TEST_F(Convert, AKeyStopsALongConversion)
{
    // The keys after Enter are queued ahead: the first stops the conversion, the next answers the
    // question. In the last row two of the three Escs are used up, the text is still converted to
    // its end, and one Esc stays unread.
    struct {
        const char* what;
        std::string keys;
        const char* output;
        const char* row24;
        std::string left;
    } cases[] = {
        {"Esc gives it up", "out.zo\rx\x1b", "old output",
         "Conversion is STOPPED.  Press ESC to abort or any other key to continue...", ""},
        {"another key goes on", "out.zo\rx ", "first\r\nsecond\r\n",
         " Converting.... (press any key to stop)", ""},
        {"a double Esc goes on", "out.zo\r\x1b\x1b\x1b", "first\r\nsecond\r\n",
         " Converting.... (press any key to stop)", "\x1b"},
    };
    // When Esc gives up the conversion, the reading end of the FIFO closes while the writer still
    // has a line to send. The default SIGPIPE would kill the whole test process; ignored, the
    // write merely fails.
    void (*oldPipe)(int) = signal(SIGPIPE, SIG_IGN);
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakeReset();
        // Removes the FIFO of the previous case, since mkfifo fails on a name that exists.
        unlink("in.txt");
        ASSERT_EQ(0, mkfifo("in.txt", 0600));
        strcpy(FileName, "in.txt");
        Write("out.zo", "old output");
        // Opening a FIFO for writing blocks until the converter opens it for reading, hence a
        // thread of its own. The flush delivers the first line at once, and the 400 ms pause
        // leaves the converter waiting for text while a key is pending.
        std::thread writer([] {
            std::ofstream f("in.txt", std::ios::binary);
            f << "first\n" << std::flush;
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
            f << "second\n";
        });
        FakeKeys(c.keys);
        Convert2ZOVA();
        // Joined before the checks, so no writer is still using in.txt when the next case replaces
        // it.
        writer.join();
        EXPECT_EQ(c.output, Read("out.zo"));
        EXPECT_EQ((std::set<std::string>{"in.txt", "out.zo"}), Entries());
        EXPECT_EQ(c.row24, ScreenRow(24).substr(0, strlen(c.row24)));
        EXPECT_EQ(c.left, FakeKeysLeft());
    }
    signal(SIGPIPE, oldPipe);

    FakeReset();
    // The FIFO has to go first: ConvertText writes in.txt before it converts, and opening a FIFO
    // with no reader would block for good.
    unlink("in.txt");
    strcpy(FileName, "in.txt");
    EXPECT_BYTES("quick\r\n", ConvertText("quick\n", "out.zo\rq"));
    EXPECT_EQ("q", FakeKeysLeft());
}

}  // namespace
