// Code page 437 pictures of the bytes that are not printable ASCII, so that
// no byte on the screen ever reaches the terminal as a control code.
#pragma once

// UTF-8 text of the picture of byte b (for b < 0x20 or b >= 0x7F; other
// bytes are themselves).
const char* Cp437Picture(unsigned char b);
