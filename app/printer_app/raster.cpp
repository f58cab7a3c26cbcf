// The raster callbacks: each page the framework has dithered to black dots
// goes to the printer as bit images of the head's mode for the job's
// resolution. A cancelled job stops between two bands (a band's commands
// are whole), and its sheet is fed out so that the next job starts at the
// top of a sheet.
#include "app/printer_app/bit_image.h"
#include "app/printer_app/printer_app.h"

#include <cstdio>

namespace {

struct RasterJob {
    int Pins;
    unsigned Sheet;         // sheets of this job so far
    bool PageOpen;
    BitImagePage Page;
    pappl_device_t* Device;
};

bool WriteDevice(const uint8_t* data, size_t n, void* user)
{
    return papplDeviceWrite((pappl_device_t*)user, data, n) == (ssize_t)n;
}

RasterJob* JobOf(pappl_job_t* job) { return (RasterJob*)papplJobGetData(job); }

}  // namespace

bool RasterStartJob(pappl_job_t* job, pappl_pr_options_t* options, pappl_device_t* device)
{
    ClaimPrinter(job, &device);
    int pins = DriverPins(papplPrinterGetDriverName(papplJobGetPrinter(job)));
    if (!pins) {
        papplLogJob(job, PAPPL_LOGLEVEL_ERROR, "The printer has no KOPRAX driver.");
        ReleasePrinter(job);
        return false;
    }
    RasterJob* r = new RasterJob();
    r->Pins = pins;
    r->Sheet = 0;
    r->PageOpen = false;
    r->Device = device;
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
    const HeadMode* mode = FindHeadMode(r->Pins, (int)h.HWResolution[0], (int)h.HWResolution[1]);
    if (!mode) {
        papplLogJob(job, PAPPL_LOGLEVEL_ERROR, "The %d-pin head cannot print %ux%u dots per inch.",
                    r->Pins, h.HWResolution[0], h.HWResolution[1]);
        return false;
    }
    if (h.cupsBitsPerPixel != 1) {
        papplLogJob(job, PAPPL_LOGLEVEL_ERROR, "Page %u is not in black dots (%u bits a pixel).",
                    page, h.cupsBitsPerPixel);
        return false;
    }
    long long length = SheetUnits(options->media.size_length, mode->FeedUnits, r->Sheet);
    if (!BitImageBegin(r->Page, mode, h.cupsWidth, h.cupsHeight, length, WriteDevice, r->Device)) {
        papplLogJob(job, PAPPL_LOGLEVEL_ERROR, "Page %u of %ux%u dots cannot be printed.", page,
                    h.cupsWidth, h.cupsHeight);
        return false;
    }
    r->PageOpen = true;
    papplLogJob(job, PAPPL_LOGLEVEL_DEBUG, "Page %u: %ux%u dots at %dx%d per inch, sheet %lld/%d inch.",
                page, h.cupsWidth, h.cupsHeight, mode->XDpi, mode->YDpi, length, mode->FeedUnits);
    return true;
}

bool RasterWriteLine(pappl_job_t* job, pappl_pr_options_t* options, pappl_device_t* device,
                     unsigned y, const unsigned char* line)
{
    RasterJob* r = JobOf(job);
    if (!r || !r->PageOpen)
        return false;
    BitImageRow(r->Page, y, line);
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
    papplDeviceFlush(r->Device);
    papplLogJob(job, PAPPL_LOGLEVEL_DEBUG, "Page %u: %llu passes%s.", page, r->Page.Passes,
                stop ? ", stopped and the sheet fed out" : "");
    return ok;
}

bool RasterEndJob(pappl_job_t* job, pappl_pr_options_t* options, pappl_device_t* device)
{
    RasterJob* r = JobOf(job);
    papplJobSetData(job, nullptr);
    if (r) {
        papplDeviceFlush(r->Device);
        delete r;
        ReleasePrinter(job);
    }
    return true;
}

// A job in the printer's own language goes to it byte for byte.
bool PrintRawFile(pappl_job_t* job, pappl_pr_options_t* options, pappl_device_t* device)
{
    ClaimPrinter(job, &device);
    FILE* f = fopen(papplJobGetFilename(job), "rb");
    if (!f) {
        papplLogJob(job, PAPPL_LOGLEVEL_ERROR, "Cannot open the job's file.");
        ReleasePrinter(job);
        return false;
    }
    unsigned char buf[16384];
    bool ok = true;
    size_t n;
    while (ok && !papplJobIsCanceled(job) && (n = fread(buf, 1, sizeof buf, f)) > 0)
        ok = papplDeviceWrite(device, buf, n) == (ssize_t)n;
    fclose(f);
    papplDeviceFlush(device);
    ReleasePrinter(job);
    return ok;
}
