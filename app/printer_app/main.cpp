// koprax-printer-app: the framework's main loop with KOPRAX's drivers.
#include "app/printer_app/printer_app.h"

int main(int argc, char** argv)
{
    FrameworkMendsFind();
    return papplMainloop(argc, argv, KOPRAX_VERSION, nullptr, PrinterAppDriverCount,
                         PrinterAppDrivers, nullptr, PrinterAppDriver, nullptr, nullptr,
                         PrinterAppSystem, nullptr, nullptr);
}
