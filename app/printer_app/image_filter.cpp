// JPEG and PNG documents: decoded to grey here and handed to the
// framework's image printing, which scales, centres and dithers them. Its
// scaling takes the printer's dots for square; the head's are not (240 x
// 216, 360 x 180 per inch), so the picture is first widened by the ratio of
// the two resolutions, and it prints in its true proportions.
#include "app/printer_app/printer_app.h"

#include <jpeglib.h>
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// The largest picture taken: the framework's own limit for a JPEG.
const long MaxImagePixels = 16384L * 16384L;

struct Picture {
    int Width = 0, Height = 0;
    std::vector<unsigned char> Grey;  // Width x Height, 255 white
};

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
    if (xres != yres && xres > 0 && yres > 0)
        pic = Widen(pic, xres, yres, !turned);
    // No resolution of the picture: it is fitted to the page, as the
    // framework does for a picture without one.
    ok = papplJobFilterImage(job, device, options, pic.Grey.data(), pic.Width, pic.Height, 1, 0,
                             true);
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
