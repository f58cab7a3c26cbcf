// The printer application's backend for the print server's job: the
// stream goes to the device of the job being printed, a cancel of that job
// is the stop, each sheet counts as an impression. One text job at a time
// runs through it (the engine's state is global): PappTextJobBegin takes
// the engine, PappTextJobEnd gives it back.
#pragma once

#include <pappl/pappl.h>

// The job, its device and its text code ("auto", "utf-8", "viscii", or a
// name iconv knows; null: auto) until PappTextJobEnd.
void PappTextJobBegin(pappl_job_t* job, pappl_device_t* device, const char* charset);
// PappTextJobEnd: false when the device did not write all the job sent.
bool PappTextJobEnd();

// A message of the print server's job: in the job's log, and a warning or
// an error as the job's message.
void PappJobMessage(const char* level, const char* text);
