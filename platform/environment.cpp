// The settings of a run that belong to the platform rather than to
// KOPRAX.PAR: how text files are read and how wide the paper is.
#include "platform/platform.h"

#include <cstdlib>

const char* TextCharsetSetting() { return getenv("KOPRAX_CHARSET"); }

const char* TextWrapSetting() { return getenv("KOPRAX_WRAP"); }
