// The printer sink under a running job: bytes handed over in large blocks at
// the key polls between passes, every byte in call order whatever the
// printer does, and a printer that cannot be reached noticed at once.
#include "platform/backend.h"
#include "platform/platform.h"
#include "platform/printer_sink.h"
#include "support/bytes.h"
#include "support/fake_backend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>

namespace {

// Where the commands sent so far end (offsets in the stream).
std::set<size_t> Ends;

class Blocks : public ::testing::Test {
  protected:
    void SetUp() override
    {
        FakeReset();
        Ends = {0};
    }
    void TearDown() override { TerminateRequested = 0; }
};

// One pass as the renderer sends it: indent and header by the stream, the
// column bytes one at a time, feed and CR as a block and a byte, the end
// of each command marked.
void Pass(std::string& sent, int columns, int seed)
{
    auto end = [&] {
        PrinterCommandEnd();
        Ends.insert(sent.size());
    };
    const unsigned char spaces[] = {' ', ' '};
    PrinterStream(spaces, sizeof spaces);
    sent.append((const char*)spaces, sizeof spaces);
    end();
    const unsigned char head[] = {0x1B, 'Z', (unsigned char)(columns % 256),
                                  (unsigned char)(columns / 256)};
    PrinterStream(head, sizeof head);
    sent.append((const char*)head, sizeof head);
    for (int c = 0; c < columns; c++) {
        unsigned char b = (unsigned char)(c * 31 + seed);
        PrinterByte(b);
        sent += (char)b;
    }
    end();
    const unsigned char feed[] = {0x1B, 0x4A, 0x01};
    PrinterBlock(feed, sizeof feed);
    sent.append((const char*)feed, sizeof feed);
    end();
    PrinterByte(0x0D);
    sent += '\r';
    end();
}

TEST_F(Blocks, AJobOfManyPassesArrivesWholeAndInOrder)
{
    // Printers that take everything, that are busy now and then, and that
    // are busy for a long stretch while the sink overflows its buffer.
    const struct {
        const char* name;
        int busy_every;
        int busy_writes;
    } cases[] = {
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

TEST_F(Blocks, TheWindowBoundsWhatIsQueuedAheadOfAPrinterThatIsBehind)
{
    // However slow the printer, no more than the window is queued ahead of
    // it after a poll (waited for, the keyboard watched): in the sink, and
    // in what the destination holds when it can tell (a pipe read slowly).
    // Every byte still arrives in order, and every write ends where a
    // command ends.
    const struct {
        const char* name;
        size_t window;
        long queued;
        long drain;
        int busy;
    } cases[] = {
        {"a device busy now and then", InitialPrinterWindowBytes, -1, 0, 2},
        {"a smaller window", 4096, -1, 0, 2},
        {"a pipe read slowly", InitialPrinterWindowBytes, 0, 700, 0},
        {"a pipe read slowly, busy too", InitialPrinterWindowBytes, 0, 300, 1},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        FakeReset();
        Ends = {0};
        PrinterWindowBytes = tc.window;
        FakePrinterQueued = tc.queued;
        FakePrinterDrain = tc.drain;
        PrinterStartJob();
        std::string sent;
        size_t most = 0, gathered = 0;
        for (int pass = 0; pass < 600; pass++) {
            FakePrinterBusyWrites = tc.busy;
            kbhit();
            gathered = std::max(gathered, PrinterPending());
            most = std::max(most, PrinterPending() + (size_t)std::max(FakePrinterQueued, 0L));
            Pass(sent, 1440, pass);
        }
        EXPECT_LE(most, tc.window + 1450);   // the window and the pass in hand
        EXPECT_GT(gathered, tc.window / 4);  // it does gather, not write every pass
        PrinterEndJob();
        EXPECT_TRUE(FakePrinter == sent);
        for (size_t end : FakeWriteEnds)
            ASSERT_TRUE(Ends.count(end)) << "a write ends inside a command, at " << end;
    }
}

TEST_F(Blocks, AFastPrinterGetsWholeBlocksOfTheStream)
{
    // A destination that takes all it is offered (a file) gets the stream
    // in 64 KiB blocks that end on a block boundary (a file written in
    // whole pages), never a write per pass; the first poll's try and the
    // job's end aside.
    PrinterStartJob();
    std::string sent;
    for (int pass = 0; pass < 1200; pass++) {
        kbhit();
        Pass(sent, 1440, pass);
    }
    PrinterEndJob();
    EXPECT_TRUE(FakePrinter == sent);
    ASSERT_GE(FakeWriteEnds.size(), 3u);
    EXPECT_LE(FakeWriteEnds.size(), sent.size() / 65536 + 3);
    for (size_t i = 1; i + 1 < FakeWriteEnds.size(); i++)
        EXPECT_EQ(0u, FakeWriteEnds[i] % 65536) << FakeWriteEnds[i];
}

// A stop (a terminating signal) while the job's end waits on a printer
// that takes nothing: after the stop's grace only the command the printer
// has begun goes on, the rest is dropped, and the job fails (with a
// message) only when that command is not finished.
TEST_F(Blocks, AStopOnAStalledPrinterFinishesOnlyTheBegunCommand)
{
    // Each pass is 1450 bytes: spaces end at +2, the ESC Z run at +1446,
    // its feed at +1449, its CR at +1450.
    const size_t pass4 = 3 * 1450;
    const struct {
        const char* name;
        size_t stallAt;    // the printer stops taking bytes there
        bool back;         // and takes them again once the job is abandoned
        size_t got;        // what it has in the end
        const char* says;  // the start of the job's message ("": none)
    } cases[] = {
        {"inside a bit-image run, back after", pass4 + 600, true, pass4 + 1446, ""},
        {"inside a bit-image run, for good", pass4 + 600, false, pass4 + 600,
         "The print job was abandoned inside a printer command"},
        {"between two commands", pass4 + 1446, false, pass4 + 1446, ""},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        FakeReset();
        Ends = {0};
        PrinterStopGraceMs = 50;
        PrinterTimeoutMs = 400;
        FakePrinterTakeMost = 1000;  // a device that takes a part at a time
        FakePrinterStallAt = tc.stallAt;
        FakePrinterBackAfterDrop = tc.back;
        PrinterStartJob();
        std::string sent;
        for (int pass = 0; pass < 20; pass++)
            Pass(sent, 1440, pass);
        TerminateRequested = 1;
        PrinterEndJob();
        TerminateRequested = 0;
        EXPECT_EQ(tc.says[0] ? 1 : 0, PrinterFailed());
        std::string says = PrinterErrorText();
        EXPECT_EQ(tc.says, says.substr(0, strlen(tc.says))) << says;
        ASSERT_EQ(tc.got, FakePrinter.size());
        EXPECT_TRUE(FakePrinter == sent.substr(0, tc.got));
        EXPECT_EQ(sent.size() - tc.got, PrinterDropped());
        EXPECT_EQ(1, FakePrinterJobsEnded);
    }
}

// The user abandons the job (Esc at the stop prompt): what the printer
// takes at once still goes; of the rest only the command it has begun,
// and what is sent after (the CR) goes as usual.
TEST_F(Blocks, AbandoningDropsOnlyTheCommandsNotBegun)
{
    PrinterStartJob();
    FakePrinterTakeMost = 1000;
    FakePrinterStallAt = 2000;  // inside the second pass's bit-image run
    FakePrinterBackAfterDrop = true;
    std::string sent;
    for (int pass = 0; pass < 8; pass++)
        Pass(sent, 1440, pass);
    kbhit();
    PrinterAbandon();
    PrinterByte(0x0D);
    PrinterCommandEnd();
    PrinterEndJob();
    EXPECT_EQ(0, PrinterFailed()) << PrinterErrorText();
    EXPECT_EQ(sent.substr(0, 1450 + 1446) + "\r", FakePrinter);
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
