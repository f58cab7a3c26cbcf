// Building the glyph stores for the VISCII characters and writing them as a
// .prf file and its 24-pin companion, never leaving a partial file behind.
#include "tools/mkfont/mkfont.h"

#include "print/print.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

void BuildStore(const MkfontOptions& options, const MkfontLayout& layout, GlyphBits store[256],
                Glyph24 store24[256], std::string& warnings)
{
    memset(store, 0, 256 * sizeof(GlyphBits));
    memset(store24, 0, 256 * sizeof(Glyph24));
    static FineRaster raster;
    static GlyphDots dots;
    // The finer dots of the 24-pin head may want other strokes than the
    // 9-pin head's big ones.
    const int weight24 = options.Weight24 >= 0 ? options.Weight24 : options.Weight;
    for (int v = 0; v < 256; v++) {
        if (!VisciiHasPicture(v))
            continue;
        int clipped = DrawCharacter(VisciiUnicode[v], layout, options.Weight, raster);
        if (clipped) {
            char buf[16];
            snprintf(buf, sizeof buf, " U+%04X", (unsigned)VisciiUnicode[v]);
            warnings += buf;
        }
        // One drawing for both heads: the same baseline, size and weight,
        // and for a letter with marks the same pieces.
        if (SplitLetter(VisciiUnicode[v], layout, options.Weight)) {
            PlaceLetter(Grid9, options.AdjacentDots, layout.LastColumn, dots);
            DotsToGlyph(dots, store[Translate[v]]);
            if (weight24 != options.Weight)
                SplitLetter(VisciiUnicode[v], layout, weight24, 1);
            PlaceLetter(Grid24, options.AdjacentDots, layout.LastColumn24, dots);
        } else {
            PlaceDots(raster, options.AdjacentDots, layout.LastColumn, store[Translate[v]]);
            if (weight24 != options.Weight)
                DrawCharacter(VisciiUnicode[v], layout, weight24, raster);
            PlaceGridDots(raster, Grid24, options.AdjacentDots, layout.LastColumn24, dots);
        }
        DotsToGlyph24(dots, store24[Translate[v]]);
    }
}

std::string CompanionPath(const std::string& prfPath)
{
    size_t slash = prfPath.rfind('/');
    size_t dot = prfPath.rfind('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash) &&
        strcasecmp(prfPath.c_str() + dot, ".prf") == 0)
        return prfPath.substr(0, dot) + CompanionExtension;
    return prfPath + CompanionExtension;
}

