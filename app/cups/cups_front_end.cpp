// The print server filter's front end: the quiet one, with the notes of
// the text as a warning for the spooler.
#include "app/cups/cups_front_end.h"
#include "app/cups/cups_options.h"
#include "print/front_end.h"


bool CupsTellNotes;

namespace {

// The notes begin with a space, which the message line puts itself.
void WarnNotes(const char* Msg)
{
    if (CupsTellNotes)
        CupsMessage("WARNING", "%s", Msg + (Msg[0] == ' '));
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
