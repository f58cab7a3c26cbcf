/*
 * Measures a job's delivery by how far the device's own written-bytes count grows between
 * TallyBegin and TallyEnd, against the bytes TallyWrite handed over.
 */
#include "platform/printer_app/device_tally.h"

static size_t Written(pappl_device_t* device)
{
    pappl_devmetrics_t m{};
    papplDeviceGetMetrics(device, &m);
    return m.write_bytes;
}

void TallyBegin(DeviceTally& t, pappl_device_t* device)
{
    t.Device = device;
    t.Base = device ? Written(device) : 0;
    t.Sent = 0;
}

bool TallyWrite(DeviceTally& t, const void* data, size_t n)
{
    // A short write counts as refused and adds nothing to Sent.
    if (!t.Device || papplDeviceWrite(t.Device, data, n) != (ssize_t)n)
        return false;
    t.Sent += n;
    return true;
}

bool TallyEnd(DeviceTally& t, pappl_job_t* job)
{
    if (!t.Device)
        return t.Sent == 0;
    // Must come before the count is read: bytes still held back would look lost.
    papplDeviceFlush(t.Device);
    size_t written = Written(t.Device) - t.Base;
    // With Base 1000, Sent 500 and a count now at 1400, written is 400: short.
    if (written >= t.Sent)
        return true;
    // The framework's formatting knows no %zu.
    papplLogJob(job, PAPPL_LOGLEVEL_ERROR,
                "The device wrote %lu of the job's %lu bytes: the job is not printed whole.",
                (unsigned long)written, (unsigned long)t.Sent);
    papplJobSetMessage(job, "The device wrote %lu of the job's %lu bytes.", (unsigned long)written,
                       (unsigned long)t.Sent);
    return false;
}
