// The print server filter's entry: the whole run is RunCupsFilter.
#include "app/cups/cups_filter.h"

int main(int argc, char** argv) { return RunCupsFilter(argc, argv); }
