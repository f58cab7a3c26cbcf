// What a job handed its device against what the device says it wrote: the
// framework's device keeps a write back and its flush tells no failure, so
// a stream the device never took would otherwise end as a printed job.
#pragma once

#include <pappl/pappl.h>

#include <cstddef>

struct DeviceTally {
    pappl_device_t* Device = nullptr;
    size_t Base = 0;  // the device's written bytes when the job began
    size_t Sent = 0;  // bytes the job handed it
};

void TallyBegin(DeviceTally& t, pappl_device_t* device);
// papplDeviceWrite, counted; false when the device refused the bytes.
bool TallyWrite(DeviceTally& t, const void* data, size_t n);
// Flushes the device; true when it wrote all the job sent. Otherwise the
// shortfall is in the job's log and message.
bool TallyEnd(DeviceTally& t, pappl_job_t* job);
