// The raster callbacks: each page comes in grey, at the resolution its
// sender chose (a phone's Apple raster has square pixels, which the head's
// dots are not), and is sampled onto the dots of the head's mode for the
// job's resolution, dithered with the framework's matrix and sent as bit
// images. A cancelled job stops between two bands (a band's commands are
// whole), and its sheet is fed out so that the next job starts at the top
// of a sheet.
#include "app/printer_app/bit_image.h"
#include "app/printer_app/printer_app.h"
#include "platform/printer_app/device_tally.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

struct RasterJob {
    int Pins;
    unsigned Sheet;  // sheets of this job so far
    bool PageOpen;
    BitImagePage Page;
    DeviceTally Device;
    // the page as it comes: its pixels and resolution, grey 255 white or
    // (black_8) 255 black
    unsigned Width, Height;
    int XDpi, YDpi;
    bool WhiteHigh;
    std::vector<unsigned> Source;  // each dot column's source pixel, under its centre
    std::vector<uint8_t> Bits;     // one row of the head's dots
};

// The first head row at or below source row y: rows are sampled at their
// centres, so row y covers head rows [RowStart(y), RowStart(y + 1)).
unsigned RowStart(unsigned y, int from, int to)
{
    return (unsigned)(((unsigned long long)y * (unsigned)to * 2 + (unsigned)from) /
                      (2ULL * (unsigned)from));
}

bool WriteDevice(const uint8_t* data, size_t n, void* user)
{
    return TallyWrite(*(DeviceTally*)user, data, n);
}

RasterJob* JobOf(pappl_job_t* job) { return (RasterJob*)papplJobGetData(job); }

}  // namespace

bool RasterStartJob(pappl_job_t* job, pappl_pr_options_t* options, pappl_device_t* device)
{
    int pins = DriverPins(papplPrinterGetDriverName(papplJobGetPrinter(job)));
    if (!pins) {
        papplLogJob(job, PAPPL_LOGLEVEL_ERROR, "The printer has no KOPRAX driver.");
        return false;
    }
    RasterJob* r = new RasterJob();
    r->Pins = pins;
    r->Sheet = 0;
    r->PageOpen = false;
    TallyBegin(r->Device, device);
    papplJobSetData(job, r);
    return true;
}

bool RasterStartPage(pappl_job_t* job, pappl_pr_options_t* options, pappl_device_t* device,
                     unsigned page)
{
    RasterJob* r = JobOf(job);
    if (!r)
        return false;
    const cups_page_header2_t& h = options->header;
    const HeadMode* mode =
        FindHeadMode(r->Pins, options->printer_resolution[0], options->printer_resolution[1]);
    if (!mode) {
        papplLogJob(job, PAPPL_LOGLEVEL_ERROR, "The %d-pin head cannot print %dx%d dots per inch.",
                    r->Pins, options->printer_resolution[0], options->printer_resolution[1]);
        return false;
    }
    if (h.cupsBitsPerPixel != 8 || h.HWResolution[0] == 0 || h.HWResolution[1] == 0) {
        papplLogJob(job, PAPPL_LOGLEVEL_ERROR, "Page %u is not in grey (%u bits a pixel).", page,
                    h.cupsBitsPerPixel);
        return false;
    }
    r->Width = h.cupsWidth;
    r->Height = h.cupsHeight;
    r->XDpi = (int)h.HWResolution[0];
    r->YDpi = (int)h.HWResolution[1];
    r->WhiteHigh = h.cupsColorSpace != CUPS_CSPACE_K;
    const unsigned width = RowStart(r->Width, r->XDpi, mode->XDpi);
    const unsigned rows = RowStart(r->Height, r->YDpi, mode->YDpi);
    r->Bits.assign((width + 7) / 8, 0);
    r->Source.resize(width);
    for (unsigned x = 0; x < width; x++)
        r->Source[x] = std::min(r->Width - 1, (unsigned)(((2ULL * x + 1) * (unsigned)r->XDpi) /
                                                         (2ULL * (unsigned)mode->XDpi)));
    long long length = SheetUnits(options->media.size_length, mode->FeedUnits, r->Sheet);
    if (!BitImageBegin(r->Page, mode, width, rows, length, WriteDevice, &r->Device)) {
        papplLogJob(job, PAPPL_LOGLEVEL_ERROR, "Page %u of %ux%u dots cannot be printed.", page,
                    width, rows);
        return false;
    }
    r->PageOpen = true;
    papplLogJob(
        job, PAPPL_LOGLEVEL_DEBUG,
        "Page %u: %ux%u pixels at %dx%d per inch on %ux%u dots at %dx%d, sheet %lld/%d inch.", page,
        r->Width, r->Height, r->XDpi, r->YDpi, width, rows, mode->XDpi, mode->YDpi, length,
        mode->FeedUnits);
    return true;
}

bool RasterWriteLine(pappl_job_t* job, pappl_pr_options_t* options, pappl_device_t* device,
                     unsigned y, const unsigned char* line)
{
    RasterJob* r = JobOf(job);
    if (!r || !r->PageOpen)
        return false;
    const HeadMode& m = *r->Page.Mode;
    const unsigned width = r->Page.Width;
    for (unsigned row = RowStart(y, r->YDpi, m.YDpi); row < RowStart(y + 1, r->YDpi, m.YDpi);
         row++) {
        const unsigned char* dither = options->dither[row & 15];
        std::fill(r->Bits.begin(), r->Bits.end(), 0);
        for (unsigned x = 0; x < width; x++) {
            const unsigned char v = line[r->Source[x]];
            unsigned grey = r->WhiteHigh ? v : 255u - v;
            if (grey <= dither[x & 15])
                r->Bits[x / 8] |= (uint8_t)(0x80 >> (x % 8));
        }
        BitImageRow(r->Page, row, r->Bits.data());
    }
    return !r->Page.Failed;
}

bool RasterEndPage(pappl_job_t* job, pappl_pr_options_t* options, pappl_device_t* device,
                   unsigned page)
{
    RasterJob* r = JobOf(job);
    if (!r || !r->PageOpen)
        return false;
    bool stop = papplJobIsCanceled(job);
    bool ok = BitImageEnd(r->Page, stop);
    r->PageOpen = false;
    r->Sheet++;
    papplDeviceFlush(r->Device.Device);
    papplLogJob(job, PAPPL_LOGLEVEL_DEBUG, "Page %u: %llu passes%s.", page, r->Page.Passes,
                stop ? ", stopped and the sheet fed out" : "");
    return ok;
}

bool RasterEndJob(pappl_job_t* job, pappl_pr_options_t* options, pappl_device_t* device)
{
    RasterJob* r = JobOf(job);
    papplJobSetData(job, nullptr);
    bool whole = true;
    if (r) {
        whole = TallyEnd(r->Device, job);
        delete r;
    }
    return whole;
}

// A job in the printer's own language goes to it byte for byte.
bool PrintRawFile(pappl_job_t* job, pappl_pr_options_t* options, pappl_device_t* device)
{
    FILE* f = fopen(papplJobGetFilename(job), "rb");
    if (!f) {
        papplLogJob(job, PAPPL_LOGLEVEL_ERROR, "Cannot open the job's file.");
        return false;
    }
    unsigned char buf[16384];
    bool ok = true;
    size_t n;
    DeviceTally tally;
    TallyBegin(tally, device);
    while (ok && !papplJobIsCanceled(job) && (n = fread(buf, 1, sizeof buf, f)) > 0)
        ok = TallyWrite(tally, buf, n);
    fclose(f);
    ok = TallyEnd(tally, job) && ok;
    return ok;
}
