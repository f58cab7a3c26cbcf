// A whole page that KOPRAX printed: the bundled sample, drawn from the
// printer file KOPRAX wrote, lies inside the margins it was printed with.
#include "tests/tools/preview/support.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

struct InkBox {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
};

InkBox BoxOf(const CapturedSheet& s)
{
    InkBox b;
    for (int y = 0; y < s.height; y++) {
        for (int x = 0; x < s.width; x++) {
            if (s.At(x, y) >= 128) {
                b.left = std::min(b.left, x);
                b.right = std::max(b.right, x);
                b.top = std::min(b.top, y);
                b.bottom = std::max(b.bottom, y);
            }
        }
    }
    return b;
}

// Prints the sample with KOPRAX into a file, with this settings line, and
// gives back the printer bytes.
std::string PrintSample(const std::string& params)
{
    char dir[] = "/tmp/koprax-preview-sample-XXXXXX";
    if (!mkdtemp(dir))
        return "";
    std::string d = dir;
    std::ofstream(d + "/KOPRAX.PAR") << params;
    std::string cmd = "cd " + d +
                      " && printf ' ' | KOPRAX_PRN=job.prn " KOPRAX_BINARY_DIR
                      "/koprax " KOPRAX_SOURCE_DIR "/samples/sample.txt > /dev/null 2>&1";
    int rc = system(cmd.c_str());
    std::ifstream in(d + "/job.prn", std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    cmd = "rm -rf " + d;
    if (system(cmd.c_str()) != 0 || rc != 0)
        return "";
    return bytes.str();
}

TEST(PreviewSamplePage, LiesInsideTheMarginsItWasPrintedWith)
{
    // Letter at the defaults (1 inch offset and margins, elite) and A4 with
    // a 2 inch offset, a 1.5 inch top margin and pica, whose longest lines
    // run off the right edge of the sheet.
    struct {
        const char* params;
        int length;
        double width;
        int left, top;  // pixels at 144 dpi
        bool offTheEdge;
    } cases[] = {
        {"0 1 10 0 1 9999 1 216 216 0 32 0 5 0 1 none . ", 2376, 8.5, 144, 144, false},
        {"0 0 20 0 1 9999 1 324 216 0 32 1 5 0 1 none . ", 2525, 210 / 25.4, 288, 216, true},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.params);
        std::string job = PrintSample(c.params);
        ASSERT_FALSE(job.empty()) << "KOPRAX printed nothing";
        PreviewOptions o;
        o.paperLengthVMI = c.length;
        o.paperWidthInches = c.width;
        Render r = RenderStream(job, o);
        ASSERT_EQ(1u, r.sheets.size());
        EXPECT_EQ(0u, r.dropped);
        EXPECT_EQ(0u, r.skipped);
        EXPECT_EQ(0u, r.textBoxes);
        EXPECT_FALSE(r.truncated);
        InkBox b = BoxOf(r.sheets[0]);
        // The first glyphs start within a few columns of the offset; the
        // first line's accents reach up into its 47 rows.
        EXPECT_GE(b.left, c.left);
        EXPECT_LE(b.left, c.left + 6);
        EXPECT_GE(b.top, c.top);
        EXPECT_LE(b.top, c.top + 20);
        // 39 lines of 1/6 inch: the text ends after about 6.5 inches, far
        // above the bottom margin.
        EXPECT_NEAR(c.top + 39 * 24, b.bottom, 24);
        if (c.offTheEdge) {
            EXPECT_EQ(r.sheets[0].width - 1, b.right);
        } else {
            EXPECT_LT(b.right, r.sheets[0].width - 72);
            EXPECT_GT(b.right, b.left + 72 * 5);
        }
    }
}

}  // namespace
