// JPEG and PNG documents: decoded to grey here and handed to the
// framework's image printing, which scales, centres and dithers them. Its
// fitting to the page takes the printer's dots for square; the head's are
// not (240 x 216, 360 x 180 per inch), so a picture to be fitted is first
// widened by the ratio of the two resolutions, and it prints in its true
// proportions. A picture printed at its own size (print-scaling none, or
// auto where it fits at the resolution its file gives) is counted onto
// the dots by each axis's resolution, and is not widened.
#include "app/printer_app/printer_app.h"

#include <jpeglib.h>
#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// The largest picture taken: the framework's own limit for a JPEG.
const long MaxImagePixels = 16384L * 16384L;

struct Picture {
    int Width = 0, Height = 0;
    int Ppi = 0;                      // pixels per inch its file gives, 0 none
    std::vector<unsigned char> Grey;  // Width x Height, 255 white
};

// Pixels per inch from a count per unit: 1 an inch, 2 a centimetre (a
// JPEG's units); only square pixels count.
int PerInch(unsigned x, unsigned y, int unit)
{
    if (x == 0 || x != y)
        return 0;
    if (unit == 1)
        return x <= 100000 ? (int)x : 0;
    if (unit == 2)
        return x <= 40000 ? (int)(x * 2.54 + 0.5) : 0;
    return 0;
}

uint32_t Big32(const unsigned char* b)
{
    return (uint32_t)b[0] << 24 | (uint32_t)b[1] << 16 | (uint32_t)b[2] << 8 | b[3];
}

// A PNG's pHYs chunk (pixels a metre), which comes before the picture's
// data; 0 where there is none.
int PngPpi(FILE* f)
{
    unsigned char b[17];
    if (fseek(f, 8, SEEK_SET) != 0)
        return 0;
    for (int chunks = 0; chunks < 64 && fread(b, 1, 8, f) == 8; chunks++) {
        uint32_t len = Big32(b);
        if (!memcmp(b + 4, "IDAT", 4) || len > (1u << 24))
            return 0;
        if (!memcmp(b + 4, "pHYs", 4)) {
            if (len != 9 || fread(b + 8, 1, 9, f) != 9 || b[16] != 1)
                return 0;
            uint32_t x = Big32(b + 8), y = Big32(b + 12);
            return x == y && x > 0 && x <= 4000000 ? (int)(x * 0.0254 + 0.5) : 0;
        }
        if (fseek(f, (long)len + 4, SEEK_CUR) != 0)
            return 0;
    }
    return 0;
}

struct JpegError {
    jpeg_error_mgr mgr;
    jmp_buf jump;
    char text[JMSG_LENGTH_MAX];
};

void JpegFail(j_common_ptr c)
{
    JpegError* e = (JpegError*)c->err;
    (*c->err->format_message)(c, e->text);
    longjmp(e->jump, 1);
}

bool ReadJpeg(FILE* f, Picture& pic, char* why, size_t whyn)
{
    jpeg_decompress_struct d;
    JpegError err;
    d.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = JpegFail;
    if (setjmp(err.jump)) {
        snprintf(why, whyn, "%s", err.text);
        jpeg_destroy_decompress(&d);
        return false;
    }
    jpeg_create_decompress(&d);
    jpeg_stdio_src(&d, f);
    jpeg_read_header(&d, TRUE);
    if (d.saw_JFIF_marker)
        pic.Ppi = PerInch(d.X_density, d.Y_density, d.density_unit);
    d.out_color_space = JCS_GRAYSCALE;
    jpeg_start_decompress(&d);
    if ((long)d.output_width * d.output_height > MaxImagePixels || d.output_components != 1) {
        snprintf(why, whyn, "a picture of %ux%u pixels is too large", d.output_width,
                 d.output_height);
        jpeg_destroy_decompress(&d);
        return false;
    }
    pic.Width = (int)d.output_width;
    pic.Height = (int)d.output_height;
    pic.Grey.resize((size_t)pic.Width * pic.Height);
    while (d.output_scanline < d.output_height) {
        JSAMPROW row = &pic.Grey[(size_t)d.output_scanline * pic.Width];
        jpeg_read_scanlines(&d, &row, 1);
    }
    jpeg_finish_decompress(&d);
    jpeg_destroy_decompress(&d);
    return true;
}

bool ReadPng(FILE* f, Picture& pic, char* why, size_t whyn)
{
    png_image img;
    memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_stdio(&img, f)) {
        snprintf(why, whyn, "%s", img.message);
        return false;
    }
    if ((long)img.width * img.height > MaxImagePixels) {
        snprintf(why, whyn, "a picture of %ux%u pixels is too large", img.width, img.height);
        png_image_free(&img);
        return false;
    }
    img.format = PNG_FORMAT_GRAY;  // transparency on white paper
    pic.Width = (int)img.width;
    pic.Height = (int)img.height;
    pic.Grey.resize(PNG_IMAGE_SIZE(img));
    png_color white = {255, 255, 255};
    if (!png_image_finish_read(&img, &white, pic.Grey.data(), 0, nullptr)) {
        snprintf(why, whyn, "%s", img.message);
        png_image_free(&img);
        return false;
    }
    pic.Ppi = PngPpi(f);
    return true;
}

