// Whether a document the spooler hands the filter is text at all: the
// spooler sends what it cannot type (application/octet-stream) through the
// filter too, since VISCII puts letters on control bytes.
#pragma once

#include <cstddef>

// The start of a document that is looked at.
enum { DocumentHeadBytes = 64 * 1024 };

// 0 when the start of a document is plainly not text: a NUL byte in it (a
// picture, a printer stream, a program), unless the document begins with
// the byte-order mark of UTF-16 or UTF-32, whose text holds NULs, or is
// read through iconv (code: a TextCode), where it may be such text.
bool LooksLikeText(const unsigned char* head, size_t n, int code);
