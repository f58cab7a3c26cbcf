// One job at a time on a printer. The framework (1.3) starts a job's thread
// and only then, in that thread, marks the printer busy; a job submitted or
// finished in between starts a second thread, on the same job or another,
// and both would print into the one device (which the first job's end then
// closes under the second). The first thread to reach KOPRAX's code claims
// the printer. A second thread on the same job ends itself there, before it
// prints or finishes anything; one on another job waits for the claim and,
// where the device was closed at the first job's end (a file: device), opens
// its own.
#include "app/printer_app/printer_app.h"

#include <pthread.h>
#include <unistd.h>

#include <cstring>
#include <map>
#include <mutex>

namespace {

struct Claim {
    pappl_job_t* Job;
    pthread_t Owner;
    int Depth;                  // the owner's nested claims (a picture's raster callbacks)
    pappl_device_t* OwnDevice;  // opened by the claim, closed at its release
};

std::mutex ClaimsLock;
std::map<pappl_printer_t*, Claim> Claims;

// 0 claimed, 1 the job is printing in another thread, 2 another job is.
int TryClaim(pappl_job_t* job, pappl_printer_t* printer)
{
    std::lock_guard<std::mutex> hold(ClaimsLock);
    auto it = Claims.find(printer);
    if (it == Claims.end()) {
        Claims[printer] = Claim{job, pthread_self(), 1, nullptr};
        return 0;
    }
    if (it->second.Job != job)
        return 2;
    if (!pthread_equal(it->second.Owner, pthread_self()))
        return 1;
    it->second.Depth++;
    return 0;
}

}  // namespace

void ClaimPrinter(pappl_job_t* job, pappl_device_t** device)
{
    pappl_printer_t* printer = papplJobGetPrinter(job);
    int r = TryClaim(job, printer);
    if (r == 1) {
        papplLogJob(job, PAPPL_LOGLEVEL_DEBUG,
                    "The job is printing already; its second thread ends.");
        pthread_exit(nullptr);
    }
    if (r == 0)
        return;
    papplLogJob(job, PAPPL_LOGLEVEL_DEBUG, "Waiting for the job before it to end.");
    while ((r = TryClaim(job, printer)) == 2)
        usleep(50000);
    const char* uri = papplPrinterGetDeviceURI(printer);
    if (!uri || strncmp(uri, "file:", 5) != 0)
        return;  // the device stays open while a job is active
    // The job before closed the device at its end: give it time to, then
    // open it again for this one.
    usleep(200000);
    pappl_device_t* own;
    while (!(own = papplPrinterOpenDevice(printer)) && !papplJobIsCanceled(job))
        usleep(50000);
    std::lock_guard<std::mutex> hold(ClaimsLock);
    Claims[printer].OwnDevice = own;
    if (own)
        *device = own;
}

void ReleasePrinter(pappl_job_t* job)
{
    pappl_printer_t* printer = papplJobGetPrinter(job);
    pappl_device_t* own = nullptr;
    {
        std::lock_guard<std::mutex> hold(ClaimsLock);
        auto it = Claims.find(printer);
        if (it == Claims.end() || it->second.Job != job ||
            !pthread_equal(it->second.Owner, pthread_self()) || --it->second.Depth > 0)
            return;
        own = it->second.OwnDevice;
        Claims.erase(it);
    }
    if (own)
        papplPrinterCloseDevice(printer);
}
