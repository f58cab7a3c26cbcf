// Building the glyph store for the VISCII characters and writing it as a
// .prf file, never leaving a partial file behind.
#include "tools/mkfont/mkfont.h"

#include "print/print.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

void BuildStore(const MkfontOptions& options, const MkfontLayout& layout,
                GlyphBits store[256], std::string& warnings) {
    memset(store, 0, 256 * sizeof(GlyphBits));
    static FineRaster raster;
    for (int v = 0; v < 256; v++) {
        if (!VisciiHasPicture(v)) continue;
        int clipped = DrawCharacter(VisciiUnicode[v], layout, options.Weight, raster);
        if (clipped) {
            char buf[16];
            snprintf(buf, sizeof buf, " U+%04X", (unsigned)VisciiUnicode[v]);
            warnings += buf;
        }
        PlaceDots(raster, options.AdjacentDots, layout.LastColumn, store[Translate[v]]);
    }
}

int WritePrfFile(const std::string& path, const GlyphBits store[256], std::string& error) {
    // 96 bytes a glyph: pass 0's 24 words, then pass 1's, low byte first.
    static unsigned char bytes[256 * 96];
    for (int g = 0; g < 256; g++)
        for (int p = 0; p < 2; p++)
            for (int c = 0; c < GlyphColumns; c++) {
                uint16_t w = store[g].Word[p][c];
                bytes[96 * g + 48 * p + 2 * c] = (unsigned char)(w & 0xFF);
                bytes[96 * g + 48 * p + 2 * c + 1] = (unsigned char)(w >> 8);
            }
    struct stat st;
    if (stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        error = path + ": exists and is not a regular file";
        return 0;
    }
    std::string temp = path + ".XXXXXX";
    int fd = mkstemp(&temp[0]);
    if (fd < 0) {
        error = path + ": cannot create a file beside it: " + strerror(errno);
        return 0;
    }
    size_t done = 0;
    while (done < sizeof bytes) {
        ssize_t n = write(fd, bytes + done, sizeof bytes - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += (size_t)n;
    }
    int failed = done != sizeof bytes || fchmod(fd, 0644) != 0 || fsync(fd) != 0;
    int saved = errno;
    if (close(fd) != 0 && !failed) {
        failed = 1;
        saved = errno;
    }
    if (!failed && rename(temp.c_str(), path.c_str()) != 0) {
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

// 1 when some glyph of the store has a dot.
static int HasInk(const GlyphBits store[256]) {
    for (int g = 0; g < 256; g++)
        for (int p = 0; p < 2; p++)
            for (int c = 0; c < GlyphColumns; c++)
                if (store[g].Word[p][c]) return 1;
    return 0;
}

int RunMkfont(const MkfontOptions& options, std::string& message) {
    std::string error;
    if (!OpenSourceFont(options.Input, error)) {
        message = error;
        return 1;
    }
    MkfontLayout layout = PlanLayout(options);
    static GlyphBits store[256];
    std::string clipped;
    BuildStore(options, layout, store, clipped);
    CloseSourceFont();
    if (!HasInk(store)) {
        message = options.Input + ": no character has any ink; no font written";
        return 1;
    }
    if (!WritePrfFile(options.Output, store, error)) {
        message = error;
        return 1;
    }
    char buf[200];
    snprintf(buf, sizeof buf, "%s: %.1f pt (%.1f rows to the em), baseline at row %.1f",
             options.Output.c_str(), layout.EmRows / 3.0, layout.EmRows, layout.Baseline);
    message = buf;
    if (!clipped.empty()) message += "\nwarning: ink cut off at the top or bottom of" + clipped;
    return 0;
}
