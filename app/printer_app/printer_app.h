// koprax-printer-app: the 9-pin and 24-pin printers as driverless IPP
// printers, on the printer application framework's main loop (server, add,
// submit, jobs, cancel, shutdown, ...).
#pragma once

#include <pappl/pappl.h>

#include <string>

// The raw printer stream of a job that is already ESC/P (sent as it is).
extern const char* const EscpFormat;

// The two drivers: koprax_9pin and koprax_24pin.
enum { PrinterAppDriverCount = 2 };
extern pappl_pr_driver_t PrinterAppDrivers[PrinterAppDriverCount];
// The print head of a driver's name: 9, 24, or 0 for another name.
int DriverPins(const char* driver_name);
// Fills a new printer's capabilities and callbacks for its driver.
bool PrinterAppDriver(pappl_system_t* system, const char* driver_name, const char* device_uri,
                      const char* device_id, pappl_pr_driver_data_t* data, ipp_t** attrs,
                      void* cbdata);
// A printer just made or loaded: its ribbon among the supplies.
void PrinterAppCreated(pappl_printer_t* printer, void* cbdata);

// The raster callbacks (raster.cpp) and the raw stream.
bool RasterStartJob(pappl_job_t* job, pappl_pr_options_t* options, pappl_device_t* device);
bool RasterStartPage(pappl_job_t* job, pappl_pr_options_t* options, pappl_device_t* device,
                     unsigned page);
bool RasterWriteLine(pappl_job_t* job, pappl_pr_options_t* options, pappl_device_t* device,
                     unsigned y, const unsigned char* line);
bool RasterEndPage(pappl_job_t* job, pappl_pr_options_t* options, pappl_device_t* device,
                   unsigned page);
bool RasterEndJob(pappl_job_t* job, pappl_pr_options_t* options, pappl_device_t* device);
bool PrintRawFile(pappl_job_t* job, pappl_pr_options_t* options, pappl_device_t* device);

// JPEG and PNG documents, in the picture's true proportions on the head's
// dots (image_filter.cpp).
bool PrintJpeg(pappl_job_t* job, pappl_device_t* device, void* data);
bool PrintPng(pappl_job_t* job, pappl_device_t* device, void* data);

// The framework's job threads and held jobs' reasons mended
// (framework_mends.cpp): finds the framework's own functions, called
// before anything else.
void FrameworkMendsFind();

// The filter's option string for a text job's options.
std::string TextJobOptions(pappl_job_t* job, const pappl_pr_options_t* options);
// Text documents, printed by the print server's job (text_job.cpp).
bool PrintTextJob(pappl_job_t* job, pappl_device_t* device, void* data);
// The job option naming the text's code.
extern const char* const CharsetOption;
// The application's own font directory, beside KOPRAX's bundled fonts the
// only place a job's font comes from (system.cpp).
const char* AppFontDirectory();

// The system of the server sub-command, made from its -o options as the
// framework's own is, with the drivers, the text filter and its state file.
pappl_system_t* PrinterAppSystem(int num_options, cups_option_t* options, void* data);
