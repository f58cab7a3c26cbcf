// Stand-ins until the real command loop and About screen land: weak definitions, replaced by the
// strong ones at link time. This file goes away when the folder is complete.
#include "menu/menu.h"
#include "platform/platform.h"

#define W __attribute__((weak))

W void ExplainKOPRAX() {}

// Until the command loop exists: keys are read until Quit or the end of input.
W void ServiceCommands()
{
    for (;;) {
        int k = getch();
        if (k == 'q' || k == 'Q' || InputEnded())
            return;
    }
}
