// A font's hints: its own small adjustments of single letters with marks
// (and of signs), read from a text file of one letter a line.
#include "tools/mkfont/mkfont.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utf8proc.h>

// Turns the text of a hints file into a map from a character to its LetterHint. ReadHintsFile
// loads the bytes and hands them to ParseHints, which takes each line apart: one character first,
// then name=number settings looked up in one of two tables, for signs or for letters. A setting is
// stored through the member pointer in its table row. Both functions fill the map their caller
// passes, while the letter splitting reads this global one, so it must be filled before letters
// are split.
std::map<uint32_t, LetterHint> Hints;

void ResetHints() { Hints.clear(); }

namespace {

// The first UTF-8 character of s (advanced past it), 0 when s starts with
// no whole, well-formed one.
uint32_t TakeCharacter(const char*& s)
{
    // The length passed on keeps the decoder from reading beyond the end of the string.
    utf8proc_int32_t c;
    utf8proc_ssize_t n =
        utf8proc_iterate((const utf8proc_uint8_t*)s, (utf8proc_ssize_t)strlen(s), &c);
    // An empty string gives n = 0 and malformed bytes a negative n; s then stays where it was.
    if (n <= 0 || c <= 0)
        return 0;
    s += n;
    return (uint32_t)c;
}

// 1 when ch is a letter with marks that the font holds.
bool IsFontLetter(uint32_t ch)
{
    if (!BaseLetter(ch))
        return false;
    for (int v = 0; v < 256; v++)
        if (VisciiUnicode[v] == ch)
            return true;
    return false;
}

// 1 when ch is a sign or digit that the font holds: no letter.
bool IsFontSign(uint32_t ch)
{
    // Setting bit 0x20 folds capitals onto small letters: 'A' (0x41) becomes 0x61. The neighbours
    // stay signs, as '@' becomes 0x60, just below 'a', and '[' becomes 0x7B, just above 'z'.
    return ch > 0x20 && ch < 0x7F && !((ch | 0x20) >= 'a' && (ch | 0x20) <= 'z');
}

// Each setting: its name, where it goes, and the values it may take.
struct Setting {
    const char* name;
    // A pointer to a member, so that one assignment in the parser serves every row.
    int LetterHint::*field;
    int lo, hi;
};
// A sign's settings.
const Setting SignSettings[] = {
    {"up", &LetterHint::Up, -6, 6},
    {"apart", &LetterHint::Apart, -3, 6},
};
// For horn, 0 leaves the choice to PlaceLetter, 1 keeps the outline's horn and 2 takes the larger
// one. dots starts at 1 because ApplyHints reads 0 as not set and uses 3.
const Setting Settings[] = {
    {"tone-right", &LetterHint::ToneRight, -12, 12},
    {"tone-up", &LetterHint::ToneUp, -12, 12},
    {"tone-size", &LetterHint::ToneSize, 50, 200},
    {"hat-right", &LetterHint::HatRight, -12, 12},
    {"hat-up", &LetterHint::HatUp, -12, 12},
    {"dot-right", &LetterHint::DotRight, -12, 12},
    {"dot-up", &LetterHint::DotUp, -12, 12},
    {"dot-size", &LetterHint::DotSize, 50, 200},
    {"horn", &LetterHint::Horn, 0, 2},
    {"lower", &LetterHint::Lower, -30, 30},
    {"dots", &LetterHint::Dots, 1, 8},
};

}  // namespace

// Returns 1, or 0 with error set at the first bad line. The map is not cleared first, and hints
// from lines before the bad one stay in it.
int ParseHints(const std::string& text, std::map<uint32_t, LetterHint>& hints, std::string& error)
{
    int lineNo = 0;
    // A byte order mark some editors put first.
    size_t at = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(at, end - at);
        // Without a final newline this steps one past the size, which the loop's test also takes
        // as the end.
        at = end + 1;
        // Counted before blank and comment lines are skipped, so the number in a message matches
        // an editor's.
        lineNo++;
        size_t hash = line.find('#');
        if (hash != std::string::npos)
            line.resize(hash);
        const char* s = line.c_str();
        while (*s == ' ' || *s == '\t' || *s == '\r')
            s++;
        if (!*s)
            continue;
        auto Fail = [&](const std::string& why) {
            error = "line " + std::to_string(lineNo) + ": " + why;
            return 0;
        };
        uint32_t ch = TakeCharacter(s);
        const bool sign = IsFontSign(ch);
        // A blank or the end must follow the character, so a setting written straight against it
        // is refused.
        if (!ch || !(sign || IsFontLetter(ch)) || (*s && *s != ' ' && *s != '\t' && *s != '\r'))
            return Fail("a hint starts with one Vietnamese letter with marks, or a sign or digit");
        if (hints.count(ch))
            return Fail("the letter has a hint already");
        LetterHint h;
        for (;;) {
            while (*s == ' ' || *s == '\t' || *s == '\r')
                s++;
            if (!*s)
                break;
            const char* eq = strchr(s, '=');
            size_t len = strcspn(s, " \t\r");
            // strchr searches the rest of the line, so the sign may belong to a later word: in "up
            // apart=2" it lies at 8 but the first word is 2 long.
            if (!eq || (size_t)(eq - s) >= len)
                return Fail("a setting is written name=number");
            std::string name(s, eq - s), value(eq + 1, s + len);
            s += len;
            auto named = [&](const auto& table) -> const Setting* {
                for (const Setting& st : table)
                    if (name == st.name)
                        return &st;
                return nullptr;
            };
            const Setting* found = sign ? named(SignSettings) : named(Settings);
            if (!found)
                return Fail(sign ? "a sign or digit takes up= and apart= alone"
                                 : "unknown setting " + name);
            char* stop = nullptr;
            errno = 0;
            long v = strtol(value.c_str(), &stop, 10);
            // An empty value would pass as 0, *stop catches "3x", and errno a number too large for
            // long. The range test comes before the cast to int.
            if (value.empty() || *stop || errno || v < found->lo || v > found->hi)
                return Fail(name + " needs a whole number from " + std::to_string(found->lo) +
                            " to " + std::to_string(found->hi));
            h.*(found->field) = (int)v;
        }
        // Stored once the whole line is good. A letter without settings is stored too, with the
        // default hint, and so counts as a duplicate later.
        hints[ch] = h;
    }
    return 1;
}

int ReadHintsFile(const std::string& path, std::map<uint32_t, LetterHint>& hints,
                  std::string& error)
{
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) {
        error = path + ": " + strerror(errno);
        return 0;
    }
    std::string text;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) {
        text.append(buf, n);
        if (text.size() > (1 << 20))
            break;
    }
    // Exactly 1 MiB (1048576 bytes) still passes. The error flag must be read before fclose ends
    // the stream.
    bool bad = ferror(f) || text.size() > (1 << 20);
    fclose(f);
    if (bad) {
        error = path + ": cannot be read whole";
        return 0;
    }
    if (!ParseHints(text, hints, error)) {
        error = path + ": " + error;
        return 0;
    }
    return 1;
}
