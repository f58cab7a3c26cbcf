// koprax-mkfont: makes a KOPRAX .prf font from a TrueType or OpenType font.
#include "platform/files.h"
#include "tools/mkfont/mkfont.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Turns the command line into an MkfontOptions, has RunMkfont make the font from it and reports
// the outcome. ParseArguments walks the words once, with NumberArg checking each numeric value,
// and its result tells main whether to go on or to exit at once. The standard files are seen to
// before anything is printed or opened, and the file size signal is ignored before the font is
// made. Results go to stdout, complaints and warnings to stderr.
static const char* Usage =
    "Usage: koprax-mkfont [options] INPUT-FONT OUTPUT.prf\n"
    "Makes a KOPRAX soft font from a TrueType or OpenType outline font that\n"
    "has the Vietnamese letters, for 9-pin printers at 240 dots per inch\n"
    "and, in its companion, 24-pin printers at 360 by 180.\n"
    "\n"
    "  -s, --size PT       em height in points (default: 12, or less when the\n"
    "                      capitals with two marks and the descenders need it)\n"
    "  -w, --width PCT     horizontal scale in percent of the size (default 100);\n"
    "                      letters still too wide for the cell are narrowed\n"
    "  -b, --baseline ROW  baseline row, 0 (top) to 46, in 1/216 inch (default:\n"
    "                      the letters centred between the top and bottom dots)\n"
    "  -W, --weight N      bolder strokes: thicken by N/720 inch a side (0-6, default 0)\n"
    "      --weight-24 N   the same for the 24-pin companion only (default: as --weight)\n"
    "      --capitals-as-drawn  capitals with marks as tall as the outline has\n"
    "                      them (default: a little shorter where their marks would\n"
    "                      reach the descenders of the line above at 6 lines per inch)\n"
    "      --hints FILE    the font's own adjustments of single letters with marks\n"
    "                      (and signs): one letter a line, then settings such as\n"
    "                      tone-up=3 (see the manual)\n"
    "  -a, --adjacent-dots every dot as rendered, also in neighbouring columns, in\n"
    "                      the .prf and its companion: only for printers that print\n"
    "                      every dot of ESC Z and ESC * 40 (some laser and ink-jet\n"
    "                      emulations); dot-matrix printers skip such dots\n"
    "  -h, --help          show this help\n"
    "  -V, --version       show the version\n"
    "\n"
    "By default no pin fires in two neighbouring columns, which dot-matrix\n"
    "printers do not print at 240 dots per inch (ESC Z) nor 24-pin ones at 360\n"
    "(ESC * 40). Beside OUTPUT.prf goes its 24-pin companion OUTPUT.p24, drawn\n"
    "from the same outlines. The files are written whole or not at all.\n";

// Reads one number within lo to hi, both included, into out and returns 1. Otherwise it prints the
// complaint itself, returns 0 and leaves out alone, so callers just return their status. A null
// text stands for an option that came last, without its value.
static int NumberArg(const char* name, const char* text, double lo, double hi, double& out)
{
    char* end = nullptr;
    // end is left where the number stops: at text itself when there is none, as in "", and before
    // the "pt" of "12pt", which is refused too.
    double v = text ? strtod(text, &end) : 0;
    // Written so that NaN fails too: it compares false with every bound.
    if (!text || end == text || *end || !(v >= lo && v <= hi)) {
        fprintf(stderr, "koprax-mkfont: %s needs a number from %g to %g\n", name, lo, hi);
        return 0;
    }
    out = v;
    return 1;
}

