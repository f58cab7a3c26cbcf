// The front end the jobs talk through, and the quiet one they start with.
#include "print/front_end.h"
#include "platform/platform.h"

namespace {

void NothingToBegin(JobCommand) {}
void NothingToTell(const char*) {}
void NothingToTellNow() {}
void NoReasonToTell(int) {}
int StartAtOnce() { return 1; }
int SheetIsIn() { return 1; }
int AbandonAtStop() { return 1; }
int16_t GiveUpName(char*, int16_t, int) { return 0; }
void NothingFailed(ConvertFailure) {}

const JobFrontEnd* Installed = &QuietFrontEnd;

}  // namespace

const JobFrontEnd QuietFrontEnd = {
    NothingToBegin,    // Begins
    NothingToTell,     // Problem
    NoReasonToTell,    // TextFileMissing
    NothingToTell,     // Notes
    NothingToTellNow,  // NoRoom
    StartAtOnce,       // ConfirmStart
    NothingToTell,     // FontMissing
    NothingToTell,     // Printing
    SheetIsIn,         // PauseForSheet
    kbhit,             // StopPending
    AbandonAtStop,     // ConfirmStop
    GiveUpName,        // AskOutputName
    NothingFailed,     // ConvertFailed
};

void UseFrontEnd(const JobFrontEnd& Front) { Installed = &Front; }

const JobFrontEnd& FrontEnd() { return *Installed; }
