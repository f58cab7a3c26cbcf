// The print server's job options (name=value pairs as the spooler hands
// them to its filter) mapped onto the print settings; every value out of
// range is reported and replaced by the nearest valid one.
#pragma once

#include <cstddef>
#include <cstdint>

// One range of page-ranges, in the document's own page order (1 is the
// first page of the file whatever its printed number); Last 0: to the end.
struct CupsPageRange {
    int16_t First, Last;
};
enum { MaxCupsRanges = 64 };
extern CupsPageRange CupsRanges[MaxCupsRanges];
extern int CupsRangeCount;  // 0: the whole document

// The settings of a filter job before any option: the initial settings,
// no pausing (no one is there to feed sheets), the whole document.
void ResetCupsOptions();

// Applies one option. Unknown names are the spooler's own attributes and
// are left alone; a value that cannot be used gives a WARNING: line.
void ApplyCupsOption(const char* name, const char* value);

// Applies a default of the printer description: the administrator's, so
// a font file may be named by any path (a job's comes from the server's
// font directories only).
void ApplyCupsDefault(const char* name, const char* value);

// Applies every option of a spooler option string ("a=1 b='x y' c").
void ApplyCupsOptionString(const char* options);

// The checks that need every option in place: margins that leave room for
// a line on the chosen paper, and room for page numbers.
void FinishCupsOptions();

// The copies argument: a count from 1 to 9999, else a warning and 1.
int ParseCupsCopies(const char* text);

// A message line for the spooler ("INFO", "WARNING", "ERROR"), with any
// byte that could start a line of its own shown as '?'.
void CupsMessage(const char* level, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
// Where another front end of the print server takes the messages instead
// of standard error (null: standard error, the filter's); set once by it.
extern void (*CupsMessageHook)(const char* level, const char* text);
