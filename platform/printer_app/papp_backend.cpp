// The backend of text jobs in the printer application: no terminal and no
// keyboard; the printer stream goes to the job's device, and the job's
// cancel stops it at the next pass, as SIGTERM stops the filter. It stands
// in for the filter's backend (platform/cups/) under the same print server
// job (app/cups/).
#include "platform/printer_app/papp_backend.h"
#include "platform/printer_app/device_tally.h"
#include "platform/backend.h"
#include "platform/cups/cups_backend.h"
#include "platform/platform.h"
#include "platform/printer_sink.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

std::mutex Engine;
pappl_job_t* Job;
DeviceTally Device;
char Charset[64];
int TextFd = -1;
bool DryRun;
bool Stopped;  // stopped at a sheet's end: later bytes go nowhere
char Error[200];

// A cancel of the job is the stop the print job looks for between passes.
void LookForCancel()
{
    if (Job && papplJobIsCanceled(Job))
        TerminateRequested = 1;
}

}  // namespace

void PappTextJobBegin(pappl_job_t* job, pappl_device_t* device, const char* charset)
{
    Engine.lock();
    Job = job;
    TallyBegin(Device, device);
    snprintf(Charset, sizeof Charset, "%s", charset && *charset ? charset : "auto");
    TextFd = -1;
    DryRun = Stopped = false;
    Error[0] = '\0';
}

bool PappTextJobEnd()
{
    bool whole = TallyEnd(Device, Job);
    if (TextFd >= 0)
        close(TextFd);
    TextFd = -1;
    Job = nullptr;
    Device = DeviceTally();
    TerminateRequested = 0;
    Engine.unlock();
    return whole;
}

void CupsBackendStart()
{
    // A printer that is off is waited for as long as it takes; a cancel
    // still ends the job. Little is kept back, so that a cancelled job has
    // little left to send.
    PrinterTimeoutMs = 24 * 3600 * 1000;
    PrinterWindowBytes = 16 * 1024;
}

// In the job's log, and a warning or error as the job's message for its
// client to see.
void PappJobMessage(const char* level, const char* text)
{
    if (!Job)
        return;
    bool info = !strcmp(level, "INFO");
    papplLogJob(Job,
                info                        ? PAPPL_LOGLEVEL_INFO
                : !strcmp(level, "WARNING") ? PAPPL_LOGLEVEL_WARN
                                            : PAPPL_LOGLEVEL_ERROR,
                "%s", text);
    if (!info)
        papplJobSetMessage(Job, "%s", text);
}

const char* CupsBackendPrinterDescription() { return nullptr; }

// /dev/fd/N names the open file in a few bytes, however long its own path.
CupsInput CupsBackendOpenText(const char* path, char* name, size_t n, char* why, size_t whyn)
{
    if (!path) {
        snprintf(why, whyn, "the job has no document");
        return CupsInputFailed;
    }
    TextFd = open(path, O_RDONLY | O_CLOEXEC);
    if (TextFd < 0) {
        snprintf(why, whyn, "cannot open the job's document: %s", strerror(errno));
        return CupsInputFailed;
    }
    snprintf(name, n, "/dev/fd/%d", TextFd);
    return CupsInputOpen;
}

void CupsBackendDryRun(int on)
{
    FlushPrinterSink();
    DryRun = on != 0;
}

int CupsBackendStoppedAtSheet() { return Stopped ? 1 : 0; }

const char* TextCharsetSetting() { return Charset; }

// As the filter reads it: the server's own environment.
const char* TextWrapSetting() { return getenv("KOPRAX_WRAP"); }

void BackendPresent()
{
    ForgetScreen();
    LookForCancel();
}

long BackendPrinterWrite(const unsigned char* p, size_t n, int wait_ms)
{
    if (DryRun || Stopped)
        return (long)n;
    if (!TallyWrite(Device, p, n)) {
        snprintf(Error, sizeof Error, "Cannot write the printer stream to the device.");
        return -1;
    }
    return (long)n;
}

int BackendPrinterEndJob(int)
{
    if (Device.Device)
        papplDeviceFlush(Device.Device);
    return 1;
}

const char* BackendPrinterError() { return Error; }

// The device takes each write whole, and tells nothing of what it holds.
long BackendPrinterQueued() { return -1; }

int BackendPrinterCounts() { return 0; }


void BackendPrinterSheetEnd()
{
    if (DryRun || Stopped)
        return;
    // The sheet's bytes are out before it is counted.
    FlushPrinterSink();
    if (Device.Device)
        papplDeviceFlush(Device.Device);
    if (Job)
        papplJobSetImpressionsCompleted(Job, 1);
    LookForCancel();
    if (TerminateRequested)
        Stopped = true;
}
