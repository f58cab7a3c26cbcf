// The print server filter's front end of the print job: no one sits at
// the printer, so nothing is asked and nothing is painted; the filter says
// what the spooler should know by its own messages.
#pragma once

struct JobFrontEnd;
extern const JobFrontEnd CupsFrontEnd;
// 1 when the next job's notes of the text (characters with no VISCII form,
// lines past the width) go to the spooler as a warning; the filter tells
// them once, by the first job that prints. Reset by ResetCupsOptions.
extern bool CupsTellNotes;
