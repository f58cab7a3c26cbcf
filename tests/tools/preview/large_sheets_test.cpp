// koprax-preview at its highest resolution on every paper size: the sheets
// are drawn at their full size, a line across the break reaches the second
// sheet, and the program's peak resident size stays under 200 MB.
#include "tests/tools/preview/support.h"

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

extern char** environ;

namespace {

// Under AddressSanitizer the resident size says nothing about the program
// (shadow memory, freed blocks held back) and every sheet is slow: the
// largest sheet alone is drawn, and the size is not checked.
#if defined(__SANITIZE_ADDRESS__)
const bool Sanitized = true;
#else
const bool Sanitized = false;
#endif

const std::string Tool = std::string(KOPRAX_BINARY_DIR) + "/koprax-preview";

// Width and height from a PNG's header.
bool PngSize(const std::string& path, unsigned* w, unsigned* h)
{
    std::ifstream f(path, std::ios::binary);
    unsigned char head[24];
    if (!f.read((char*)head, sizeof head))
        return false;
    *w = (unsigned)head[16] << 24 | head[17] << 16 | head[18] << 8 | head[19];
    *h = (unsigned)head[20] << 24 | head[21] << 16 | head[22] << 8 | head[23];
    return true;
}

// Runs the tool; its exit status and its peak resident size in kB.
int RunPreview(std::vector<std::string> args, long* maxrss_kb)
{
    std::vector<char*> argv;
    args.insert(args.begin(), Tool);
    for (auto& a : args)
        argv.push_back(&a[0]);
    argv.push_back(nullptr);
    pid_t pid;
    if (posix_spawn(&pid, Tool.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    rusage ru{};
    if (wait4(pid, &status, 0, &ru) != pid)
        return -1;
    *maxrss_kb = ru.ru_maxrss;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(PreviewLargeSheets, EveryPaperAt1200DpiWithinMemory)
{
    struct {
        const char* paper;
        int lengthVMI;
        unsigned width, height;
    } papers[] = {
        {"letter", 2376, 10200, 13200}, {"a4", 2525, 9921, 14028},    {"legal", 3024, 10200, 16800},
        {"exec", 2268, 8700, 12600},    {"3024", 3024, 10200, 16800},
    };
    char dir[] = "/tmp/koprax-preview-large-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(dir));
    for (auto& p : papers) {
        SCOPED_TRACE(p.paper);
        if (Sanitized && std::string(p.paper) != "legal")
            continue;
        // Paper fed to 1/216 inch above the break, then a row of all pins
        // across it: ink on both sheets, so both are held and drawn.
        std::string stream;
        int feed = p.lengthVMI - 1;
        for (; feed >= 255; feed -= 255)
            stream += Bytes("1B 4A FF");
        stream += std::string("\x1bJ", 2) + (char)feed;
        stream += Bytes("1B 5A 60 00") + std::string(96, '\xff');
        std::string in = std::string(dir) + "/job.prn", out = std::string(dir) + "/page";
        std::ofstream(in, std::ios::binary) << stream;
        long rss = 0;
        EXPECT_EQ(0, RunPreview({"--paper", p.paper, "--dpi", "1200", in, out}, &rss));
        if (!Sanitized) {
            EXPECT_LT(rss, 200L * 1024) << "peak resident size in kB";
        }
        unsigned w = 0, h = 0;
        for (int sheet : {1, 2}) {
            std::string png = out + "-" + std::to_string(sheet) + ".png";
            ASSERT_TRUE(PngSize(png, &w, &h)) << png;
            EXPECT_EQ(p.width, w);
            EXPECT_EQ(p.height, h);
            unlink(png.c_str());
        }
        unlink(in.c_str());
    }
    rmdir(dir);
}

}  // namespace
