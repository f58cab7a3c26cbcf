// The printer's print head as the environment names it.
#include "platform/platform.h"

#include <cstdlib>

const char* PrinterHeadChoice() { return getenv("KOPRAX_HEAD"); }
