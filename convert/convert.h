// Conversion of the current text file to the ZOVA 1.x format.
#pragma once

#include <cstddef>
#include <cstdint>

// The Convert command: asks the front end for an output name and writes the
// text file (FileName) out again in ZOVA 1.x code.
void Convert2ZOVA();
