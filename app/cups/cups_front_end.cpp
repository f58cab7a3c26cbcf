// The print server filter's front end: the quiet one, with the notes of
// the text as a warning for the spooler.
#include "app/cups/cups_front_end.h"
#include "app/cups/cups_options.h"
#include "print/front_end.h"

#include <cstdio>

bool CupsTellNotes;

namespace {

// The notes begin with a space, the spooler's way after "WARNING:"; another
// front end of the print server (the printer application's job log) takes
// them without it.
void WarnNotes(const char* Msg)
{
    if (!CupsTellNotes)
        return;
    if (CupsMessageHook)
        CupsMessageHook("WARNING", Msg + (Msg[0] == ' '));
    else
        fprintf(stderr, "WARNING:%s\n", Msg);
}

// A stop in the filter is the spooler's cancel: the job ends where the
// paper stands.
const JobFrontEnd MakeCupsFrontEnd()
{
    JobFrontEnd f = QuietFrontEnd;
    f.Notes = WarnNotes;
    return f;
}

}  // namespace

const JobFrontEnd CupsFrontEnd = MakeCupsFrontEnd();
