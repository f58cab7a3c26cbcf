// The line console's stream decoded once, for the terminal backend and the
// test backend alike.
#include "platform/line_stream.h"

#include "platform/screen.h"

void DecodeLineStream(const char* in, size_t n, const LineTarget& target, int& col,
                      std::string& out)
{
    for (size_t i = 0; i < n; i++) {
        unsigned char ch = (unsigned char)in[i];
        // A marked byte is a character of a name: its picture, never the
        // control it would be.
        bool literal = ch == LineLiteralMark && i + 1 < n;
        if (literal)
            ch = (unsigned char)in[++i];
        switch (literal ? 0x20 : ch) {
        case LineFreshMark:
            if (col > 0)
                out += target.fresh;
            col = 0;
            break;
        case '\n':
        case '\r':
            out += (char)ch;
            col = 0;
            break;
        case '\b':
            out += '\b';
            if (col > 0)
                col--;
            break;
        case '\a': out += target.beep; break;
        default: AppendChar(*target.caps, ch, out); col++;
        }
    }
}
