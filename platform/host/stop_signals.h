// The signals that end a run cleanly: SIGINT, SIGTERM and SIGHUP (stop_signals.cpp).
#pragma once

namespace hv::pc {

// Takes the signals over (once; again after RestoreStopSignals). main does it first thing, the
// machine again for runs without main (tests).
void InstallStopSignals();
// Gives them back to what they were, and forgets a signal taken.
void RestoreStopSignals();
// The signal taken since, or 0.
int PendingStopSignal();
// What a run ended by `sig` exits with, as the shell reports a process the signal ended.
int StopSignalExitCode(int sig);

}  // namespace hv::pc
