// The preview's stop signals (SIGINT, SIGTERM, SIGHUP, SIGQUIT): the
// handler only notes the signal; the picture being written is given up
// (its temporary file removed), and the program then ends by that signal.
#pragma once

// Installs the handlers (without restarting reads, so that a wait for the
// stream ends at once).
void CatchStopSignals();
// When a stop signal came: ends the program by it, with its default action.
void EndIfStopped();
