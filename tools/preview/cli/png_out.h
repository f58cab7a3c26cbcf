// Writes one preview sheet as an 8-bit grey PNG file.
#pragma once

#include "tools/preview/preview.h"

// False, with errno or a libpng complaint left in *why, when the file could
// not be written completely.
bool WriteSheetPng(const char* path, const PreviewSheet& sheet, int dpi, char* why, int whyRoom);
