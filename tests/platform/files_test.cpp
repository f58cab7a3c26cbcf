// DOS-style paths on Linux, and replacing a file without ever leaving it
// half written.
#include "platform/files.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace {

class Files : public ScratchDirTest {
  protected:
    static void Write(const std::string& path, const std::string& s) { WriteFile(path, s); }
    static std::string Read(const std::string& path) { return ReadFile(path); }
};

TEST_F(Files, DosPathsFindFilesInAnyLetterCase)
{
    ASSERT_EQ(0, mkdir("Fonts", 0755));
    Write("Fonts/zo-couri.prf", "x");
    struct {
        const char* dos;
        const char* linux_path;
    } cases[] = {
        {".\\Fonts\\ZO-Couri.prf", "./Fonts/zo-couri.prf"},
        {"FONTS\\ZO-COURI.PRF", "Fonts/zo-couri.prf"},
        {"fonts/zo-couri.prf", "Fonts/zo-couri.prf"},
        {"missing\\ZO-Couri.prf", "missing/ZO-Couri.prf"},
    };
    for (auto& c : cases) {
        char out[256];
        ASSERT_EQ(1, MapDosPath(c.dos, out, sizeof out));
        EXPECT_STREQ(c.linux_path, out) << c.dos;
    }
    char tiny[5];
    EXPECT_EQ(0, MapDosPath("Fonts\\x.prf", tiny, sizeof tiny));
    FILE* f = DosOpen(".\\FONTS\\Zo-Couri.PRF", "rb");
    ASSERT_NE(nullptr, f);
    fclose(f);
}

TEST_F(Files, ALeadingTildeIsTheHomeDirectory)
{
    ASSERT_EQ(0, mkdir("Fonts", 0755));
    Write("Fonts/zo-couri.prf", "x");
    const char* old = getenv("HOME");
    std::string saved = old ? old : "";
    setenv("HOME", dir.c_str(), 1);
    struct {
        const char* dos;
        std::string linux_path;
    } cases[] = {
        {"~/FONTS\\ZO-COURI.PRF", dir + "/Fonts/zo-couri.prf"},
        {"~\\Fonts", dir + "/Fonts"},
        {"~", dir},
        {"~other/x", "~other/x"},  // another user's home is not looked up
        {"a/~/x", "a/~/x"},        // only at the start
    };
    for (auto& c : cases) {
        char out[4096];
        ASSERT_EQ(1, MapDosPath(c.dos, out, sizeof out));
        EXPECT_EQ(c.linux_path, out) << c.dos;
    }
    // The home directory counts against the room for the path.
    char small[64];
    EXPECT_EQ(dir.size() + 3 <= sizeof small ? 1 : 0, MapDosPath("~/x", small, sizeof small));
    unsetenv("HOME");
    char out[256];
    ASSERT_EQ(1, MapDosPath("~/x", out, sizeof out));
    EXPECT_STREQ("~/x", out) << "no HOME: the name as it stands";
    if (old)
        setenv("HOME", saved.c_str(), 1);
}

TEST_F(Files, DirectoriesAreNotFiles)
{
    ASSERT_EQ(0, mkdir("adir", 0755));
    EXPECT_EQ(nullptr, DosOpen("adir", "rb"));
}

TEST_F(Files, WholeFileReadsTellMissingFromUnreadable)
{
    // A FIFO with no writer and a terminal would wait for ever: neither
    // is read, and the answer comes at once.
    ASSERT_EQ(0, mkdir("adir", 0755));
    ASSERT_EQ(0, mkfifo("fifo", 0600));
    Write("file", "content");
    struct {
        const char* path;
        int result;
        const char* content;
    } cases[] = {
        {"file", FileRead, "content"},
        {"nothing", FileMissing, ""},
        {"adir", FileNotRegular, ""},
        {"fifo", FileNotRegular, ""},
        {"/dev/tty", FileNotRegular, ""},
        // Reading fails at once with an I/O error.
        {"/proc/self/mem", FileUnreadable, ""},
    };
    for (auto& c : cases) {
        char buf[10];
        size_t len = 99;
        int r = ReadWholeFile(c.path, buf, sizeof buf, &len);
        EXPECT_EQ(c.result, r) << c.path;
        EXPECT_EQ(c.content, std::string(buf, len)) << c.path;
    }
}

