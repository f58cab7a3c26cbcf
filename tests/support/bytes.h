// Golden byte comparisons that show a hex dump around the first difference.
#pragma once

#include <gtest/gtest.h>

#include <string>

std::string HexDump(const std::string& bytes, size_t from = 0, size_t count = 64);
::testing::AssertionResult SameBytes(const std::string& expected, const std::string& actual);

#define EXPECT_BYTES(expected, actual) EXPECT_TRUE(SameBytes((expected), (actual)))
#define ASSERT_BYTES(expected, actual) ASSERT_TRUE(SameBytes((expected), (actual)))

// "1B 4A 01 0D" -> the bytes.
std::string Hex(const char* spaced_hex);
