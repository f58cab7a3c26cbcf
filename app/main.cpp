// The program's entry: the whole run is RunKoprax.
#include "app/app.h"

int main(int argc, char** argv) { return RunKoprax(argc, argv); }
