// The Convert command: the text file written out again in ZOVA 1.x code,
// with CR LF line ends, lines broken after 77 bytes and tabs as spaces.
#include "convert/convert.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "print/print.h"
#include "settings/settings.h"

#include <strings.h>

#include <cstdio>

namespace {

// Block buffers: a large file goes through in big reads and writes. The
// output block keeps room for the most one input byte adds outside a tab
// (a forced break and a line end).
uint8_t InBlock[1 << 16];
uint8_t OutBlock[1 << 17];
const size_t OutFull = sizeof OutBlock - 4;

enum Outcome { Converted, ReadFailed, WriteFailed, Interrupted };

// The conversion in progress, fed by the decoder.
struct Writing {
    Replacement* Out;
    size_t o;
    int16_t XPosition;
    bool Failed;  // a write failed: the rest is not written
};

bool FlushOut(Writing& W)
{
    if (!W.Failed && W.o > 0 && !WriteReplacement(*W.Out, OutBlock, W.o))
        W.Failed = true;
    W.o = 0;
    return !W.Failed;
}

// Decoded VISCII bytes through Translate into the output.
void TakeDecoded(void* Context, const uint8_t* Bytes, size_t Len)
{
    Writing& W = *(Writing*)Context;
    for (size_t i = 0; i < Len && !W.Failed; i++) {
        uint8_t Character = Translate[Bytes[i]];
        // Every byte read counts, the line ends among them; the byte
        // that forces the break starts the new line at a count of 0.
        if (++W.XPosition > 77) {
            OutBlock[W.o++] = 0x0D;
            OutBlock[W.o++] = 0x0A;
            W.XPosition = 0;
        }
        switch (Character) {
        case 0x0A:
            OutBlock[W.o++] = 0x0D;
            OutBlock[W.o++] = 0x0A;
            W.XPosition = 0;
            break;
        case 0x0D:
        case 0x0C: W.XPosition = 0; break;
        case 0xFE:  // the tab marker: spaces, counted as one byte
            for (int16_t t = 0; t < TabWidth; t++) {
                OutBlock[W.o++] = ' ';
                if (W.o >= OutFull && !FlushOut(W))
                    return;
            }
            break;
        default: OutBlock[W.o++] = Character;
        }
        if (W.o >= OutFull && !FlushOut(W))
            return;
    }
}

// The output file named Name, mapped the DOS way: a regular file is written
// beside itself and put in place when complete, a device or pipe directly.
int OpenOutput(Replacement& Out, const char* Name)
{
    char path[4096];
    return Name[0] && MapDosPath(Name, path, sizeof path) &&
           StartReplacing(Out, path, ReplaceUserFile);
}

// 1 when Name, mapped the DOS way, is the same file on disk as the one open
// on InputFd, whatever way the name reaches it.
int IsTheTextFile(const char* Name, int InputFd)
{
    char path[4096];
    return MapDosPath(Name, path, sizeof path) && IsSameFile(path, InputFd);
}

// Once a conversion has gone on StopLookMs, the front end is asked between
// blocks whether to stop, as a print job is between passes: an endless or
// huge text is given up by a key as well as by a signal.

// Every byte of the open TextFile through the decoder into Out.
Outcome ConvertBytes(Replacement& Out, const JobFrontEnd& Front)
{
    Writing W = {&Out, 0, 0, false};
    long start = MonotonicMs();
    if (!StartFileDecoder(TakeDecoded, &W))
        return ReadFailed;
    // Reads take what has arrived (a pipe may trickle), so that a
    // terminating signal ends the run at once: an endless or huge text
    // file must not keep it going. Nothing was read through the stream yet.
    int fd = fileno(TextFile);
    for (;;) {
        if (InputEnded()) {
            StopTextDecoder(FileDecoder);
            return Interrupted;
        }
        long got = ReadSome(fd, InBlock, sizeof InBlock);
        // A read error would leave a cut-off copy that looks complete; a
        // signal that broke into a wait for more (a FIFO's writer that
        // sends nothing) ends the conversion as above.
        if (got < 0) {
            StopTextDecoder(FileDecoder);
            return Terminating() ? Interrupted : ReadFailed;
        }
        if (got == 0)
            break;
        DecodeText(FileDecoder, InBlock, (size_t)got);
        if (W.Failed) {
            StopTextDecoder(FileDecoder);
            return WriteFailed;
        }
        if (MonotonicMs() - start >= StopLookMs && Front.StopPending() && Front.ConfirmStop()) {
            StopTextDecoder(FileDecoder);
            return Interrupted;
        }
    }
    FinishTextDecoder(FileDecoder);
    if (!FlushOut(W))
        return WriteFailed;
    return Converted;
}

void CloseTextFile()
{
    fclose(TextFile);
    TextFile = nullptr;
}

}  // namespace

void Convert2ZOVA()
{
    char ZOFileName[80] = "";
    const JobFrontEnd& Front = FrontEnd();

    Front.Begins(CommandConvert);
    if (!TextSettingsUsable(0))
        return;
    int16_t NoESC = Front.AskOutputName(ZOFileName, sizeof ZOFileName, 0);

    for (;;) {
        // The typed text stays in the field as the default.
        while (NoESC != 0 && strcasecmp(ZOFileName, FileName) == 0)
            NoESC = Front.AskOutputName(ZOFileName, sizeof ZOFileName, 1);
        if (NoESC == 0)
            return;
        if (!OpenTextFile())
            return;
        // Not only the same name: any name that reaches the open text file
        // on disk (a path, a link) would destroy it.
        if (!IsTheTextFile(ZOFileName, fileno(TextFile)))
            break;
        CloseTextFile();
        NoESC = Front.AskOutputName(ZOFileName, sizeof ZOFileName, 1);
    }

    Replacement Out;
    if (!OpenOutput(Out, ZOFileName)) {
        CloseTextFile();
        Front.ConvertFailed(ConvertCannotOpen);
        return;
    }

    Outcome result = ConvertBytes(Out, Front);
    if (result == Converted && !CommitReplacement(Out))
        result = WriteFailed;
    if (result != Converted)
        DiscardReplacement(Out);
    CloseTextFile();
    if (result == WriteFailed)
        Front.ConvertFailed(ConvertCannotWrite);
    else if (result == ReadFailed)
        Front.ConvertFailed(ConvertCannotRead);
    else if (result == Converted)
        ReportTextNotes(FileDecoder.Lost, 0, "written");
}
