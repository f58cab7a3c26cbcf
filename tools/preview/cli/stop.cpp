/*
 * Keeps the latest stop signal in a flag for Terminating to report, so that cleanup can run before
 * EndIfStopped raises it again.
 */
#include "tools/preview/cli/stop.h"

#include "platform/platform.h"

#include <csignal>
#include <initializer_list>

namespace {

volatile sig_atomic_t StopSignal = 0;

void OnStopSignal(int sig) { StopSignal = sig; }

}  // namespace

// The replace writer asks this between its writes.
int Terminating() { return StopSignal != 0; }

void CatchStopSignals()
{
    struct sigaction sa = {};
    sa.sa_handler = OnStopSignal;
    sigemptyset(&sa.sa_mask);
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT})
        sigaction(sig, &sa, nullptr);
}

void EndIfStopped()
{
    int sig = StopSignal;
    if (!sig)
        return;
    // With the handler still installed, raise would only set StopSignal again and return.
    signal(sig, SIG_DFL);
    raise(sig);
}
