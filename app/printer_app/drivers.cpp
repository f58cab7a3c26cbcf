// The two drivers: what a 9-pin and a 24-pin ESC/P printer can do, in the
// terms an IPP client asks about. The paper sizes are those of the settings
// (and the filter's printer descriptions), on continuous paper or single
// sheets, with the filter's margins: 1/4 inch at the sides, none at the top
// and bottom of continuous paper.
#include "app/printer_app/printer_app.h"
#include "settings/settings.h"

#include <dirent.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

const char* const EscpFormat = "application/vnd.koprax-escp";

pappl_pr_driver_t PrinterAppDrivers[PrinterAppDriverCount] = {
    {"koprax_9pin", "KOPRAX 9-pin ESC/P", "MFG:Generic;MDL:9-pin ESC/P;CMD:ESCP;", nullptr},
    {"koprax_24pin", "KOPRAX 24-pin ESC/P", "MFG:Generic;MDL:24-pin ESC/P;CMD:ESCP;", nullptr},
};

namespace {

const char* const Media[] = {
    "na_letter_8.5x11in",
    "iso_a4_210x297mm",
    "na_legal_8.5x14in",
    "na_executive_7.25x10.5in",
    // A custom length from 3.5 to 14 inches, as the filter takes one.
    "custom_min_3.5x3.5in",
    "custom_max_8.5x14in",
};

// 1/4 inch in hundredths of a millimetre: the filter's side margins.
const int SideMargin = 635;

// The dots that print for a grey: a 16 x 16 ordered (Bayer) matrix. A
// pixel prints black when its grey (255 white) is at most the matrix value.
// A dot is wider than a pixel and its neighbours overlap it, so the values
// are bent by `gain`: fewer dots for a light grey, about as much paper
// covered as the grey asks for.
void MakeDither(pappl_dither_t d, double gain)
{
    for (int y = 0; y < 16; y++) {
        for (int x = 0; x < 16; x++) {
            // the Bayer rank: the bits of x ^ y and y interleaved, the
            // lowest bits of the place the highest of the rank
            int r = 0;
            for (int i = 0; i < 4; i++) {
                int xb = (x >> i) & 1, yb = (y >> i) & 1;
                r |= (((xb ^ yb) << 1) | yb) << (2 * (3 - i));
            }
            double f = (r + 0.5) / 256.0;
            double v = 255.0 * pow(1.0 - f, gain);
            d[y][x] = (unsigned char)(v < 0 ? 0 : v > 254 ? 254 : v);
        }
    }
}

// The sound of the printer's buzzer (BEL) is its way to show itself.
void Identify(pappl_printer_t* printer, pappl_identify_actions_t actions, const char* message)
{
    if (!(actions & PAPPL_IDENTIFY_ACTIONS_SOUND))
        return;
    pappl_device_t* device = papplPrinterOpenDevice(printer);
    if (!device)
        return;                                   // busy with a job: it shows itself by printing
    static const unsigned char Bell[1] = {0x07};  // BEL: the buzzer
    papplDeviceWrite(device, Bell, sizeof Bell);
    papplDeviceFlush(device);
    papplPrinterCloseDevice(printer);
}

void SetMedia(pappl_media_col_t& m, const char* name, const char* source)
{
    pwg_media_t* pwg = pwgMediaForPWG(name);
    memset(&m, 0, sizeof m);
    m.left_margin = m.right_margin = SideMargin;
    m.size_width = pwg ? pwg->width : 21590;
    m.size_length = pwg ? pwg->length : 27940;
    strncpy(m.size_name, name, sizeof m.size_name - 1);
    strncpy(m.source, source, sizeof m.source - 1);
    strncpy(m.type, "continuous", sizeof m.type - 1);
    m.tracking = PAPPL_MEDIA_TRACKING_CONTINUOUS;
}

// What the framework does not say about itself and IPP Everywhere clients
// look for: rendering intents (none: the page is dithered as it comes),
// the back side of PWG raster sheets (there is none), and the attributes
// of the job a client may name per document or page range.
// The initial value of a stored setting, whatever the settings hold now
// (another job may be printing with its own).
int Initial(const int16_t& field) { return FieldOf(field).Initial; }

// The fonts a job may name: the bundled ones by their names, and each .prf
// of the application's font directory by its file name.
std::vector<std::string> FontChoices()
{
    std::vector<std::string> fonts = {"ZO-Courier", "ZO-Chancery", "ZO-Palatino"};
    if (DIR* d = opendir(AppFontDirectory())) {
        while (dirent* e = readdir(d)) {
            size_t n = strlen(e->d_name);
            if (n > 4 && n <= 12 && !strcasecmp(e->d_name + n - 4, ".prf"))
                fonts.push_back(e->d_name);
        }
        closedir(d);
    }
    return fonts;
}

// KOPRAX's options of a text job, by the filter's option names and in its
// units (distances in points), with KOPRAX's initial settings as defaults.
void AddKopraxOptions(ipp_t* a, pappl_pr_driver_data_t* data)
{
    auto vendor = [&](const char* name) { data->vendor[data->num_vendor++] = name; };
    auto name = [](const char* base, const char* part) { return std::string(base) + part; };
    auto range = [&](const char* opt, int lo, int hi, int def) {
        vendor(opt);
        ippAddRange(a, IPP_TAG_PRINTER, name(opt, "-supported").c_str(), lo, hi);
        ippAddInteger(a, IPP_TAG_PRINTER, IPP_TAG_INTEGER, name(opt, "-default").c_str(), def);
    };
    auto keywords = [&](const char* opt, const std::vector<std::string>& values, const char* def) {
        vendor(opt);
        std::vector<const char*> v;
        for (const std::string& s : values)
            v.push_back(s.c_str());
        ippAddStrings(a, IPP_TAG_PRINTER, IPP_TAG_KEYWORD, name(opt, "-supported").c_str(),
                      (int)v.size(), nullptr, v.data());
        ippAddString(a, IPP_TAG_PRINTER, IPP_TAG_KEYWORD, name(opt, "-default").c_str(), nullptr,
                     def);
    };
    // points of a distance in 1/216 inch, and of pica spaces (1/10 inch)
    auto points = [](int vmi) { return vmi / 3; };

    vendor("cpi");
    static const int Pitches[] = {10, 12};
    ippAddIntegers(a, IPP_TAG_PRINTER, IPP_TAG_INTEGER, "cpi-supported", 2, Pitches);
    ippAddInteger(a, IPP_TAG_PRINTER, IPP_TAG_INTEGER, "cpi-default",
                  Pitches[Initial(Pitch.Index)]);
    static const std::vector<std::string> Spacings = {"6", "5", "4", "3", "2.5"};
    keywords("lpi", Spacings, Spacings[(size_t)Initial(LineSpacing.Index)].c_str());
    range("page-top", 0, 1008, points(Initial(TopMargin)));
    range("page-bottom", 0, 1008, points(Initial(BottomMargin)));
    range("page-left", 0, 684, Initial(LeftOffset) * 72 / 10);
    std::vector<std::string> fonts = FontChoices();
    keywords("koprax-font", fonts, fonts[(size_t)Initial(Fonts.Index)].c_str());
    vendor("koprax-page-numbers");
    ippAddBoolean(a, IPP_TAG_PRINTER, "koprax-page-numbers-supported", 1);
    ippAddBoolean(a, IPP_TAG_PRINTER, "koprax-page-numbers-default", Initial(Paging) == 1);
    range("koprax-page-number-column", 0, PageNumColumnMax, Initial(PageNumColumn));
    range("koprax-first-page-number", 1, LastPage, Initial(FirstPage));
    range("koprax-tab-width", FieldOf(TabWidth).Low, FieldOf(TabWidth).High, Initial(TabWidth));
    // The text code: auto (the filter's detection), utf-8, viscii, or any
    // name iconv knows, as text.
    vendor(CharsetOption);
    ippAddString(a, IPP_TAG_PRINTER, IPP_TAG_TEXT, name(CharsetOption, "-default").c_str(), nullptr,
                 "auto");
}

ipp_t* DriverAttributes(pappl_pr_driver_data_t* data)
{
    ipp_t* a = ippNew();
    AddKopraxOptions(a, data);
    ippAddString(a, IPP_TAG_PRINTER, IPP_CONST_TAG(IPP_TAG_KEYWORD),
                 "print-rendering-intent-default", nullptr, "auto");
    ippAddString(a, IPP_TAG_PRINTER, IPP_CONST_TAG(IPP_TAG_KEYWORD),
                 "print-rendering-intent-supported", nullptr, "auto");
    ippAddString(a, IPP_TAG_PRINTER, IPP_CONST_TAG(IPP_TAG_KEYWORD),
                 "pwg-raster-document-sheet-back", nullptr, "normal");
    ippAddBoolean(a, IPP_TAG_PRINTER, "preferred-attributes-supported", 0);
    static const char* const Overrides[] = {"document-number", "pages"};
    ippAddStrings(a, IPP_TAG_PRINTER, IPP_CONST_TAG(IPP_TAG_KEYWORD), "overrides-supported", 2,
                  nullptr, Overrides);
    return a;
}

}  // namespace

