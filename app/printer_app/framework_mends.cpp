// Two faults of the printer application framework of the 1.x series, mended
// where it reaches its own functions through the dynamic linker (Debian
// builds it without -Bsymbolic): a definition in this program takes the
// framework's place, and calls the framework's own.
//
// 1. A job's thread. The framework starts the first pending job's thread
//    and only in that thread marks the job processing and the printer busy;
//    a job submitted, released or finished in between starts a second
//    thread on the same job. That thread printed the job a second time once
//    the first had ended (its end then left the framework's lists of jobs
//    wrong and later jobs unprinted), or ran beside another job on the one
//    device. Here a job's thread runs only while the job is pending and no
//    other thread runs it, and one job at a time runs on a printer.
// 2. A held job's reasons. The framework's list of job-state-reasons stops
//    before its last reason, 'job-hold-until-specified': a job held with
//    job-hold-until had no job-state-reasons at all, which IPP requires.
#include "app/printer_app/printer_app.h"

#include <dlfcn.h>

#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>

extern "C" {
// The framework's own, as 1.x declares them (not in its public headers).
void* _papplJobProcess(pappl_job_t* job);
void _papplJobCopyStateNoLock(pappl_job_t* job, ipp_tag_t group_tag, ipp_t* ipp, cups_array_t* ra);
}

namespace {

using ProcessFn = void* (*)(pappl_job_t*);
using CopyStateFn = void (*)(pappl_job_t*, ipp_tag_t, ipp_t*, cups_array_t*);

ProcessFn RealProcess;
CopyStateFn RealCopyState;

std::mutex ThreadsLock;
std::condition_variable PrinterFree;
std::set<pappl_job_t*> RunningJobs;       // a thread runs these
std::set<pappl_printer_t*> BusyPrinters;  // one of those jobs is on these

// The job may still start: pending, and no other thread has it.
bool MayStart(pappl_job_t* job)
{
    return !RunningJobs.count(job) && papplJobGetState(job) == IPP_JSTATE_PENDING;
}

// The last attribute of a message, before more are added.
ipp_attribute_t* LastAttribute(ipp_t* ipp)
{
    ipp_attribute_t* last = nullptr;
    for (ipp_attribute_t* a = ippFirstAttribute(ipp); a; a = ippNextAttribute(ipp))
        last = a;
    return last;
}

// An attribute of that name after `after` (all of them for nullptr).
bool NamedAfter(ipp_t* ipp, ipp_attribute_t* after, const char* name)
{
    bool past = after == nullptr;
    for (ipp_attribute_t* a = ippFirstAttribute(ipp); a; a = ippNextAttribute(ipp)) {
        if (past) {
            const char* n = ippGetName(a);
            if (n && strcmp(n, name) == 0)
                return true;
        } else if (a == after) {
            past = true;
        }
    }
    return false;
}

}  // namespace

void FrameworkMendsFind()
{
    RealProcess = (ProcessFn)dlsym(RTLD_NEXT, "_papplJobProcess");
    RealCopyState = (CopyStateFn)dlsym(RTLD_NEXT, "_papplJobCopyStateNoLock");
    // A framework without them never calls the definitions here either.
    if (!RealProcess || !RealCopyState)
        fprintf(stderr,
                "koprax-printer-app: the printer application framework is not the 1.x series "
                "KOPRAX knows; jobs may be started twice and held jobs lack their reasons.\n");
}

void* _papplJobProcess(pappl_job_t* job)
{
    pappl_printer_t* printer = papplJobGetPrinter(job);
    {
        std::unique_lock<std::mutex> hold(ThreadsLock);
        if (!MayStart(job)) {
            papplLogJob(job, PAPPL_LOGLEVEL_DEBUG, "A second thread for the job ends.");
            return nullptr;
        }
        RunningJobs.insert(job);
        PrinterFree.wait(hold, [&] { return !BusyPrinters.count(printer); });
        // Cancelled while it waited, or held (its release starts a thread anew).
        if (papplJobGetState(job) != IPP_JSTATE_PENDING) {
            RunningJobs.erase(job);
            return nullptr;
        }
        BusyPrinters.insert(printer);
    }
    void* result = RealProcess(job);
    {
        std::lock_guard<std::mutex> hold(ThreadsLock);
        RunningJobs.erase(job);
        BusyPrinters.erase(printer);
    }
    PrinterFree.notify_all();
    return result;
}

void _papplJobCopyStateNoLock(pappl_job_t* job, ipp_tag_t group_tag, ipp_t* ipp, cups_array_t* ra)
{
    const char* reasons = "job-state-reasons";
    ipp_attribute_t* before = LastAttribute(ipp);
    RealCopyState(job, group_tag, ipp, ra);
    // The framework adds the attribute whenever it is asked for, except for
    // reasons past the end of its list, of which 1.x has the one.
    if ((!ra || cupsArrayFind(ra, (void*)reasons)) && !NamedAfter(ipp, before, reasons))
        ippAddString(ipp, group_tag, IPP_CONST_TAG(IPP_TAG_KEYWORD), reasons, nullptr,
                     "job-hold-until-specified");
}
