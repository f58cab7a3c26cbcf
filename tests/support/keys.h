// Key scripts and screen text for the menu tests: the DOS bytes of the
// extended keys, and menu lines as text.
#pragma once

#include <string>

#include "support/fake_backend.h"

namespace keys {
inline const std::string Up("\0H", 2), Down("\0P", 2), Left("\0K", 2), Right("\0M", 2),
    ShiftTab("\0\x0f", 2), Home("\0G", 2), End("\0O", 2), F1("\0;", 2), F10("\0D", 2), Esc("\x1b"),
    Enter("\r");
}  // namespace keys

// s without its trailing blanks.
inline std::string Trim(std::string s)
{
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

// A menu line from column 15, trailing blanks dropped.
inline std::string Line(int row) { return Trim(ScreenRow(row).substr(14)); }

inline std::string Repeat(const std::string& s, int n)
{
    std::string r;
    for (int i = 0; i < n; i++)
        r += s;
    return r;
}
