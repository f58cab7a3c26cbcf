// The print server's filter: koprax-cups job user title copies options [file].
#pragma once

// The whole filter run; returns the exit status (0 printed or cancelled,
// 1 the job could not be printed).
int RunCupsFilter(int argc, char** argv);