// Reads the command line into options: -1 to go on, else the exit status
// (0 after --help or --version, 2 for a usage error, already told).
static int ParseArguments(int argc, char** argv, MkfontOptions& options)
{
    // Input first, output second; options may stand before, between or after them.
    const char* files[2] = {nullptr, nullptr};
    int nfiles = 0;
    for (int i = 1; i < argc; i++) {
        const char* a = argv[i];
        double v;
        if (!strcmp(a, "-h") || !strcmp(a, "--help")) {
            // Help ends the run at once: later words are not looked at, while a bad option before
            // it has already returned 2.
            fputs(Usage, stdout);
            return 0;
        } else if (!strcmp(a, "-V") || !strcmp(a, "--version")) {
            fputs("koprax-mkfont " KOPRAX_VERSION "\n", stdout);
            return 0;
        } else if (!strcmp(a, "-s") || !strcmp(a, "--size")) {
            // i moves on only when a word follows, so argv is not read past its end. The next word
            // is taken as the value whatever it looks like: in "-s -a" the "-a" is tried as a
            // number and refused.
            if (!NumberArg("--size", i + 1 < argc ? argv[++i] : nullptr, 4, 16, v))
                return 2;
            options.SizePt = v;
        } else if (!strcmp(a, "-w") || !strcmp(a, "--width")) {
            if (!NumberArg("--width", i + 1 < argc ? argv[++i] : nullptr, 30, 200, v))
                return 2;
            options.WidthPct = v;
        } else if (!strcmp(a, "-b") || !strcmp(a, "--baseline")) {
            // Fractions are accepted here, unlike for the weights: a baseline need not fall on a
            // whole row.
            if (!NumberArg("--baseline", i + 1 < argc ? argv[++i] : nullptr, 0, 46, v))
                return 2;
            options.Baseline = v;
        } else if (!strcmp(a, "-W") || !strcmp(a, "--weight")) {
            if (!NumberArg("--weight", i + 1 < argc ? argv[++i] : nullptr, 0, 6, v))
                return 2;
            // The range was checked first, so the cast cannot overflow. 2.5 becomes 2, differs
            // from v and is refused, while "3.0" passes.
            if (v != (int)v) {
                fprintf(stderr, "koprax-mkfont: --weight needs a whole number\n");
                return 2;
            }
            // The upper limit of 6 goes with MostWeight in marks.cpp, which sizes the store of
            // drawn vowels. A weight beyond that store would have the vowels drawn anew for each
            // letter, so raise both together.
            options.Weight = (int)v;
        } else if (!strcmp(a, "--weight-24")) {
            if (!NumberArg("--weight-24", i + 1 < argc ? argv[++i] : nullptr, 0, 6, v))
                return 2;
            if (v != (int)v) {
                fprintf(stderr, "koprax-mkfont: --weight-24 needs a whole number\n");
                return 2;
            }
            options.Weight24 = (int)v;
        } else if (!strcmp(a, "--capitals-as-drawn")) {
            options.CapitalsAsDrawn = 1;
        } else if (!strcmp(a, "--hints")) {
            // No NumberArg here to catch a missing value, so the end of the list is tested by
            // itself.
            if (i + 1 >= argc) {
                fprintf(stderr, "koprax-mkfont: --hints needs a file name\n");
                return 2;
            }
            options.HintsPath = argv[++i];
        } else if (!strcmp(a, "-a") || !strcmp(a, "--adjacent-dots")) {
            options.AdjacentDots = 1;
        } else if (a[0] == '-' && a[1]) {
            // A lone "-" does not come here but counts as a file name; "--" does, as there is no
            // end-of-options mark.
            fprintf(stderr, "koprax-mkfont: unknown option %s (see --help)\n", a);
            return 2;
        } else if (nfiles < 2) {
            files[nfiles++] = a;
        } else {
            fprintf(stderr, "koprax-mkfont: too many file names (see --help)\n");
            return 2;
        }
    }
    // Reached with none or one, since a third name has already returned. The usage goes to stderr
    // here, where --help sends it to stdout as the output asked for.
    if (nfiles != 2) {
        fputs(Usage, stderr);
        return 2;
    }
    options.Input = files[0];
    options.Output = files[1];
    return -1;
}

int main(int argc, char** argv)
{
    // Comes first because on POSIX systems a newly opened file takes the lowest free descriptor:
    // with 1 or 2 closed, an output file could get that number and messages would be written into
    // it.
    if (!OpenClosedStandardFiles())
        return 1;
    MkfontOptions options;
    int parsed = ParseArguments(argc, argv, options);
    // Both 0 and 2 are exit statuses; only -1 goes on to make a font.
    if (parsed >= 0)
        return parsed;
    // A file size limit is a write that fails (the temporary files then
    // go), not the end of the program with them left behind.
    signal(SIGXFSZ, SIG_IGN);
    std::string message;
    int status = RunMkfont(options, message);
    // The message is passed as an argument, not as the format, so a percent sign in a file name
    // prints as it is.
    fprintf(status ? stderr : stdout, "%s%s\n", status ? "koprax-mkfont: " : "", message.c_str());
    std::string warning = FontNameWarning(options.Output);
    // Shown only when the font was made, and without effect on the exit status: a script still
    // sees success.
    if (status == 0 && !warning.empty())
        fprintf(stderr, "koprax-mkfont: %s\n", warning.c_str());
    return status;
}
