// The characters of VISCII (RFC 1456): printable ASCII and the 134
// Vietnamese letters, of which six sit among the control codes.
#include "tools/mkfont/mkfont.h"
#include "print/textcode.h"

namespace {

// The picture of every VISCII byte from the program's own table: none for
// the control codes, the space and DEL.
struct PictureTable {
    uint32_t Of[256];
    PictureTable()
    {
        for (int v = 0; v < 256; v++) {
            uint32_t cp = VisciiCodePoint((uint8_t)v);
            Of[v] = cp > 0x20 && cp != 0x7F ? cp : 0;
        }
    }
};
const PictureTable Pictures;

}  // namespace

const uint32_t (&VisciiUnicode)[256] = Pictures.Of;

int VisciiHasPicture(int v) { return v >= 0 && v < 256 && VisciiUnicode[v] != 0; }

uint32_t BaseLetter(uint32_t ch)
{
    static const struct {
        uint32_t first, last;
        char base;
    } ranges[] = {
        {0xC0, 0xC5, 'A'},     {0xC8, 0xCB, 'E'},     {0xCC, 0xCF, 'I'},     {0xD2, 0xD6, 'O'},
        {0xD9, 0xDC, 'U'},     {0xDD, 0xDD, 'Y'},     {0xE0, 0xE5, 'a'},     {0xE8, 0xEB, 'e'},
        {0xEC, 0xEF, 'i'},     {0xF2, 0xF6, 'o'},     {0xF9, 0xFC, 'u'},     {0xFD, 0xFD, 'y'},
        {0x102, 0x102, 'A'},   {0x103, 0x103, 'a'},   {0x128, 0x128, 'I'},   {0x129, 0x129, 'i'},
        {0x168, 0x168, 'U'},   {0x169, 0x169, 'u'},   {0x1A0, 0x1A0, 'O'},   {0x1A1, 0x1A1, 'o'},
        {0x1AF, 0x1AF, 'U'},   {0x1B0, 0x1B0, 'u'},   {0x1EA0, 0x1EB7, 'A'}, {0x1EB8, 0x1EC7, 'E'},
        {0x1EC8, 0x1ECB, 'I'}, {0x1ECC, 0x1EE3, 'O'}, {0x1EE4, 0x1EF1, 'U'}, {0x1EF2, 0x1EF9, 'Y'},
    };
    for (auto& r : ranges)
        if (ch >= r.first && ch <= r.last) {
            uint32_t b = (uint32_t)r.base;
            // The letters from U+1EA0 on come in pairs, capital first.
            if (ch >= 0x1EA0 && (ch & 1))
                b += 0x20;
            return b == 'i' ? 0x131 : b;
        }
    return 0;
}

uint32_t HatLetter(uint32_t ch)
{
    switch (ch) {
    case 0xC2:
    case 0xE2:
    case 0xCA:
    case 0xEA:
    case 0xD4:
    case 0xF4:
    case 0x102:
    case 0x103: return ch;
    }
    // From U+1EA4 on: five tones and the dot below for each hat, capital
    // first in each pair.
    static const struct {
        uint32_t first, last, hat;
    } ranges[] = {
        {0x1EA4, 0x1EAD, 0xC2},
        {0x1EAE, 0x1EB7, 0x102},
        {0x1EBE, 0x1EC7, 0xCA},
        {0x1ED0, 0x1ED9, 0xD4},
    };
    for (auto& r : ranges)
        if (ch >= r.first && ch <= r.last) {
            uint32_t hat = r.hat;
            if (ch & 1)
                hat += hat == 0x102 ? 1 : 0x20;
            return hat;
        }
    return 0;
}
