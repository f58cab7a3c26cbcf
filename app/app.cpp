// Start-up, the two run modes and the exit sequence.
#include "app/app.h"
#include "menu/menu.h"
#include "platform/files.h"
#include "platform/printer_sink.h"
#include "platform/screen.h"
#include "print/print.h"
#include "settings/settings.h"

#include <strings.h>

#include <cstdio>
#include <cstring>

text_info screen_info;

namespace {

// Auto-print mode takes one file name; a shell may expand a pattern into
// many, so the ignored ones are named.
void NoteExtraWords(int argc, char** argv)
{
    if (argc <= 2)
        return;
    TellStandardError("koprax: only the first file is printed; ignored:");
    for (int i = 2; i < argc; i++) {
        TellStandardError(" ");
        TellStandardError(argv[i]);
    }
    TellStandardError("\n");
}

bool NameTooLong;

const char UsageText[] =
    "Usage: koprax [FILE]\n"
    "       koprax -- FILE     (a file whose name begins with -)\n"
    "Prints a text file (UTF-8, VISCII or another code) on an ESC/P dot-matrix printer.\n"
    "Without FILE: the full-screen menu of settings and commands.\n"
    "With FILE: prints it at once with the settings of the last run (KOPRAX.PAR\n"
    "in the current directory); a key starts the job, Esc gives up.\n"
    "Printer: KOPRAX_PRN=lp, lp:QUEUE, a device or a file.\n"
    "  -h, --help      this help\n"
    "  -V, --version   the version\n"
    "See man koprax.\n";

}  // namespace

CommandLineAction ParseCommandLine(int argc, char** argv, int* first_word)
{
    *first_word = 1;
    if (argc < 2)
        return CommandLineAction::Run;
    const char* a = argv[1];
    if (!strcmp(a, "-h") || !strcmp(a, "--help"))
        return CommandLineAction::Help;
    if (!strcmp(a, "-V") || !strcmp(a, "--version"))
        return CommandLineAction::Version;
    if (!strcmp(a, "--"))
        *first_word = 2;
    return CommandLineAction::Run;
}

void ResetProgramState()
{
    ResetEngineState();
    ResetMenuState();
    UseFrontEnd(MenuFrontEnd);
    screen_info = text_info();
    NameTooLong = false;
}

void Initialize(int argc, char** argv)
{
    gettextinfo(&screen_info);
    LoadEnvironment();
    // A wrong choice is reported when a job would print.
    ChoosePrintHead(PrinterHeadChoice());
    NameTooLong = false;
    if (argc < 2) {
        UseFrontEnd(MenuFrontEnd);
        NormalBackground();
        return;
    }
    StartAutoPrintMode();
    // Each line narrower than the 80 columns of a terminal: none wraps.
    oputs("\n    KOPRAX: Vietnamese text on dot-matrix printers, by the KOPRAX developers");
    oputs("\n                 For menu, type KOPRAX with no file name.\n\n");
    if (ParamFileTrouble[0]) {
        TellStandardError("koprax: ");
        TellStandardError(ParamFileTrouble);
        TellStandardError("\n");
    }
    NoteExtraWords(argc, argv);

    // A name cut to fit could name another file: refuse it whole.
    if (strlen(argv[1]) >= sizeof FileName) {
        NameTooLong = true;
        return;
    }
    char OldName[80];
    strcpy(OldName, FileName);
    strcpy(FileName, argv[1]);
    if (strcasecmp(OldName, FileName) != 0)
        ResetFileParams();
}

int RunKoprax(int argc, char** argv)
{
    int first = 1;
    switch (ParseCommandLine(argc, argv, &first)) {
    case CommandLineAction::Help: fputs(UsageText, stdout); return 0;
    case CommandLineAction::Version: fputs("koprax " KOPRAX_VERSION "\n", stdout); return 0;
    case CommandLineAction::Run: break;
    }
    // After "--" the words that follow are the command line as Initialize
    // knows it: the program name stays first.
    if (first == 2) {
        argv[1] = argv[0];
        argv++;
        argc--;
    }
    PlatformStart(argc < 2 ? 1 : 0);
    // Nothing was read or started: KOPRAX.PAR stays as it is.
    if (const char* why = MenuTerminalTrouble()) {
        TellStandardError("koprax: ");
        TellStandardError(why);
        TellStandardError("\n");
        return 1;
    }
    Initialize(argc, argv);
    int status = 0;
    if (AutoPrint) {
        if (NameTooLong) {
            TellAutoPrintError(
                " The file name is longer than 79 characters; KOPRAX cannot use it.");
            status = 1;
        } else {
            PrintText();
            status = PrintCompleted ? 0 : 1;
        }
        SaveEnvironment();
        SetCursorShape(CursorNormal);
        textattr(screen_info.attribute);
        PlatformRestore();
    } else {
        WriteMessages();
        // Shown until the first command clears the prompt area.
        if (ParamFileTrouble[0]) {
            ErasePrompt();
            oputs("\a ");
            oputs_text(ParamFileTrouble);  // it may quote a system message
        }
        ServiceCommands();
        SetCursorShape(CursorNormal);
        textattr(screen_info.attribute);
        clrscr();
        // The terminal is given back before the settings are written, so
        // that a failure to write them stays readable on the user's screen.
        PlatformRestore();
        SaveEnvironment();
    }
    return status;
}
