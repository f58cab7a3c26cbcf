// The text decoder: the bytes of a text file in its own code (VISCII,
// UTF-8, or any code iconv knows) turned into the VISCII bytes the printing
// engine and the converter read. Pure: it works on buffers handed to it and
// knows no files, no screen and no settings, so any program can use it.
#pragma once

#include <cstddef>
#include <cstdint>

// How a text file is read.
enum TextCode {
    TextAuto = 0,    // not decided yet: VISCII or UTF-8 by its content
    TextViscii = 1,  // the bytes as they stand
    TextUtf8 = 2,    // UTF-8, normalised to composed letters
    TextIconv = 3,   // another code, through iconv into UTF-8
    TextUtf16 = 4,   // decided by content: UTF-16 after its byte-order mark,
                     // read through iconv (as TextIconv of "UTF-16")
};

// The first bytes that decide between UTF-8 and VISCII: this many from the
// first byte above 0x7F on.
enum { DetectSpan = 64 * 1024 };

// Decides VISCII, UTF-8 or UTF-16 from the start of a file, block by block.
// A file that begins with a UTF-16 byte-order mark (FF FE, FE FF; never
// UTF-8) is UTF-16 when the DetectSpan bytes after the mark are UTF-16
// text, in the same way: paired surrogates, no control but tab, LF, CR and
// FF, a unit cut by the end counting as valid; else VISCII.
struct CodeDetector {
    uint64_t Seen;     // bytes taken so far
    uint64_t HighAt;   // offset of the first byte above 0x7F; UINT64_MAX: none yet
    int Need;          // continuation bytes still due in the sequence
    uint8_t Lo, Hi;    // range allowed for the next continuation byte
    int Decided;       // TextAuto while undecided
    bool MarkSoFar;    // the bytes so far begin the byte-order mark
    int Wide;          // UTF-16 after a mark: 0 no, 1 low byte first, 2 high byte first
    uint8_t UnitByte;  // the first byte of a UTF-16 unit, while its second is due
    bool WantLow;      // a high surrogate came: its low one is due
};
void StartDetector(CodeDetector& C);
// Takes the next bytes of the file; returns the code once decided (and then
// ignores more), TextAuto while it needs more.
int DetectStep(CodeDetector& C, const uint8_t* In, size_t Len);
// The file (or what can be looked at) ended: the decision.
int DetectEnd(CodeDetector& C);

// Where decoded VISCII bytes go, a block at a time, in order.
typedef void (*VisciiSink)(void* Context, const uint8_t* Bytes, size_t Len);

// No decoded character takes more than this many VISCII bytes (the
// ellipsis), and none takes more than one input byte of a UTF-8 file.
enum { MaxVisciiPerChar = 3 };

struct TextDecoder {
    int Code;      // TextCode: what the input is read as
    bool Started;  // no character decoded yet (a leading mark is dropped)
    void* Conv;    // iconv descriptor for TextIconv, else null
    VisciiSink Sink;
    void* Context;
    uint64_t Lost;  // characters with no VISCII form, each given as '?'

    // UTF-8 sequence being read.
    int Need;
    uint8_t Lo, Hi;
    uint32_t Cp;
    uint8_t SeqBytes[4];
    int SeqLen;

    // A letter and the marks that follow it, composed when the next letter
    // (or the end) comes.
    uint8_t Seg[64];
    size_t SegLen;
    int SegCps;
    int SegByte;  // VISCII byte of its first character, or -1

    // Output gathered for the sink.
    uint8_t Out[4096];
    size_t OutLen;

    // Input of a code through iconv: a sequence cut by the end of a block.
    uint8_t Carry[32];
    size_t CarryLen;
    size_t Unit;  // bytes of one code unit of that code

    // Undecided input (read from a stream that cannot be looked at twice).
    CodeDetector Detect;
    uint8_t Hold[4 * DetectSpan];
    size_t HoldLen;
};

// Names of the codes: unset, empty or "auto" (TextAuto), "viscii", "utf-8"
// (or "utf8"), letter case aside; any other name is a code for iconv.
int TextCodeOfName(const char* Name);

// Sets D up to read the code Code (a TextCode; for TextIconv, IconvName
// names it; TextUtf16 needs no name) and to hand VISCII bytes to Sink. TextAuto holds the input until
// its content decides. Returns 1, or 0 when iconv does not know IconvName.
int StartTextDecoder(TextDecoder& D, int Code, const char* IconvName, VisciiSink Sink,
                     void* Context);
// The next bytes of the input.
void DecodeText(TextDecoder& D, const uint8_t* In, size_t Len);
// The end of the input: everything still held goes to the sink (a sequence
// cut short as '?'), and iconv is let go.
void FinishTextDecoder(TextDecoder& D);
// Lets iconv go without handing on anything more (an abandoned job).
void StopTextDecoder(TextDecoder& D);
// Back to the state before any start: no code, no sink, nothing held or
// counted (the buffers' old contents mean nothing then).
void ResetTextDecoder(TextDecoder& D);
// The code the input is read as: TextViscii or TextUtf8 (TextIconv reads as
// UTF-8), TextAuto while undecided.
int DecodedCode(const TextDecoder& D);

// ---- the mapping from Unicode to VISCII ----
// VISCII byte b as a Unicode code point (RFC 1456).
uint32_t VisciiCodePoint(uint8_t Byte);
// The VISCII byte of a composed code point, or -1 when it has none.
int UnicodeToViscii(uint32_t Cp);
// The obvious VISCII spelling of a common character VISCII lacks (quotes,
// dashes, the ellipsis, spaces), or null. May be "" (a mark with no width).
const char* VisciiFallback(uint32_t Cp);
