// The line console's stream as a terminal and as a pipe or file get it.
#include "platform/line_stream.h"
#include "platform/screen.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const char Fresh = (char)LineFreshMark;
const char Lit = (char)LineLiteralMark;

TEST(LineStream, TerminalAndPipe)
{
    // The ascii caps keep their defaults, and the rows that expect '?' rely on those being without
    // UTF-8.
    DrawCaps utf8, ascii;
    utf8.utf8 = true;
    // The first text is written for a BEL, the second for a fresh line; bracketed words make both
    // easy to spot in the output.
    const LineTarget terminal = {"<bel>", "\r<el>", &utf8};
    const LineTarget pipe = {"", "\n", &utf8};
    const LineTarget asciiPipe = {"", "\n", &ascii};
    struct {
        const char* what;
        const LineTarget* target;
        int col;  // the column before
        std::string in, out;
        int colAfter;
    } cases[] = {
        {"text as it stands", &terminal, 0, "ab c", "ab c", 4},
        {"a fresh line after text: CR and clear", &terminal, 0, "ab" + std::string(1, Fresh) + "c",
         "ab\r<el>c", 1},
        {"... on a pipe a line feed", &pipe, 0, "ab" + std::string(1, Fresh) + "c", "ab\nc", 1},
        {"no fresh line at column 1", &pipe, 0, std::string(1, Fresh) + "x\n" + Fresh, "x\n", 0},
        {"the column carries over from the last call", &pipe, 3, std::string(1, Fresh), "\n", 0},
        {"BEL to a terminal only", &terminal, 0, "a\ab", "a<bel>b", 2},
        {"... never to a pipe", &pipe, 0, "a\ab", "ab", 2},
        {"BS moves back, not before column 1", &pipe, 1, "\b\b", "\b\b", 0},
        {"CR goes back to column 1", &pipe, 0, "abc\r" + std::string(1, Fresh), "abc\r", 0},
        {"a marked control byte is its picture", &terminal, 0, std::string{Lit, '\a', Lit, '\r'},
         "\xE2\x80\xA2\xE2\x99\xAA", 2},
        {"... and the mark itself too", &pipe, 0, std::string{Lit, Lit}, "\xE2\x98\xBA", 1},
        {"other bytes: pictures, or ? without UTF-8", &asciiPipe, 0, "\x1b\xe9", "??", 2},
        {"a mark at the very end is a character", &asciiPipe, 0, std::string{'x', Lit}, "x?", 2},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.what);
        // A copy, because the call updates the column it is given.
        int col = t.col;
        std::string out;
        DecodeLineStream(t.in.data(), t.in.size(), *t.target, col, out);
        EXPECT_EQ(t.out, out);
        // The column matters as much as the text: the next call uses it to decide whether a fresh
        // line needs anything written.
        EXPECT_EQ(t.colAfter, col);
    }
}

}  // namespace
