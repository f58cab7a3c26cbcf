// Text jobs: printed by the print server's job, the one the filter runs,
// with the job's KOPRAX options (and the printer's defaults of them, which
// the framework hands over with the job's own) in the filter's option
// syntax, so that the stream is byte for byte the filter's for the same
// options. Fonts come from KOPRAX's own and the application's font
// directory only.
#include "app/cups/cups_filter.h"
#include "app/cups/cups_options.h"
#include "app/printer_app/printer_app.h"
#include "platform/printer_app/papp_backend.h"

#include <cstdio>
#include <cstring>
#include <string>

const char* const CharsetOption = "koprax-charset";

namespace {

// name='value' with the value's quotes and backslashes escaped, as the
// filter's option string reads it.
void AddOption(std::string& out, const char* name, const char* value)
{
    if (!out.empty())
        out += ' ';
    out += name;
    out += "='";
    for (const char* v = value; *v; v++) {
        if (*v == '\'' || *v == '\\')
            out += '\\';
        out += *v;
    }
    out += '\'';
}

}  // namespace

// The value of a KOPRAX option: the job's, else the printer's default.
static std::string OptionValue(const pappl_pr_options_t* options, ipp_t* defaults, const char* name)
{
    if (const char* v = cupsGetOption(name, options->num_vendor, options->vendor))
        return v;
    std::string def = std::string(name) + "-default";
    char text[1024] = "";
    if (ipp_attribute_t* a = ippFindAttribute(defaults, def.c_str(), IPP_TAG_ZERO))
        ippAttributeString(a, text, sizeof text);
    return text;
}

std::string TextJobOptions(pappl_job_t* job, const pappl_pr_options_t* options)
{
    std::string out;
    AddOption(out, "media", options->media.size_name);
    pappl_printer_t* printer = papplJobGetPrinter(job);
    pappl_pr_driver_data_t data;
    papplPrinterGetDriverData(printer, &data);
    ipp_t* defaults = papplPrinterGetDriverAttributes(printer);
    for (int i = 0; i < data.num_vendor; i++) {
        std::string v = OptionValue(options, defaults, data.vendor[i]);
        if (strcmp(data.vendor[i], CharsetOption) != 0 && !v.empty())
            AddOption(out, data.vendor[i], v.c_str());
    }
    ippDelete(defaults);
    return out;
}

bool PrintTextJob(pappl_job_t* job, pappl_device_t* device, void* data)
{
    pappl_pr_options_t* options = papplJobCreatePrintOptions(job, 0, false);
    std::string opts = TextJobOptions(job, options);
    ipp_t* defaults = papplPrinterGetDriverAttributes(papplJobGetPrinter(job));
    std::string charset = OptionValue(options, defaults, CharsetOption);
    ippDelete(defaults);
    char copies[16];
    snprintf(copies, sizeof copies, "%d", options->copies > 0 ? options->copies : 1);
    const char* head =
        DriverPins(papplPrinterGetDriverName(papplJobGetPrinter(job))) == 24 ? "24" : "9";
    papplLogJob(job, PAPPL_LOGLEVEL_DEBUG, "Text with %s, %s copies, %s pins.", opts.c_str(),
                copies, head);
    CupsMessageHook = PappJobMessage;
    PappTextJobBegin(job, device, charset.c_str());
    int status =
        RunServerJob(opts.c_str(), copies, papplJobGetFilename(job), head, AppFontDirectory());
    bool whole = PappTextJobEnd();
    papplJobDeletePrintOptions(options);
    return status == 0 && whole;
}
