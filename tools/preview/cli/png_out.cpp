// Writes one preview sheet as an 8-bit grey PNG, white paper and black ink,
// with its resolution recorded so that viewers show it at its real size.
// Each picture is written beside its name and renamed into place when
// whole, so that a full disk or a signal never leaves half a picture under
// the name, and a link standing there is replaced, not written through.
#include "tools/preview/cli/png_out.h"

#include "platform/files.h"
#include "platform/platform.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

struct PngTrouble {
    char* why;
    int room;
    Replacement* file;
};

void OnPngError(png_structp png, png_const_charp message)
{
    PngTrouble* t = (PngTrouble*)png_get_error_ptr(png);
    snprintf(t->why, (size_t)t->room, "%s", message);
    png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

void OnPngWrite(png_structp png, png_bytep data, size_t n)
{
    PngTrouble* t = (PngTrouble*)png_get_error_ptr(png);
    if (!WriteReplacement(*t->file, data, n))
        png_error(png, Terminating() ? "stopped by a signal" : strerror(errno ? errno : EIO));
}

void OnPngFlush(png_structp) {}

// The part that libpng may leave by longjmp: nothing here needs unwinding.
bool WriteRows(const PreviewSheet& sheet, int dpi, PngTrouble* trouble, png_bytep row)
{
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, trouble, OnPngError, OnPngWarning);
    if (!png) {
        snprintf(trouble->why, (size_t)trouble->room, "out of memory");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        return false;
    }
    png_set_write_fn(png, trouble, OnPngWrite, OnPngFlush);
    png_set_IHDR(png, info, (png_uint_32)sheet.width, (png_uint_32)sheet.height, 8,
                 PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_uint_32 perMetre = (png_uint_32)(dpi / 0.0254 + 0.5);
    png_set_pHYs(png, info, perMetre, perMetre, PNG_RESOLUTION_METER);
    png_write_info(png, info);
    for (int y = 0; y < sheet.height; y++) {
        // A large sheet takes a while: a signal stops it between rows.
        if (Terminating())
            png_error(png, "stopped by a signal");
        if (!sheet.ink) {
            memset(row, 255, (size_t)sheet.width);  // white paper
        } else {
            const uint8_t* ink = sheet.ink + (size_t)y * sheet.width;
            for (int x = 0; x < sheet.width; x++)
                row[x] = (png_byte)(255 - ink[x]);
        }
        png_write_row(png, row);
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool WriteSheetPng(const char* path, const PreviewSheet& sheet, int dpi, char* why, int whyRoom)
{
    why[0] = '\0';
    Replacement file;
    errno = 0;
    if (!StartReplacing(file, path, ReplaceOwnFile)) {
        snprintf(why, (size_t)whyRoom, "%s",
                 errno ? strerror(errno) : "not a file a picture can replace");
        return false;
    }
    std::vector<png_byte> row((size_t)sheet.width);
    PngTrouble trouble = {why, whyRoom, &file};
    if (!WriteRows(sheet, dpi, &trouble, row.data())) {
        DiscardReplacement(file);
        return false;
    }
    errno = 0;
    if (!CommitReplacement(file)) {
        snprintf(why, (size_t)whyRoom, "%s", errno ? strerror(errno) : "cannot be put in place");
        return false;
    }
    return true;
}
