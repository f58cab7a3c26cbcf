// The print server's filter: koprax-cups job user title copies options [file].
#pragma once

// The whole filter run; returns the exit status (0 printed or cancelled,
// 1 the job could not be printed).
int RunCupsFilter(int argc, char** argv);

// The same job for another front end of the print server: OPTIONS and
// COPIES as the filter takes them, the text from PATH, the head ("9" or
// "24") and the font directories (separated by ':') given instead of
// taken from KOPRAX_HEAD and a printer description (null: taken from them,
// as the filter does). The backend linked with it carries the stream;
// returns as RunCupsFilter does.
int RunServerJob(const char* options, const char* copies, const char* path, const char* head,
                 const char* fontPath);
