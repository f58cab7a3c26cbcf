// The filter's test that a document is text before anything is printed.
#include "app/cups/cups_document.h"
#include "print/textcode.h"

#include <cstring>

bool LooksLikeText(const unsigned char* head, size_t n, int code)
{
    if (code == TextIconv)
        return true;
    static const unsigned char utf16le[] = {0xFF, 0xFE}, utf16be[] = {0xFE, 0xFF},
                               utf32be[] = {0x00, 0x00, 0xFE, 0xFF};
    if ((n >= 2 && (memcmp(head, utf16le, 2) == 0 || memcmp(head, utf16be, 2) == 0)) ||
        (n >= 4 && memcmp(head, utf32be, 4) == 0))
        return true;
    return memchr(head, 0, n) == nullptr;
}
