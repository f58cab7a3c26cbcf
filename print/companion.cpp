// The name and header of the 24-pin companion font file, shared by the
// loader and the font maker.
#include "print/print.h"

const char CompanionExtension[5] = ".p24";
const uint8_t CompanionHeader[CompanionHeaderBytes] = {
    'K', 'O', 'P', 'R', 'A', 'X', 24, 1, Columns24, Rows24, 0, 0, 0, 0, 0, 0};
