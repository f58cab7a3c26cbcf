// The server's system: made from the server sub-command's -o options as the
// framework's own main loop makes it (server-port, spool-directory,
// log-file, log-level, listen-hostname, server-hostname, admin-group,
// server-options, auth-service, private-server), and font-directory: where
// fonts of the application's own are taken from; with the two drivers,
// the text and picture filters and the state of the printers kept in a
// file of its own.
#include "app/printer_app/printer_app.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const char* const AppName = "koprax-printer-app";

// Where the printers and their settings are kept: the user's configuration
// directory, or for a service that has no home the system's state
// directory. Kept for the life of the server.
char StateFile[1024];
char SpoolDir[1024];
char FontDir[1024];

pappl_loglevel_t LogLevel(const char* value)
{
    static const struct {
        const char* name;
        pappl_loglevel_t level;
    } Levels[] = {
        {"fatal", PAPPL_LOGLEVEL_FATAL}, {"error", PAPPL_LOGLEVEL_ERROR},
        {"warn", PAPPL_LOGLEVEL_WARN},   {"info", PAPPL_LOGLEVEL_INFO},
        {"debug", PAPPL_LOGLEVEL_DEBUG},
    };
    for (const auto& l : Levels)
        if (value && !strcmp(value, l.name))
            return l.level;
    return PAPPL_LOGLEVEL_WARN;
}

pappl_soptions_t ServerOptions(const char* value)
{
    static const struct {
        const char* name;
        pappl_soptions_t add, remove;
    } Words[] = {
        {"dnssd-host", PAPPL_SOPTIONS_DNSSD_HOST, 0},
        {"no-multi-queue", 0, PAPPL_SOPTIONS_MULTI_QUEUE},
        {"raw-socket", PAPPL_SOPTIONS_RAW_SOCKET, 0},
        {"usb-printer", PAPPL_SOPTIONS_USB_PRINTER, 0},
        {"no-web-interface", 0, PAPPL_SOPTIONS_WEB_INTERFACE},
        {"web-log", PAPPL_SOPTIONS_WEB_LOG, 0},
        {"web-network", PAPPL_SOPTIONS_WEB_NETWORK, 0},
        {"web-remote", PAPPL_SOPTIONS_WEB_REMOTE, 0},
        {"web-security", PAPPL_SOPTIONS_WEB_SECURITY, 0},
        {"no-tls", PAPPL_SOPTIONS_NO_TLS, 0},
    };
    pappl_soptions_t o = PAPPL_SOPTIONS_MULTI_QUEUE | PAPPL_SOPTIONS_WEB_INTERFACE;
    for (const char* w = value; w && *w;) {
        size_t n = strcspn(w, ",");
        if (n == 4 && !strncmp(w, "none", 4))
            o = PAPPL_SOPTIONS_NONE;
        for (const auto& word : Words) {
            if (strlen(word.name) == n && !strncmp(w, word.name, n))
                o = (o | word.add) & ~word.remove;
        }
        w += n;
        if (*w == ',')
            w++;
    }
    return o;
}

// dir/.config, made when missing; false when there is none.
bool ConfigDir(char* out, size_t n)
{
    const char* xdg = getenv("XDG_CONFIG_HOME");
    if (xdg && *xdg && access(xdg, X_OK) == 0)
        return snprintf(out, n, "%s", xdg) < (int)n;
    const char* home = getenv("HOME");
    if (!home || !*home)
        return false;
    if (snprintf(out, n, "%s/.config", home) >= (int)n)
        return false;
    return mkdir(out, 0700) == 0 || errno == EEXIST;
}

void ChoosePlaces(const char* spool, const char* fonts)
{
    char config[900];
    bool user = ConfigDir(config, sizeof config);
    if (user)
        snprintf(StateFile, sizeof StateFile, "%s/%s.state", config, AppName);
    else
        snprintf(StateFile, sizeof StateFile, "/var/lib/%s.state", AppName);
    if (fonts)
        snprintf(FontDir, sizeof FontDir, "%s", fonts);
    else if (user)
        snprintf(FontDir, sizeof FontDir, "%s/%s.fonts", config, AppName);
    else
        snprintf(FontDir, sizeof FontDir, "/var/lib/%s.fonts", AppName);
    if (spool)
        snprintf(SpoolDir, sizeof SpoolDir, "%s", spool);
    else if (user)
        snprintf(SpoolDir, sizeof SpoolDir, "%s/%s.d", config, AppName);
    else
        snprintf(SpoolDir, sizeof SpoolDir, "/var/spool/%s", AppName);
}