// The picture's rows (across: columns) widened by num/den, each new pixel
// the mean of the old ones it covers.
Picture Widen(const Picture& in, int num, int den, bool columns)
{
    Picture out;
    const int from = columns ? in.Width : in.Height;
    const int to = (int)(((long)from * num + den / 2) / den);
    out.Width = columns ? to : in.Width;
    out.Height = columns ? in.Height : to;
    out.Grey.resize((size_t)out.Width * out.Height);
    for (int j = 0; j < to; j++) {
        // old pixels [a, b) in units of 1/num of a pixel
        long a = (long)j * from * den, b = (long)(j + 1) * from * den;
        int lo = (int)(a / ((long)to * den)), hi = (int)((b - 1) / ((long)to * den));
        if (hi >= from)
            hi = from - 1;
        const int other = columns ? in.Height : in.Width;
        for (int k = 0; k < other; k++) {
            long sum = 0;
            for (int i = lo; i <= hi; i++)
                sum +=
                    columns ? in.Grey[(size_t)k * in.Width + i] : in.Grey[(size_t)i * in.Width + k];
            unsigned char v = (unsigned char)(sum / (hi - lo + 1));
            if (columns)
                out.Grey[(size_t)k * out.Width + j] = v;
            else
                out.Grey[(size_t)j * out.Width + k] = v;
        }
    }
    return out;
}

// print-scaling auto and auto-fit: the picture at its file's resolution
// fits within the margins (the framework's own rule, counted on the head's
// dots).
bool OwnSize(const pappl_pr_options_t* options, const Picture& pic, bool turned)
{
    if (pic.Ppi <= 0 || (options->print_scaling != PAPPL_SCALING_AUTO &&
                         options->print_scaling != PAPPL_SCALING_AUTO_FIT))
        return false;
    const int xres = options->printer_resolution[0], yres = options->printer_resolution[1];
    const long across = turned ? pic.Height : pic.Width, down = turned ? pic.Width : pic.Height;
    const long width =
        (long)options->header.cupsWidth -
        (long)(options->media.left_margin + options->media.right_margin) * xres / 2540;
    const long height =
        (long)options->header.cupsHeight -
        (long)(options->media.bottom_margin + options->media.top_margin) * yres / 2540;
    return across * xres / pic.Ppi <= width && down * yres / pic.Ppi <= height;
}

bool PrintPicture(pappl_job_t* job, pappl_device_t* device, bool png)
{
    FILE* f = fopen(papplJobGetFilename(job), "rb");
    if (!f) {
        papplLogJob(job, PAPPL_LOGLEVEL_ERROR, "Cannot open the job's file.");
        return false;
    }
    Picture pic;
    char why[JMSG_LENGTH_MAX + 64] = "";
    bool ok = png ? ReadPng(f, pic, why, sizeof why) : ReadJpeg(f, pic, why, sizeof why);
    fclose(f);
    if (!ok) {
        papplLogJob(job, PAPPL_LOGLEVEL_ERROR, "Cannot read the picture: %s.", why);
        papplJobSetReasons(job, PAPPL_JREASON_DOCUMENT_FORMAT_ERROR, PAPPL_JREASON_NONE);
        return false;
    }
    pappl_pr_options_t* options = papplJobCreatePrintOptions(job, 1, false);
    const int xres = options->printer_resolution[0], yres = options->printer_resolution[1];
    // The framework turns a wide picture on a tall page a quarter turn; its
    // rows then run down the page, and they are what is widened.
    if (options->orientation_requested == IPP_ORIENT_NONE)
        options->orientation_requested =
            pic.Width > pic.Height && options->header.cupsWidth < options->header.cupsHeight
                ? IPP_ORIENT_LANDSCAPE
                : IPP_ORIENT_PORTRAIT;
    const bool turned = options->orientation_requested == IPP_ORIENT_LANDSCAPE ||
                        options->orientation_requested == IPP_ORIENT_REVERSE_LANDSCAPE;
    if (OwnSize(options, pic, turned))
        options->print_scaling = PAPPL_SCALING_NONE;
    else if (options->print_scaling == PAPPL_SCALING_AUTO ||
             options->print_scaling == PAPPL_SCALING_AUTO_FIT)
        pic.Ppi = 0;  // too large for its own size: the framework fits it
    if (options->print_scaling != PAPPL_SCALING_NONE && xres != yres && xres > 0 && yres > 0)
        pic = Widen(pic, xres, yres, !turned);
    // At its own size without a resolution of its file, the framework takes
    // 200 pixels an inch.
    ok = papplJobFilterImage(job, device, options, pic.Grey.data(), pic.Width, pic.Height, 1,
                             options->print_scaling == PAPPL_SCALING_NONE ? pic.Ppi : 0, true);
    papplJobDeletePrintOptions(options);
    return ok;
}

}  // namespace

bool PrintJpeg(pappl_job_t* job, pappl_device_t* device, void* data)
{
    return PrintPicture(job, device, false);
}

bool PrintPng(pappl_job_t* job, pappl_device_t* device, void* data)
{
    return PrintPicture(job, device, true);
}