int DriverPins(const char* driver_name)
{
    if (driver_name && !strcmp(driver_name, PrinterAppDrivers[0].name))
        return 9;
    if (driver_name && !strcmp(driver_name, PrinterAppDrivers[1].name))
        return 24;
    return 0;
}

bool PrinterAppDriver(pappl_system_t* system, const char* driver_name, const char* device_uri,
                      const char* device_id, pappl_pr_driver_data_t* data, ipp_t** attrs,
                      void* cbdata)
{
    const int pins = DriverPins(driver_name);
    if (!pins) {
        papplLog(system, PAPPL_LOGLEVEL_ERROR, "No driver named '%s'; the drivers are %s and %s.",
                 driver_name ? driver_name : "", PrinterAppDrivers[0].name,
                 PrinterAppDrivers[1].name);
        return false;
    }
    const pappl_pr_driver_t& driver = PrinterAppDrivers[pins == 9 ? 0 : 1];
    strncpy(data->make_and_model, driver.description, sizeof data->make_and_model - 1);

    data->printfile_cb = PrintRawFile;
    data->rstartjob_cb = RasterStartJob;
    data->rstartpage_cb = RasterStartPage;
    data->rwriteline_cb = RasterWriteLine;
    data->rendpage_cb = RasterEndPage;
    data->rendjob_cb = RasterEndJob;
    data->identify_cb = Identify;
    data->format = EscpFormat;

    data->ppm = 1;
    data->kind = PAPPL_KIND_DOCUMENT;
    data->identify_supported = PAPPL_IDENTIFY_ACTIONS_SOUND;
    data->identify_default = PAPPL_IDENTIFY_ACTIONS_SOUND;
    data->has_supplies = true;

    // Grey pages: the framework then hands the sender's own page header to
    // the raster callbacks, which sample the page, at whatever resolution
    // it came, onto the head's dots and dither it there.
    data->color_supported = PAPPL_COLOR_MODE_AUTO | PAPPL_COLOR_MODE_MONOCHROME;
    data->color_default = PAPPL_COLOR_MODE_MONOCHROME;
    data->raster_types = PAPPL_PWG_RASTER_TYPE_SGRAY_8;
    data->force_raster_type = PAPPL_PWG_RASTER_TYPE_NONE;
    data->content_default = PAPPL_CONTENT_AUTO;
    data->quality_default = IPP_QUALITY_NORMAL;
    data->scaling_default = PAPPL_SCALING_AUTO;
    data->orient_default = IPP_ORIENT_PORTRAIT;
    data->sides_supported = PAPPL_SIDES_ONE_SIDED;
    data->sides_default = PAPPL_SIDES_ONE_SIDED;
    data->duplex = PAPPL_DUPLEX_NONE;
    data->finishings = PAPPL_FINISHINGS_NONE;

    // The draft resolution first, as print-quality=draft takes the first
    // and normal and high the last.
    data->num_resolution = 2;
    if (pins == 9) {
        data->x_resolution[0] = 120, data->y_resolution[0] = 72;
        data->x_resolution[1] = 240, data->y_resolution[1] = 216;
    } else {
        data->x_resolution[0] = 180, data->y_resolution[0] = 180;
        data->x_resolution[1] = 360, data->y_resolution[1] = 180;
    }
    data->x_default = data->x_resolution[1];
    data->y_default = data->y_resolution[1];
    MakeDither(data->gdither, pins == 9 ? 2.0 : 1.5);
    MakeDither(data->pdither, pins == 9 ? 2.0 : 1.5);

    data->left_right = SideMargin;
    data->bottom_top = 0;
    data->borderless = false;
    data->num_media = (int)(sizeof Media / sizeof Media[0]);
    for (int i = 0; i < data->num_media; i++)
        data->media[i] = Media[i];
    data->num_source = 2;
    data->source[0] = "main";    // the tractor's continuous paper
    data->source[1] = "manual";  // a sheet fed by hand
    data->num_type = 2;
    data->type[0] = "continuous";
    data->type[1] = "stationery";
    data->tracking_supported = PAPPL_MEDIA_TRACKING_CONTINUOUS;
    SetMedia(data->media_default, Media[0], "main");
    SetMedia(data->media_ready[0], Media[0], "main");
    SetMedia(data->media_ready[1], Media[0], "manual");
    strncpy(data->media_ready[1].type, "stationery", sizeof data->media_ready[1].type - 1);

    *attrs = DriverAttributes(data);
    return true;
}

void PrinterAppCreated(pappl_printer_t* printer, void* cbdata)
{
    pappl_supply_t ribbon;
    memset(&ribbon, 0, sizeof ribbon);
    ribbon.color = PAPPL_SUPPLY_COLOR_BLACK;
    strncpy(ribbon.description, "Ribbon", sizeof ribbon.description - 1);
    ribbon.is_consumed = true;
    ribbon.level = -1;  // a ribbon tells nobody how much ink it has left
    ribbon.type = PAPPL_SUPPLY_TYPE_INK_RIBBON;
    papplPrinterSetSupplies(printer, 1, &ribbon);
}
