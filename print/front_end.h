// What the print job and the Convert command tell the user and ask of
// them. The engine never words a prompt of its own nor paints a screen:
// it calls the front end that the run installed, and each front end (the
// menu, auto-print, the print server filter, a printer application) says
// it in its own way or not at all.
//
// A front end is a JobFrontEnd whose entries are all set. It is installed
// with UseFrontEnd before a job; the engine keeps the pointer, so the
// struct must outlive every job (a static const one is the usual form).
// Until one is installed, or after ResetPrintState, QuietFrontEnd answers:
// it starts every job at once, tells nothing, and abandons a job at any
// stop the platform's key test reports (with no keyboard: a terminating
// signal). A front end that shares most of its answers with
// QuietFrontEnd starts from a copy of it and changes the rest.
//
// A new front end runs one job so: the settings set (settings/), the text
// file's name in FileName, the head chosen (ChoosePrintHead), its front
// end installed, then PrintText(); PrintCompleted and FileEndPage tell
// how the job ended.
#pragma once

#include <cstdint>

// The command that is about to begin.
enum JobCommand { CommandPrint, CommandConvert };

// Why the Convert command wrote no file.
enum ConvertFailure { ConvertCannotOpen, ConvertCannotWrite, ConvertCannotRead };

// A long look at a text (its code, Convert's blocks) asks StopPending only
// once it has gone on this long: one that ends sooner takes no key, so keys
// typed ahead of it (a script's next command) stay for the menu.
enum { StopLookMs = 200 };

struct JobFrontEnd {
    // ---- the print job and Convert ----
    // A command begins, before anything else is told of it (the print job
    // only once the page has room for a line).
    void (*Begins)(JobCommand What);
    // A problem that ends the command, in the engine's words: Msg begins
    // with a space, and control bytes in it are to be shown as they stand
    // (it may name a device path or a setting as typed).
    void (*Problem)(const char* Msg);
    // The text file FileName cannot be opened; Why is the system's reason
    // (ENOENT when there is no such file).
    void (*TextFileMissing)(int Why);
    // At the end of the command, when some characters had no VISCII form
    // or some lines ran past the print width: Msg says so, as Problem's.
    void (*Notes)(const char* Msg);

    // ---- the print job ----
    // The margins leave no room for a line: nothing is printed.
    void (*NoRoom)();
    // Once the head is known: 1 to start printing, 0 to give up.
    int (*ConfirmStart)();
    // The font of the settings is in none of its places; Base is the
    // file's own name within FontFileName, or null when the path did not
    // fit. Also from LoadFont called alone.
    void (*FontMissing)(const char* Base);
    // The job prints from now on. MissingCompanion: the name of the 24-pin
    // companion that was not found (the glyphs are drawn from the .prf),
    // or null.
    void (*Printing)(const char* MissingCompanion);
    // A sheet is finished and Pausing is on: 1 when the next sheet is in
    // the printer, 0 to abandon the job there.
    int (*PauseForSheet)();
    // Polled between passes, and by Convert between blocks of the text: 1
    // when a stop was asked for (a key, a terminating signal). The
    // platform's kbhit is the usual answer: it also lets the printer take
    // what it can between passes.
    int (*StopPending)();
    // After StopPending said yes: 1 to abandon the command (the print job
    // where the paper stands; Convert with no file written, an old one left
    // as it was), 0 to go on.
    int (*ConfirmStop)();

    // ---- the Convert command ----
    // The name of the file to write, typed into Name (Room bytes, the
    // terminator included; what it holds is the default). Again: 1 when the
    // name given before reaches the text file itself. 1 with a name, 0
    // when the user gave up.
    int16_t (*AskOutputName)(char* Name, int16_t Room, int Again);
    // The conversion failed; the output file, if any, is left as it was.
    void (*ConvertFailed)(ConvertFailure Why);
};

// The front end of the jobs from now on.
void UseFrontEnd(const JobFrontEnd& Front);
// The front end installed (QuietFrontEnd until another is).
const JobFrontEnd& FrontEnd();
// Starts at once, tells nothing, abandons at a stop kbhit reports, and
// gives up when asked for a name.
extern const JobFrontEnd QuietFrontEnd;
