// Terminal key sequences to DOS key bytes (0 and a scan code for the
// extended keys).
#pragma once

#include <cstddef>

// Adds a sequence (from terminfo) for an extended key; built-in xterm and
// Linux console forms are always known.
void AddKeySequence(const char* seq, unsigned char scan);
void ResetKeySequences();

// Decodes the key at the start of buf. Returns the number of bytes used and
// puts 1 or 2 key bytes into out (*outlen). Returns 0 when buf may be the
// start of a longer sequence and more bytes could still come (final false);
// with final true a lone Esc is Esc.
size_t DecodeKey(const unsigned char* buf, size_t len, bool final, unsigned char out[2],
                 int* outlen);
