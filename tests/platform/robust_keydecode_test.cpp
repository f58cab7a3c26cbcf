// The terminal key decoder under bytes a terminal rarely sends: found by
// fuzzing the decoder.
#include "platform/keydecode.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Ctrl-@ sends a NUL byte. As a lone 0 the menu would take the next key for
// an extended key's scan code ("q" would never quit); DOS gave 0 and 3.
TEST(RobustKeyDecode, NulByteIsAWholeExtendedKey)
{
    const unsigned char in[] = {0, 'q'};
    unsigned char out[2] = {0xAA, 0xAA};
    int outlen = 0;
    ASSERT_EQ(1u, DecodeKey(in, sizeof in, false, out, &outlen));
    ASSERT_EQ(2, outlen);
    EXPECT_EQ(0, out[0]);
    EXPECT_EQ(3, out[1]);
    ASSERT_EQ(1u, DecodeKey(in + 1, 1, false, out, &outlen));
    ASSERT_EQ(1, outlen);
    EXPECT_EQ('q', out[0]);
}

}  // namespace
