// koprax-preview: draws a printer stream that KOPRAX wrote as one PNG per
// sheet of continuous paper, as the 9-pin or 24-pin printer would print it.
#include "platform/files.h"
#include "platform/platform.h"
#include "tools/preview/paper.h"
#include "tools/preview/cli/png_out.h"
#include "tools/preview/cli/stop.h"
#include "tools/preview/preview.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>
#include <sys/stat.h>

namespace {

const char* const Usage =
    "usage: koprax-preview [options] IN.prn OUTPREFIX\n"
    "Draws the printer stream IN.prn (- for standard input) as OUTPREFIX-1.png,\n"
    "OUTPREFIX-2.png, ... one image per sheet of continuous paper.\n"
    "  --paper P        letter, a4, legal, exec, or a sheet length in 1/216 inch\n"
    "                   (default: the paper of KOPRAX.PAR here, else letter)\n"
    "  --dpi N          image resolution, 36 to 1200 dots per inch (default 144)\n"
    "  --as-sent        draw every dot as sent, also those the print head drops\n"
    "  --count-dropped  print how many dots the print head drops\n"
    "  --max-sheets N   stop after N sheets of paper (default 1000)\n"
    "  --head 9|24      the printer's print head: ESC J in 1/216 inch (9) or 1/180\n"
    "                   with ESC * 39 and 40 (24); default KOPRAX_HEAD, else 9\n"
    "  -h, --help       show this text\n"
    "  -V, --version    show the version\n";

// A stream of nothing but form feeds must not fill the disk with pictures
// of white paper: the sheets drawn are limited, and blank sheets are held
// back until a sheet with ink follows them. Of the blank sheets at the end
// only the first is written.
const long DefaultMaxSheets = 1000;

struct Output {
    std::string prefix;
    int dpi;
    long maxSheets;
    long heldBlank;  // blank sheets not written yet
    bool limitReached;
};

bool WritePng(Output* out, const PreviewSheet& sheet)
{
    std::string path = out->prefix + "-" + std::to_string(sheet.number) + ".png";
    char why[256];
    if (WriteSheetPng(path.c_str(), sheet, out->dpi, why, sizeof why))
        return true;
    fprintf(stderr, "koprax-preview: cannot write %s: %s\n", path.c_str(), why);
    return false;
}

// The held blank sheets, up to `count` of them, in paper order.
bool WriteHeldBlank(Output* out, const PreviewSheet& after, long count)
{
    PreviewSheet blank = after;
    blank.inked = false;
    blank.ink = nullptr;  // white paper, drawn row by row
    long first = after.number - out->heldBlank;
    for (long i = 0; i < count; i++) {
        blank.number = (int)(first + i);
        if (!WritePng(out, blank))
            return false;
    }
    out->heldBlank -= count;
    return true;
}

bool WriteSheet(const PreviewSheet& sheet, void* user)
{
    Output* out = (Output*)user;
    if (sheet.number > out->maxSheets) {
        out->limitReached = true;
        return false;
    }
    if (!sheet.inked) {
        out->heldBlank++;
        return true;
    }
    return WriteHeldBlank(out, sheet, out->heldBlank) && WritePng(out, sheet);
}

int UsageError(const char* message, const char* arg)
{
    fprintf(stderr, "koprax-preview: %s%s\n%s", message, arg ? arg : "", Usage);
    return 2;
}

// "--name value" or "--name=value": the value, or null when absent.
const char* OptionValue(int argc, char** argv, int* i, const char* name)
{
    size_t n = strlen(name);
    if (strncmp(argv[*i], name, n) != 0)
        return nullptr;
    if (argv[*i][n] == '=')
        return argv[*i] + n + 1;
    if (argv[*i][n] == '\0' && *i + 1 < argc)
        return argv[++*i];
    return nullptr;
}

bool IsOption(const char* arg, const char* name)
{
    size_t n = strlen(name);
    return strncmp(arg, name, n) == 0 && (arg[n] == '\0' || arg[n] == '=');
}

// What the command line asks for.
struct Request {
    PreviewOptions opt;
    long maxSheets = DefaultMaxSheets;
    bool countDropped = false;
    const char* in = nullptr;
    const char* prefix = nullptr;
};

// Reads the command line into req: -1 to go on, else the exit status
// (0 after --help or --version, 2 for a usage error, already told).
int ParseArguments(int argc, char** argv, Request& req)
{
    PreviewOptions& opt = req.opt;
    bool paperGiven = false;
    // The same choice KOPRAX prints with, unless told otherwise.
    const char* head = getenv("KOPRAX_HEAD");
    if (head && !*head)
        head = nullptr;
    bool headGiven = false;
    const char* positional[2] = {nullptr, nullptr};
    int npos = 0;

    for (int i = 1; i < argc; i++) {
        const char* arg = argv[i];
        if (strcmp(arg, "-h") == 0 || strcmp(arg, "--help") == 0) {
            fputs(Usage, stdout);
            return 0;
        } else if (strcmp(arg, "-V") == 0 || strcmp(arg, "--version") == 0) {
            fputs("koprax-preview " KOPRAX_VERSION "\n", stdout);
            return 0;
        } else if (IsOption(arg, "--paper")) {
            const char* v = OptionValue(argc, argv, &i, "--paper");
            PaperChoice paper;
            if (!v || !PaperFromName(v, &paper))
                return UsageError(
                    "--paper wants letter, a4, legal, exec or a length of 72 to 21600 (1/216 inch), not ",
                    v ? v : "nothing");
            opt.paperLengthVMI = paper.lengthVMI;
            opt.paperWidthInches = paper.widthInches;
            paperGiven = true;
        } else if (IsOption(arg, "--dpi")) {
            const char* v = OptionValue(argc, argv, &i, "--dpi");
            char* end = nullptr;
            long dpi = v ? strtol(v, &end, 10) : 0;
            if (!v || *v == '\0' || *end != '\0' || dpi < PreviewMinDpi || dpi > PreviewMaxDpi)
                return UsageError("--dpi wants a number from 36 to 1200, not ", v ? v : "nothing");
            opt.dpi = (int)dpi;
        } else if (IsOption(arg, "--max-sheets")) {
            const char* v = OptionValue(argc, argv, &i, "--max-sheets");
            char* end = nullptr;
            long n = v ? strtol(v, &end, 10) : 0;
            if (!v || *v == '\0' || *end != '\0' || n < 1 || n > 1000000)
                return UsageError("--max-sheets wants a number from 1 to 1000000, not ",
                                  v ? v : "nothing");
            req.maxSheets = n;
        } else if (IsOption(arg, "--head")) {
            head = OptionValue(argc, argv, &i, "--head");
            if (!head)
                return UsageError("--head wants 9 or 24, not ", "nothing");
            headGiven = true;
        } else if (strcmp(arg, "--as-sent") == 0) {
            opt.asSent = true;
        } else if (strcmp(arg, "--count-dropped") == 0) {
            req.countDropped = true;
        } else if (arg[0] == '-' && arg[1] != '\0') {
            return UsageError("unknown option ", arg);
        } else if (npos < 2) {
            positional[npos++] = arg;
        } else {
            return UsageError("one stream and one output prefix, not also ", arg);
        }
    }
    if (npos < 2)
        return UsageError("a printer stream and an output prefix are needed", nullptr);
    if (head && strcmp(head, "9") != 0 && strcmp(head, "24") != 0)
        return UsageError(
            headGiven ? "--head wants 9 or 24, not " : "KOPRAX_HEAD must be 9 or 24, not ", head);
    opt.head = head && strcmp(head, "24") == 0 ? 24 : 9;

    if (!paperGiven) {
        PaperChoice paper;
        if (PaperFromParamFile("KOPRAX.PAR", &paper) < 0)
            fprintf(stderr, "koprax-preview: warning: the custom paper length in KOPRAX.PAR "
                            "cannot be drawn; using letter\n");
        opt.paperLengthVMI = paper.lengthVMI;
        opt.paperWidthInches = paper.widthInches;
    }
    req.in = positional[0];
    req.prefix = positional[1];
    return -1;
}

// The stream, opened: standard input for "-"; null (errno set) when it
// cannot be read, a directory included.
FILE* OpenStream(const char* in)
{
    FILE* f = strcmp(in, "-") == 0 ? stdin : fopen(in, "rb");
    struct stat st;
    if (f && fstat(fileno(f), &st) == 0 && S_ISDIR(st.st_mode)) {
        fclose(f);
        f = nullptr;
        errno = EISDIR;
    }
    return f;
}

// What one run found, for the report.
struct Outcome {
    bool ok = false;  // every sheet drawn and written
    bool readError = false;
    int readErrno = 0;
    long lastBlank = 0;  // number of the first blank sheet at the end
};

// Draws the whole stream into pictures.
Outcome DrawStream(Preview& pv, FILE* f, Output& out)
{
    Outcome r;
    // Read and draw piece by piece: only two sheets are ever held.
    static uint8_t buf[65536];
    size_t n;
    while (!pv.failed && !Terminating() && (n = fread(buf, 1, sizeof buf, f)) > 0)
        PreviewFeed(pv, buf, n);
    r.readError = ferror(f) != 0;
    r.readErrno = errno;
    // Stopped: the pictures already written are whole; none is half there.
    if (Terminating())
        return r;
    r.ok = PreviewEnd(pv);
    if (r.ok && out.heldBlank > 0) {
        PreviewSheet end = {pv.sheetsOut + 1, pv.width, pv.height, nullptr, false};
        r.lastBlank = end.number - out.heldBlank;
        r.ok = WriteHeldBlank(&out, end, 1);
    }
    return r;
}

// Tells what the run left out or could not do; the exit status.
int Report(const Request& req, const Preview& pv, const Output& out, Outcome r)
{
    if (out.limitReached) {
        r.ok = true;
        fprintf(stderr,
                "koprax-preview: warning: stopped after %ld sheets (--max-sheets); "
                "the rest of the stream is not drawn\n",
                out.maxSheets);
    } else if (r.ok && out.heldBlank > 0)
        fprintf(stderr,
                "koprax-preview: warning: %ld more blank sheet%s after sheet %ld "
                "not written\n",
                out.heldBlank, out.heldBlank == 1 ? "" : "s", r.lastBlank);

    int status = 0;
    if (r.readError) {
        fprintf(stderr, "koprax-preview: cannot read %s: %s\n", req.in, strerror(r.readErrno));
        status = 1;
    }
    if (!r.ok)
        status = 1;
    if (pv.truncated)
        fprintf(stderr, "koprax-preview: warning: the stream ends inside a command; "
                        "drawn up to there\n");
    if (pv.skipped)
        fprintf(stderr,
                "koprax-preview: warning: %llu bytes or commands skipped "
                "(not drawn by the preview)\n",
                pv.skipped);
    if (req.countDropped)
        printf("dropped dots: %llu\n", pv.droppedDots);
    return status;
}

}  // namespace

int main(int argc, char** argv)
{
    if (!OpenClosedStandardFiles())
        return 1;
    Request req;
    int parsed = ParseArguments(argc, argv, req);
    if (parsed >= 0)
        return parsed;

    // A full disk or a file size limit is a write that fails, not the end.
    signal(SIGXFSZ, SIG_IGN);
    CatchStopSignals();
    Output out = {req.prefix, req.opt.dpi, req.maxSheets, 0, false};
    // Two sheets of ink at up to 1200 dpi: too large for the stack.
    std::unique_ptr<Preview> pv(new Preview);
    if (!PreviewBegin(*pv, req.opt, WriteSheet, &out)) {
        fprintf(stderr, "koprax-preview: a sheet of this paper at %d dpi is too large to draw\n",
                req.opt.dpi);
        return 2;
    }
    FILE* f = OpenStream(req.in);
    if (!f) {
        fprintf(stderr, "koprax-preview: cannot open %s: %s\n", req.in, strerror(errno));
        return 1;
    }
    Outcome r = DrawStream(*pv, f, out);
    if (f != stdin)
        fclose(f);
    // A stop signal ends the program by it; the pictures written are whole.
    EndIfStopped();
    return Report(req, *pv, out, r);
}
