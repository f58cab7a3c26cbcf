// koprax-test-pwg PAGE.pgm OUT.pwg XDPI YDPI MEDIA: a grey picture the size of
// the page (a binary PGM at the page's resolution) as one page of PWG raster
// (sgray_8), as a client sends it.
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
    FILE* in = fopen(argv[1], "rb");
    unsigned w = 0, h = 0, max = 0;
    if (!in || fscanf(in, "P5 %u %u %u", &w, &h, &max) != 3 || max != 255 || fgetc(in) == EOF) {
        fprintf(stderr, "%s: not a binary PGM\n", argv[1]);
        return 1;
    }
    std::vector<unsigned char> pixels((size_t)w * h);
    if (fread(pixels.data(), 1, pixels.size(), in) != pixels.size()) {
        fprintf(stderr, "%s: cut short\n", argv[1]);
        return 1;
    }
    fclose(in);
    cups_page_header2_t header;
    pwg_media_t* media = pwgMediaForPWG(argv[5]);
    if (!media || !cupsRasterInitPWGHeader(&header, media, "sgray_8", atoi(argv[3]), atoi(argv[4]),
                                           "one-sided", "normal")) {
        fprintf(stderr, "cannot make a header: %s\n", cupsLastErrorString());
        return 1;
    }
    if (header.cupsWidth != w || header.cupsHeight != h) {
        fprintf(stderr, "the page is %ux%u pixels, the picture %ux%u\n", header.cupsWidth,
                header.cupsHeight, w, h);
        return 1;
    }
    header.cupsInteger[CUPS_RASTER_PWG_TotalPageCount] = 1;
    int fd = open(argv[2], O_WRONLY | O_CREAT | O_TRUNC, 0644);
    cups_raster_t* ras = fd >= 0 ? cupsRasterOpen(fd, CUPS_RASTER_WRITE_PWG) : nullptr;
    if (!ras || !cupsRasterWriteHeader2(ras, &header) ||
        cupsRasterWritePixels(ras, pixels.data(), (unsigned)pixels.size()) != pixels.size()) {
        fprintf(stderr, "%s: cannot write\n", argv[2]);
        return 1;
    }
    cupsRasterClose(ras);
    close(fd);
    return 0;
}
