// Hex dumps for golden byte comparisons.
#include "support/bytes.h"

#include <cstdio>

// Whole rows of 16 are shown, so the dump can begin before from and run past from + count: from 20
// with count 64 prints offsets 16 to 95, if there are that many bytes.
std::string HexDump(const std::string& bytes, size_t from, size_t count)
{
    std::string out;
    size_t start = from - from % 16;
    size_t end = std::min(bytes.size(), from + count);
    for (size_t row = start; row < end; row += 16) {
        char line[100];
        int n = snprintf(line, sizeof line, "%06zx ", row);
        // Without the cast a byte such as FF would be sign-extended and print as FFFFFFFF.
        for (size_t i = row; i < row + 16 && i < bytes.size(); i++)
            n += snprintf(line + n, sizeof line - n, " %02X", (unsigned char)bytes[i]);
        out += line;
        out += '\n';
    }
    return out;
}

::testing::AssertionResult SameBytes(const std::string& expected, const std::string& actual)
{
    if (expected == actual)
        return ::testing::AssertionSuccess();
    // If one string is the start of the other, this stops at the shorter one's length, which is
    // then the offset reported.
    size_t at = 0;
    while (at < expected.size() && at < actual.size() && expected[at] == actual[at])
        at++;
    size_t from = at >= 16 ? at - 16 : 0;
    return ::testing::AssertionFailure()
           << "bytes differ at offset " << at << " (expected " << expected.size() << " bytes, got "
           << actual.size() << ")\nexpected:\n"
           << HexDump(expected, from) << "actual:\n"
           << HexDump(actual, from);
}

// Anything but a hex digit is skipped and does not end a pair, so "1 B" also gives 1B. A single
// digit left at the end is dropped.
std::string Hex(const char* s)
{
    std::string out;
    unsigned v = 0;
    int digits = 0;
    for (;; s++) {
        char c = *s;
        int d = c >= '0' && c <= '9'   ? c - '0'
                : c >= 'a' && c <= 'f' ? c - 'a' + 10
                : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                       : -1;
        if (d >= 0) {
            v = v * 16 + d;
            if (++digits == 2) {
                out += (char)v;
                v = 0;
                digits = 0;
            }
        } else if (!c) {
            break;
        }
    }
    return out;
}