bool LoopbackOnly(const char* listen)
{
    return listen && (!strcmp(listen, "localhost") || !strcmp(listen, "127.0.0.1") ||
                      !strcmp(listen, "::1") || !strcmp(listen, "[::1]"));
}

bool SaveState(pappl_system_t* system, void* data)
{
    return papplSystemSaveState(system, StateFile);
}

// A document whose type the client did not give: text when its start has
// no NUL and no ESC, so that a printer stream is never taken for text.
const char* TypeOfDocument(const unsigned char* header, size_t n, void* data)
{
    if (n == 0)
        return nullptr;
    for (size_t i = 0; i < n; i++)
        if (header[i] == 0 || header[i] == 0x1B)
            return nullptr;
    return "text/plain";
}

}  // namespace

const char* AppFontDirectory() { return FontDir; }

pappl_system_t* PrinterAppSystem(int num_options, cups_option_t* options, void* data)
{
    const char* value;
    int port = 0;
    if ((value = cupsGetOption("server-port", num_options, options)) != nullptr) {
        char* end;
        errno = 0;
        long p = strtol(value, &end, 10);
        if (p < 0 || p > 65535 || errno == ERANGE || *end || end == value) {
            fprintf(stderr, "%s: Bad 'server-port' value.\n", AppName);
            return nullptr;
        }
        port = (int)p;
    }
    ChoosePlaces(cupsGetOption("spool-directory", num_options, options),
                 cupsGetOption("font-directory", num_options, options));
    const char* listen = cupsGetOption("listen-hostname", num_options, options);
    pappl_soptions_t soptions =
        ServerOptions(cupsGetOption("server-options", num_options, options));
    // A server that only this machine can reach offers no encrypted IPP:
    // its clients are local, and the framework never names ipps to them.
    if (cupsGetOption("private-server", num_options, options) || LoopbackOnly(listen))
        soptions |= PAPPL_SOPTIONS_NO_TLS;

    pappl_system_t* system =
        papplSystemCreate(soptions, AppName, port, "_print,_universal", SpoolDir,
                          cupsGetOption("log-file", num_options, options),
                          LogLevel(cupsGetOption("log-level", num_options, options)),
                          cupsGetOption("auth-service", num_options, options), false);
    if (!system)
        return nullptr;
    if ((value = cupsGetOption("admin-group", num_options, options)) != nullptr)
        papplSystemSetAdminGroup(system, value);
    if ((value = cupsGetOption("server-hostname", num_options, options)) != nullptr)
        papplSystemSetHostName(system, value);
    if (!cupsGetOption("private-server", num_options, options))
        papplSystemAddListeners(system, listen);

    papplSystemSetPrinterDrivers(system, PrinterAppDriverCount, PrinterAppDrivers, nullptr,
                                 PrinterAppCreated, PrinterAppDriver, nullptr);
    papplSystemSetMIMECallback(system, TypeOfDocument, nullptr);
    // Taken before the framework's own picture filters, which look for a
    // filter to the printer's format first.
    papplSystemAddMIMEFilter(system, "image/jpeg", EscpFormat, PrintJpeg, nullptr);
    papplSystemAddMIMEFilter(system, "image/png", EscpFormat, PrintPng, nullptr);
    papplSystemAddMIMEFilter(system, "text/plain", EscpFormat, PrintTextJob, nullptr);
    papplSystemSetFooterHTML(system, "KOPRAX " KOPRAX_VERSION);
    // The printers are read back after the drivers are known.
    papplSystemLoadState(system, StateFile);
    papplSystemSetSaveCallback(system, SaveState, nullptr);
    return system;
}
