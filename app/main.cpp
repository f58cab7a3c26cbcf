// The program's entry: the whole run is RunKoprax.
#include "app/app.h"
#include "platform/files.h"

int main(int argc, char** argv)
{
    if (!OpenClosedStandardFiles())
        return 1;
    return RunKoprax(argc, argv);
}
