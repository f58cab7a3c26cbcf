// The print server filter's entry: the whole run is RunCupsFilter.
#include "app/cups/cups_filter.h"
#include "platform/files.h"

int main(int argc, char** argv)
{
    if (!OpenClosedStandardFiles())
        return 1;
    return RunCupsFilter(argc, argv);
}
