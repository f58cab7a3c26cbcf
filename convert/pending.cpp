// Stand-ins until the real conversion land: weak definitions, replaced by the
// strong ones at link time. This file goes away when the folder is complete.
#include "convert/convert.h"

#define W __attribute__((weak))

W void Convert2ZOVA() {}