TEST_F(Files, ReplacingWritesTheWholeNewContent)
{
    Write("KOPRAX.PAR", "old content that is longer");
    ASSERT_EQ(1, WriteFileReplacing("KOPRAX.PAR", "new", 3));
    EXPECT_EQ("new", Read("KOPRAX.PAR"));
    ASSERT_EQ(1, WriteFileReplacing("fresh", "abc", 3));
    EXPECT_EQ("abc", Read("fresh"));
    struct stat st;
    ASSERT_EQ(0, stat("fresh", &st));
    EXPECT_NE(0u, st.st_mode & S_IRUSR);
    EXPECT_NE(0u, st.st_mode & S_IWUSR);

    // A replaced file keeps its permission bits, whatever the umask gives.
    for (mode_t mode : {0600, 0640, 0664}) {
        ASSERT_EQ(0, chmod("KOPRAX.PAR", mode));
        ASSERT_EQ(1, WriteFileReplacing("KOPRAX.PAR", "newer", 5));
        ASSERT_EQ(0, stat("KOPRAX.PAR", &st));
        EXPECT_EQ(mode, st.st_mode & 07777);
    }
}

TEST_F(Files, AFailedReplaceLeavesTheOldFileAndNoLitter)
{
    // A directory where the file should be: the rename cannot happen.
    ASSERT_EQ(0, mkdir("KOPRAX.PAR", 0755));
    EXPECT_EQ(0, WriteFileReplacing("KOPRAX.PAR", "new", 3));
    // A directory that does not exist: nothing can be created.
    EXPECT_EQ(0, WriteFileReplacing("nodir/KOPRAX.PAR", "new", 3));
    FILE* p = popen("ls -A", "r");
    char buf[256] = {0};
    size_t n = fread(buf, 1, sizeof buf - 1, p);
    pclose(p);
    EXPECT_EQ("KOPRAX.PAR\n", std::string(buf, n));
}

// The program's own file and a file the user named differ where a link or
// a pipe stands in the place (and a read-only file the user named is
// refused, which a run as root cannot show); each case starts from
// "target" (0644, "old") and the name "name".
TEST_F(Files, TheOwnFileAndAUserFileAreReplacedEachTheirWay)
{
    struct {
        const char* what;
        ReplaceHow how;
        void (*setup)();
        int started;
        const char* name;    // after a commit: "name" as read
        const char* target;  // and "target"
        bool nameIsLink;
    } cases[] = {
        {"own file: a link is replaced by a file", ReplaceOwnFile,
         [] { (void)!symlink("target", "name"); }, 1, "new", "old", false},
        {"user file: a link gets its file replaced", ReplaceUserFile,
         [] { (void)!symlink("target", "name"); }, 1, "new", "new", true},
        {"own file: a read-only file is replaced, read-only", ReplaceOwnFile,
         [] {
             WriteFile("name", "old");
             chmod("name", 0444);
         },
         1, "new", "old", false},
        {"own file: a pipe is refused at once", ReplaceOwnFile, [] { (void)!mkfifo("name", 0644); },
         0, nullptr, "old", false},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.what);
        (void)!system("rm -rf name target name.*");
        Write("target", "old");
        chmod("target", 0644);
        t.setup();
        Replacement r;
        ASSERT_EQ(t.started, StartReplacing(r, "name", t.how));
        if (t.started) {
            ASSERT_EQ(1, WriteReplacement(r, "new", 3));
            ASSERT_EQ(1, CommitReplacement(r));
        }
        if (t.name) {
            EXPECT_EQ(t.name, Read("name"));
        }
        EXPECT_EQ(t.target, Read("target"));
        struct stat st;
        ASSERT_EQ(0, lstat("name", &st));
        EXPECT_EQ(t.nameIsLink, S_ISLNK(st.st_mode));
        FILE* p = popen("ls -A | grep -c '^name\\.'", "r");
        char buf[16] = {0};
        (void)!fread(buf, 1, sizeof buf - 1, p);
        pclose(p);
        EXPECT_EQ("0\n", std::string(buf)) << "no temporary left";
    }
}

}  // namespace
