// The two run modes and the exit sequence, run through RunKoprax with the
// fake backend in a scratch directory.
#include "app/app.h"
#include "settings/settings.h"
#include "support/fake_backend.h"
#include "support/scratch_dir.h"
#include "support/stderr_catch.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

class RunModes : public ScratchDirTest {
  protected:
    static std::string Par()
    {
        std::ifstream f("KOPRAX.PAR", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), {});
    }
    static void SetPar(const std::string& s) { std::ofstream("KOPRAX.PAR", std::ios::binary) << s; }
    int Run(std::vector<std::string> words)
    {
        std::vector<char*> argv;
        for (auto& w : words)
            argv.push_back(&w[0]);
        argv.push_back(nullptr);
        return RunKoprax((int)words.size(), argv.data());
    }
};

TEST_F(RunModes, MenuModeSavesTheDefaultsAndClearsInTheStartColours)
{
    FakeKeys("q");
    EXPECT_EQ(0, Run({"koprax"}));
    EXPECT_EQ("0 1 10 0 1 9999 1 216 216 0 32 0 5 0 1 none . ", Par());
    EXPECT_EQ(CursorNormal, CursorShape);
    EXPECT_EQ(7, ScreenAttr(40, 12));  // cleared in the attribute found at start
    EXPECT_EQ(std::string(80, ' '), ScreenRow(4));
}

// A terminal that cannot show the menu ends the run at once: exit status
// 1, no key read, KOPRAX.PAR neither read nor written.
TEST_F(RunModes, MenuRefusedByTheTerminalTouchesNothing)
{
    SetPar("0 1 10 0 3 7 2 216 216 0 32 0 5 0 1 keep.txt . ");
    FakeMenuTrouble = "TERM=dumb cannot place the cursor";
    FakeKeys("8yq");
    EXPECT_EQ(1, Run({"koprax"}));
    EXPECT_EQ("8yq", FakeKeysLeft());
    EXPECT_EQ("0 1 10 0 3 7 2 216 216 0 32 0 5 0 1 keep.txt . ", Par());
}

TEST_F(RunModes, AutoPrintNameResetsThePageRangeOnlyWhenItChanges)
{
    struct {
        const char* stored;
        const char* given;
        const char* saved;
    } cases[] = {
        {"report.txt", "REPORT.TXT", "0 1 10 0 3 7 2 216 216 0 32 0 5 0 1 REPORT.TXT . "},
        {"report.txt", "other.txt", "0 1 10 0 1 9999 1 216 216 0 32 0 5 0 1 other.txt . "},
        {nullptr, "a.txt", "0 1 10 0 1 9999 1 216 216 0 32 0 5 0 1 a.txt . "},
    };
    for (auto& c : cases) {
        FakeReset();
        unlink("KOPRAX.PAR");
        if (c.stored)
            SetPar(std::string("0 1 10 0 3 7 2 216 216 0 32 0 5 0 1 ") + c.stored + " . ");
        FakeKeys("\x1b");  // Esc at the start prompt
        Run({"koprax", c.given, "ignored"});
        EXPECT_EQ(c.saved, Par()) << c.given;
        EXPECT_EQ(1, AutoPrint);
    }
}

// The banner on the line console, every line of it within 79 columns so
// that none wraps on a terminal of 80.
TEST_F(RunModes, AutoPrintBannerStaysOnTheLineConsole)
{
    FakeKeys("\x1b");
    Run({"koprax", "a.txt"});
    EXPECT_EQ(0u, FakeLines.find("\n    KOPRAX: Vietnamese text on dot-matrix printers"));
    size_t end = FakeLines.find("\n                 For menu, type KOPRAX with no file name.\n\n");
    ASSERT_NE(std::string::npos, end);
    std::string banner = FakeLines.substr(0, end + 60);
    for (size_t at = 0, next; at < banner.size(); at = next + 1) {
        next = banner.find('\n', at);
        if (next == std::string::npos)
            next = banner.size();
        EXPECT_LT(next - at, 80u) << banner.substr(at, next - at);
    }
}

TEST_F(RunModes, ANameTooLongIsRefusedNotCut)
{
    SetPar("0 1 10 0 3 7 2 216 216 0 32 0 5 0 1 keep.txt . ");
    std::string name(80, 'n');
    StderrCatch errors;
    errors.Start();
    EXPECT_EQ(1, Run({"koprax", name}));
    EXPECT_NE(std::string::npos,
              errors.Text().find("koprax: The file name is longer than 79 characters;"));
    EXPECT_EQ("0 1 10 0 3 7 2 216 216 0 32 0 5 0 1 keep.txt . ", Par());
    // 79 characters still fit.
    FakeReset();
    FakeKeys("\x1b");
    Run({"koprax", std::string(79, 'm')});
    EXPECT_NE(std::string::npos, Par().find(std::string(79, 'm')));
}

// The descriptors this process has open, by number and what they name.
std::set<std::string> OpenDescriptors()
{
    std::set<std::string> fds;
    DIR* d = opendir("/proc/self/fd");
    if (!d)
        return fds;
    int own = dirfd(d);
    while (dirent* e = readdir(d)) {
        if (e->d_name[0] == '.' || atoi(e->d_name) == own)
            continue;
        char target[4096] = "";
        std::string link = std::string("/proc/self/fd/") + e->d_name;
        ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
        fds.insert(std::string(e->d_name) + " " + (n > 0 ? std::string(target, (size_t)n) : ""));
    }
    closedir(d);
    return fds;
}

TEST_F(RunModes, NoDescriptorIsLeftOpenByFontsPrintingOrConverting)
{
    WriteFile("ZO-Couri.prf", std::string(24576, '\x55'));
    WriteFile("in.txt", "two lines\nof text\n");
    std::set<std::string> before = OpenDescriptors();
    ASSERT_FALSE(before.empty());
    // A whole job (a key starts it), a job whose text file is missing, and
    // in the menu a conversion, one of a missing file and one whose output
    // cannot be created. Keys typed during a job would stop it, so each job
    // is a run of its own.
    FakeKeys(" ");
    EXPECT_EQ(0, Run({"koprax", "in.txt"}));
    EXPECT_NE(std::string::npos, FakePrinter.find("\x1bZ")) << "the job printed";
    FakeReset();
    FakeKeys(" ");
    EXPECT_EQ(1, Run({"koprax", "missing.txt"}));
    FakeReset();
    FakeKeys(std::string("nin.txt\r") + "cout.zo\r" + "cno/such/dir.zo\r" + "nmissing.txt\r" +
             "cother.zo\r" + "q");
    EXPECT_EQ(0, Run({"koprax"}));
    EXPECT_EQ("two lines\r\nof text\r\n", ReadFile("out.zo")) << "the file was converted";
    EXPECT_EQ(before, OpenDescriptors());
}

}  // namespace
