// The printer sink under a running job: bytes handed over in large blocks at
// the key polls between passes, every byte in call order whatever the
// printer does, and a printer that cannot be reached noticed at once.
#include "platform/platform.h"
#include "platform/printer_sink.h"
#include "support/bytes.h"
#include "support/fake_backend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

class Blocks : public ::testing::Test {
protected:
    void SetUp() override { FakeReset(); }
};

// One pass as the renderer sends it: indent and header by the stream, the
// column bytes one at a time, feed and CR as a block and a byte.
void Pass(std::string& sent, int columns, int seed)
{
    const unsigned char head[] = {' ', ' ', 0x1B, 'Z', (unsigned char)(columns % 256),
                                  (unsigned char)(columns / 256)};
    PrinterStream(head, sizeof head);
    sent.append((const char*)head, sizeof head);
    for (int c = 0; c < columns; c++) {
        unsigned char b = (unsigned char)(c * 31 + seed);
        PrinterByte(b);
        sent += (char)b;
    }
    const unsigned char feed[] = {0x1B, 0x4A, 0x01};
    PrinterBlock(feed, sizeof feed);
    PrinterByte(0x0D);
    sent.append((const char*)feed, sizeof feed);
    sent += '\r';
}

TEST_F(Blocks, AJobOfManyPassesArrivesWholeAndInOrder)
{
    // Printers that take everything, that are busy now and then, and that
    // are busy for a long stretch while the sink overflows its buffer.
    const struct { const char* name; int busy_every; int busy_writes; } cases[] = {
        {"ready printer", 0, 0},
        {"busy now and then", 7, 3},
        {"long stall", 400, 50},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        FakeReset();
        PrinterStartJob();
        std::string sent;
        for (int pass = 0; pass < 1200; pass++) {
            if (tc.busy_every && pass % tc.busy_every == 0)
                FakePrinterBusyWrites = tc.busy_writes;
            EXPECT_EQ(0, kbhit());  // the poll between passes
            Pass(sent, 1440, pass);
        }
        PrinterEndJob();
        EXPECT_EQ(0, PrinterFailed());
        ASSERT_EQ(sent.size(), FakePrinter.size());
        EXPECT_TRUE(FakePrinter == sent) << "lost or reordered bytes";
    }
}

TEST_F(Blocks, ThePrinterIsFedWhileTheJobRuns)
{
    // A real printer must not sit idle until the end of the job: once a
    // block has gathered, the next poll hands it over, long before the
    // sink itself is full.
    PrinterStartJob();
    std::string sent;
    for (int pass = 0; pass < 120 && FakePrinter.size() < 65536; pass++) {
        kbhit();
        Pass(sent, 1440, pass);
    }
    EXPECT_GE(FakePrinter.size(), 65536u);
    EXPECT_EQ(sent.substr(0, FakePrinter.size()), FakePrinter);
    PrinterEndJob();
    EXPECT_TRUE(FakePrinter == sent);
}

TEST_F(Blocks, TheWindowBoundsWhatGathersBetweenPasses)
{
    // However slow the printer, no more than the window waits in the sink
    // after a poll (it is waited for, the keyboard watched); every byte
    // still arrives in order.
    for (size_t window : {InitialPrinterWindowBytes, (size_t)16384}) {
        SCOPED_TRACE(window);
        FakeReset();
        PrinterWindowBytes = window;
        PrinterStartJob();
        std::string sent;
        size_t most = 0;
        for (int pass = 0; pass < 600; pass++) {
            FakePrinterBusyWrites = 2;
            kbhit();
            most = std::max(most, PrinterPending());
            Pass(sent, 1440, pass);
        }
        EXPECT_LE(most, window);
        EXPECT_GT(most, window / 4);  // it does gather, not write every pass
        PrinterEndJob();
        EXPECT_TRUE(FakePrinter == sent);
    }
}

TEST_F(Blocks, APrinterThatCannotBeReachedFailsAtTheFirstPoll)
{
    PrinterStartJob();
    FakePrinterBroken = true;
    std::string sent;
    Pass(sent, 20, 0);
    kbhit();
    EXPECT_EQ(1, PrinterFailed());
    EXPECT_STREQ("The test printer is broken.", PrinterErrorText());
}

}  // namespace
