// Conversion of the current text file to the ZOVA 1.x format.
#pragma once

void Convert2ZOVA();
