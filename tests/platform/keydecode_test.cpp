// Terminal key sequences to the DOS key bytes the program reads.
#include "platform/keydecode.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Decodes everything in s (as complete input) into key bytes.
std::string Keys(const std::string& s)
{
    std::string out;
    size_t at = 0;
    while (at < s.size()) {
        // A key is one byte, or two when the first is 0, so two bytes are room enough.
        unsigned char k[2];
        int n = 0;
        // Passing true says nothing more will come, so an Esc at the very end is a key and not the
        // start of a sequence.
        size_t used = DecodeKey((const unsigned char*)s.data() + at, s.size() - at, true, k, &n);
        // Nothing taken would leave the loop at the same byte for ever; the marker makes the case
        // fail instead.
        if (used == 0)
            return out + "<stuck>";
        // Appended by count, since the leading 0 of a two-byte key would end a C string.
        out.append((const char*)k, n);
        at += used;
    }
    return out;
}

TEST(KeyDecode, SequencesGiveDosKeyBytes)
{
    struct {
        const char* name;
        std::string in, out;
    } cases[] = {
        {"up", "\x1b[A", std::string("\0H", 2)},
        {"down cursor mode", "\x1bOB", std::string("\0P", 2)},
        {"left right", "\x1b[D\x1b[C", std::string("\0K\0M", 4)},
        {"shift-tab", "\x1b[Z", std::string("\0\x0f", 2)},
        {"home end", "\x1b[1~\x1b[F", std::string("\0G\0O", 4)},
        {"pgup pgdn ins del", "\x1b[5~\x1b[6~\x1b[2~\x1b[3~", std::string("\0I\0Q\0R\0S", 8)},
        {"f1 f10", "\x1bOP\x1b[21~", std::string("\0;\0D", 4)},
        {"linux console f1", "\x1b[[A", std::string("\0;", 2)},
        {"ctrl-up counts as up", "\x1b[1;5A", std::string("\0H", 2)},
        {"unknown sequence swallowed whole", "\x1b[99;3~x", std::string("\0\xff", 2) + "x"},
        {"backspace forms", "\x7f\x08", "\x08\x08"},
        {"enter forms", "\r\n", "\r\r"},
        {"plain bytes", "aZ9\t\xe1", "aZ9\t\xe1"},
        {"lone esc", "\x1b", "\x1b"},
        {"esc then letter", "\x1bx", "\x1bx"},
        {"esc esc", "\x1b\x1b", "\x1b\x1b"},
    };
    for (auto& c : cases)
        EXPECT_EQ(c.out, Keys(c.in)) << c.name;
}

TEST(KeyDecode, WaitsForTheRestOfASequence)
{
    // With false more bytes may still come, so an unfinished sequence takes nothing and the caller
    // can retry with a longer buffer.
    unsigned char k[2];
    int n = 0;
    EXPECT_EQ(0u, DecodeKey((const unsigned char*)"\x1b", 1, false, k, &n));
    EXPECT_EQ(0u, DecodeKey((const unsigned char*)"\x1b[", 2, false, k, &n));
    EXPECT_EQ(0u, DecodeKey((const unsigned char*)"\x1b[1;5", 5, false, k, &n));
    // Cut off for good: swallowed as one unknown key, never as Esc plus
    // letters that would run menu commands.
    EXPECT_EQ(5u, DecodeKey((const unsigned char*)"\x1b[1;5", 5, true, k, &n));
    EXPECT_EQ(2, n);
    EXPECT_EQ(0, k[0]);
}

TEST(KeyDecode, TerminfoSequencesComeFirst)
{
    // Added sequences stay from call to call, so the test begins and ends with a reset.
    ResetKeySequences();
    // 59 is the code of ';', the second byte expected below.
    AddKeySequence("\x1b[Q", 59);
    EXPECT_EQ(std::string("\0;", 2), Keys("\x1b[Q"));
    AddKeySequence("not an escape", 60);  // refused
    EXPECT_EQ("not", Keys("not"));
    ResetKeySequences();
    // Once the entry is gone the same three bytes are an unknown key, 0 and 0xFF.
    EXPECT_EQ(std::string("\0\xff", 2), Keys("\x1b[Q"));
}

}  // namespace
