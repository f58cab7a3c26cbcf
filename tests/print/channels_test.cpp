// The two printer channels end in one stream, in call order, with every
// byte as it stands.
#include "print_fixture.h"

namespace {

class Channels : public ::testing::Test {
  protected:
    void SetUp() override { FakeReset(); }
};

TEST_F(Channels, BothChannelsKeepCallOrderAndEveryByte)
{
    const uint8_t block[] = {0x00, 0x0A, 0x0C, 0x0D, 0x1A, 0x1B};
    PrnPrintf(" ");
    PrnPrintf("\x1bZ%c%c", 0, 3);  // 768 columns: a first count byte of 0
    FastPrint(block, 6);
    SendByte(0x00);
    PrnPrintf("\x1bZ%c%c", 0x1234, 0);  // only the low byte of each argument
    SendByte(0xFF);
    EXPECT_BYTES(Hex("20 1B 5A 00 03 00 0A 0C 0D 1A 1B 00 1B 5A 34 00 FF"), Printed());
}

TEST_F(Channels, FastPrintOfNoBytesSendsNothing)
{
    const uint8_t block[] = {0x41};
    FastPrint(block, 0);
    FastPrint(block, -1);
    FastPrint(block, INT16_MIN);
    EXPECT_BYTES("", Printed());
}

}  // namespace
