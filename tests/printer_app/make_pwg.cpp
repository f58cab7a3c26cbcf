// koprax-test-pwg PAGE.pgm OUT.pwg XDPI YDPI MEDIA: a grey picture the size of
// the page (a binary PGM at the page's resolution) as one page of PWG raster
// (sgray_8), as a client sends it. PAGE "-": a picture of bands and a
// ramp made here, the page's own size. OUT named *.urf: the page as Apple
// raster instead (square pixels only, as that format has them).
#include <cups/raster.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc != 6) {
        fprintf(stderr, "usage: %s PAGE.pgm OUT.pwg XDPI YDPI MEDIA\n", argv[0]);
        return 2;
    }
    cups_page_header2_t header;
    pwg_media_t* media = pwgMediaForPWG(argv[5]);
    if (!media || !cupsRasterInitPWGHeader(&header, media, "sgray_8", atoi(argv[3]), atoi(argv[4]),
                                           "one-sided", "normal")) {
        fprintf(stderr, "cannot make a header: %s\n", cupsLastErrorString());
        return 1;
    }
    std::vector<unsigned char> pixels;
    unsigned w = 0, h = 0, max = 0;
    if (!strcmp(argv[1], "-")) {
        w = header.cupsWidth;
        h = header.cupsHeight;
        pixels.resize((size_t)w * h);
        for (unsigned y = 0; y < h; y++)
            for (unsigned x = 0; x < w; x++)
                pixels[(size_t)y * w + x] =
                    (y * 8 / h) % 2 ? (unsigned char)(x * 255 / w) : (unsigned char)255;
    }
    FILE* in = pixels.empty() ? fopen(argv[1], "rb") : nullptr;
    if (pixels.empty() &&
        (!in || fscanf(in, "P5 %u %u %u", &w, &h, &max) != 3 || max != 255 || fgetc(in) == EOF)) {
        fprintf(stderr, "%s: not a binary PGM\n", argv[1]);
        return 1;
    }
    if (in) {
        pixels.resize((size_t)w * h);
        if (fread(pixels.data(), 1, pixels.size(), in) != pixels.size()) {
            fprintf(stderr, "%s: cut short\n", argv[1]);
            return 1;
        }
        fclose(in);
    }
    if (header.cupsWidth != w || header.cupsHeight != h) {
        fprintf(stderr, "the page is %ux%u pixels, the picture %ux%u\n", header.cupsWidth,
                header.cupsHeight, w, h);
        return 1;
    }
    header.cupsInteger[CUPS_RASTER_PWG_TotalPageCount] = 1;
    size_t len = strlen(argv[2]);
    bool apple = len > 4 && !strcmp(argv[2] + len - 4, ".urf");
    if (apple && header.HWResolution[0] != header.HWResolution[1]) {
        fprintf(stderr, "Apple raster has square pixels only\n");
        return 1;
    }
    int fd = open(argv[2], O_WRONLY | O_CREAT | O_TRUNC, 0644);
    cups_raster_t* ras =
        fd >= 0 ? cupsRasterOpen(fd, apple ? CUPS_RASTER_WRITE_APPLE : CUPS_RASTER_WRITE_PWG)
                : nullptr;
    if (!ras || !cupsRasterWriteHeader2(ras, &header) ||
        cupsRasterWritePixels(ras, pixels.data(), (unsigned)pixels.size()) != pixels.size()) {
        fprintf(stderr, "%s: cannot write\n", argv[2]);
        return 1;
    }
    cupsRasterClose(ras);
    close(fd);
    return 0;
}
