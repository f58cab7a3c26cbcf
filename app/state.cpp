// The state every run starts from, whichever front end it has.
#include "app/app.h"
#include "platform/printer_sink.h"
#include "platform/screen.h"
#include "print/print.h"
#include "settings/settings.h"

void ResetEngineState()
{
    ResetSettings();
    ResetScreen();
    ResetKeyboard();
    ResetPrinterSink();
    ResetPrintState();
}
