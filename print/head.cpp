// The print head chosen for the printer: 9 or 24 pins.
#include "print/print.h"

#include <cstring>

int16_t PrintHead = Head9;

int ChoosePrintHead(const char* name)
{
    if (!name || !*name || strcmp(name, "9") == 0) {
        PrintHead = Head9;
        return 1;
    }
    if (strcmp(name, "24") == 0) {
        PrintHead = Head24;
        return 1;
    }
    PrintHead = 0;
    return 0;
}