namespace {

// Writes bytes to a temporary file beside path, flushed; its name in temp.
int WriteTemp(const std::string& path, const unsigned char* bytes, size_t size, std::string& temp,
              std::string& error)
{
    struct stat st;
    if (stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        error = path + ": exists and is not a regular file";
        return 0;
    }
    temp = path + ".XXXXXX";
    int fd = mkstemp(&temp[0]);
    if (fd < 0) {
        error = path + ": cannot create a file beside it: " + strerror(errno);
        return 0;
    }
    size_t done = 0;
    while (done < size) {
        ssize_t n = write(fd, bytes + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += (size_t)n;
    }
    int failed = done != size || fchmod(fd, 0644) != 0 || fsync(fd) != 0;
    int saved = errno;
    if (close(fd) != 0 && !failed) {
        failed = 1;
        saved = errno;
    }
    if (failed) {
        unlink(temp.c_str());
        error = path + ": cannot write: " + strerror(saved ? saved : EIO);
        return 0;
    }
    return 1;
}

}  // namespace

int WriteFontFiles(const std::string& path, const GlyphBits store[256], const Glyph24 store24[256],
                   std::string& error)
{
    // 96 bytes a glyph: pass 0's 24 words, then pass 1's, low byte first.
    static unsigned char bytes[256 * 96];
    for (int g = 0; g < 256; g++)
        for (int p = 0; p < 2; p++)
            for (int c = 0; c < GlyphColumns; c++) {
                uint16_t w = store[g].Word[p][c];
                bytes[96 * g + 48 * p + 2 * c] = (unsigned char)(w & 0xFF);
                bytes[96 * g + 48 * p + 2 * c + 1] = (unsigned char)(w >> 8);
            }
    // The companion: its header, then 36 columns of 6 bytes a glyph.
    static unsigned char companion[CompanionBytes];
    memcpy(companion, CompanionHeader, CompanionHeaderBytes);
    static_assert(sizeof(Glyph24) == Columns24 * ColumnBytes24, "a companion record");
    memcpy(companion + CompanionHeaderBytes, store24, 256 * sizeof(Glyph24));

    const std::string path24 = CompanionPath(path);
    std::string temp, temp24;
    if (!WriteTemp(path, bytes, sizeof bytes, temp, error))
        return 0;
    if (!WriteTemp(path24, companion, sizeof companion, temp24, error)) {
        unlink(temp.c_str());
        return 0;
    }
    // Both are whole on disk before either name changes.
    if (rename(temp24.c_str(), path24.c_str()) != 0) {
        error = path24 + ": cannot write: " + strerror(errno);
        unlink(temp.c_str());
        unlink(temp24.c_str());
        return 0;
    }
    if (rename(temp.c_str(), path.c_str()) != 0) {
        error = path + ": cannot write: " + strerror(errno);
        unlink(temp.c_str());
        return 0;
    }
    return 1;
}

// 1 when some glyph of the store has a dot.
static int HasInk(const GlyphBits store[256])
{
    for (int g = 0; g < 256; g++)
        for (int p = 0; p < 2; p++)
            for (int c = 0; c < GlyphColumns; c++)
                if (store[g].Word[p][c])
                    return 1;
    return 0;
}

namespace {

// 1 when path names the same file as st, whatever name or link reaches it.
int NamesFile(const std::string& path, const struct stat& st)
{
    struct stat other;
    return stat(path.c_str(), &other) == 0 && other.st_dev == st.st_dev &&
           other.st_ino == st.st_ino;
}

// The font and its companion replace their names; neither may be the
// outline font (or the hints) they are made from.
int OutputIsAnInput(const MkfontOptions& options, std::string& message)
{
    const std::string outputs[2] = {options.Output, CompanionPath(options.Output)};
    const std::string* inputs[2] = {&options.Input, &options.HintsPath};
    for (const std::string* input : inputs) {
        struct stat st;
        if (input->empty() || stat(input->c_str(), &st) != 0)
            continue;
        for (const std::string& out : outputs)
            if (NamesFile(out, st)) {
                message = out + ": is the input " + *input + "; choose another output name";
                return 1;
            }
    }
    return 0;
}

}  // namespace

int RunMkfont(const MkfontOptions& options, std::string& message)
{
    std::string error;
    if (OutputIsAnInput(options, message))
        return 1;
    ResetHints();
    if (!options.HintsPath.empty() && !ReadHintsFile(options.HintsPath, Hints, error)) {
        message = error;
        return 1;
    }
    if (!OpenSourceFont(options.Input, error)) {
        message = error;
        return 1;
    }
    MkfontLayout layout = PlanLayout(options);
    static GlyphBits store[256];
    static Glyph24 store24[256];
    std::string clipped;
    BuildStore(options, layout, store, store24, clipped);
    CloseSourceFont();
    if (!HasInk(store)) {
        message = options.Input + ": no character has any ink; no font written";
        return 1;
    }
    if (!WriteFontFiles(options.Output, store, store24, error)) {
        message = error;
        return 1;
    }
    char buf[200];
    snprintf(buf, sizeof buf, ": %.1f pt (%.1f rows to the em), baseline at row %.1f",
             layout.EmRows / 3.0, layout.EmRows, layout.Baseline);
    message = options.Output + " and its 24-pin companion " + CompanionPath(options.Output) + buf;
    if (!clipped.empty())
        message += "\nwarning: ink cut off at the top or bottom of" + clipped;
    return 0;
}
