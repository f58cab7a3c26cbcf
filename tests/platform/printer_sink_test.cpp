// The one printer sink: call order across both channels, nothing dropped
// while the printer is busy, and one clear failure for a printer that is
// gone or stalled.
#include "platform/platform.h"
#include "platform/printer_sink.h"
#include "support/bytes.h"
#include "support/fake_backend.h"

#include <gtest/gtest.h>

namespace {

class Sink : public ::testing::Test {
  protected:
    void SetUp() override { FakeReset(); }
};

TEST_F(Sink, BothChannelsKeepCallOrder)
{
    PrinterStream((const unsigned char*)"  \x1bZ\x02\x00", 6);
    PrinterByte(0x0A);
    PrinterByte(0x1B);
    PrinterBlock((const unsigned char*)"\x1bJ\x01", 3);
    PrinterByte(0x0D);
    PrinterStream((const unsigned char*)" ", 1);
    EXPECT_EQ("", FakePrinter);  // buffered until a flush point
    PrinterEndJob();
    EXPECT_BYTES(Hex("20 20 1B 5A 02 00 0A 1B 1B 4A 01 0D 20"), FakePrinter);
    EXPECT_EQ(1, FakePrinterJobsEnded);
    EXPECT_EQ(0, PrinterFailed());
}

TEST_F(Sink, KeyReadsHandOverWhatWasSent)
{
    PrinterByte('a');
    FakeKeys("x");
    // A key is already waiting, so the read does not wait for the printer;
    // nothing is lost either way.
    EXPECT_EQ('x', getch());
    PrinterByte('b');
    EXPECT_EQ(27, getch());  // end of input
    EXPECT_EQ("ab", FakePrinter);
}

TEST_F(Sink, ABusyPrinterIsWaitedForWithoutLosingBytes)
{
    FakePrinterBusyWrites = 5;
    std::string sent;
    for (int i = 0; i < 300000; i++) {
        unsigned char b = (unsigned char)(i * 7);
        sent += (char)b;
        PrinterByte(b);
    }
    PrinterEndJob();
    EXPECT_TRUE(FakePrinter == sent) << "lost or reordered bytes";
    EXPECT_EQ(0, PrinterFailed());
}

TEST_F(Sink, AStalledPrinterFailsTheJobAfterTheTimeOut)
{
    PrinterTimeoutMs = 200;
    FakePrinterBusyWrites = 1 << 30;
    PrinterByte('a');
    PrinterEndJob();
    EXPECT_EQ(1, PrinterFailed());
    EXPECT_NE(std::string(""), PrinterErrorText());
    PrinterStartJob();
    EXPECT_EQ(0, PrinterFailed());
}

TEST_F(Sink, ABrokenPrinterFailsOnceAndTakesNothingMore)
{
    FakePrinterBroken = true;
    PrinterByte('a');
    PrinterEndJob();
    EXPECT_EQ(1, PrinterFailed());
    EXPECT_STREQ("The test printer is broken.", PrinterErrorText());
    FakePrinterBroken = false;
    PrinterByte('b');  // the failed job's bytes go nowhere
    PrinterEndJob();
    EXPECT_EQ("", FakePrinter);
    PrinterStartJob();
    PrinterByte('c');
    PrinterEndJob();
    EXPECT_EQ("c", FakePrinter);
}

TEST_F(Sink, KeyTestSeesKeysWithoutTakingThem)
{
    FakeKeys("k");
    EXPECT_EQ(1, kbhit());
    EXPECT_EQ(1, kbhit());
    EXPECT_EQ('k', getch());
    EXPECT_EQ(0, kbhit());   // end of input: no key waiting
    EXPECT_EQ(27, getch());  // and every read is Esc
    EXPECT_EQ(1, InputEnded());
}

// A paste while the printer is stalled with a full window: each key is
// seen and read at once, without a wait on the printer (a paste of a few
// hundred keys would otherwise take a minute), and nothing is dropped.
TEST_F(Sink, KeysWaitingAreNeverHeldUpByAStalledPrinter)
{
    FakePrinterBusyWrites = 1 << 30;
    std::string job(PrinterWindowBytes + 10, 'j');
    PrinterBlock((const unsigned char*)job.data(), job.size());
    FakeKeys("xyz");
    for (char k : std::string("xyz")) {
        EXPECT_EQ(1, kbhit());
        EXPECT_EQ(k, getch());
    }
    EXPECT_EQ(0, FakePrinterWaitedMs);
    EXPECT_EQ(job.size(), PrinterPending());
    FakePrinterBusyWrites = 0;
    PrinterEndJob();
    EXPECT_TRUE(FakePrinter == job);
}

}  // namespace
