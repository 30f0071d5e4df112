// SIGINT, SIGTERM and SIGHUP (the terminal closed) end the run at the next wait point, cleanly
// (screen restored, notes silenced, a save under way finished, the text screen written out).
// A second SIGINT or SIGTERM before that ends the process at once; a second SIGHUP does not,
// since a closed terminal's hang-up comes from the terminal and from its shell alike.
// main takes the signals over first thing, before anything can sound or be written. A hang-up
// ignored by whoever started the program (nohup) stays ignored.
#include "platform/host/stop_signals.h"

#include <csignal>
#include <cstddef>
#include <iterator>

namespace hv::pc {
namespace {

// differs: sighup-ends-cleanly
constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

volatile std::sig_atomic_t g_stopSignal = 0;
struct sigaction g_old[std::size(kStopSignals)];
bool g_installed = false;

extern "C" void OnStopSignal(int sig) {
  if (g_stopSignal == 0) {
    g_stopSignal = sig;
  } else if (sig != SIGHUP) {
    std::signal(sig, SIG_DFL);
    std::raise(sig);
  }
}

}  // namespace

void InstallStopSignals() {
  if (g_installed) return;  // a signal already taken stays pending
  struct sigaction sa {};
  sa.sa_handler = OnStopSignal;
  sigemptyset(&sa.sa_mask);
  for (int sig : kStopSignals) sigaddset(&sa.sa_mask, sig);  // one handler at a time
  sa.sa_flags = 0;  // a blocking call is interrupted, so that the run can end there
  g_stopSignal = 0;
  for (size_t i = 0; i < std::size(kStopSignals); ++i) {
    sigaction(kStopSignals[i], nullptr, &g_old[i]);
    // Started to outlive its terminal (nohup): a hang-up stays ignored.
    if (kStopSignals[i] == SIGHUP && g_old[i].sa_handler == SIG_IGN) continue;
    sigaction(kStopSignals[i], &sa, nullptr);
  }
  g_installed = true;
}

void RestoreStopSignals() {
  if (!g_installed) return;
  for (size_t i = 0; i < std::size(kStopSignals); ++i)
    sigaction(kStopSignals[i], &g_old[i], nullptr);
  g_stopSignal = 0;
  g_installed = false;
}

int PendingStopSignal() {
  return g_stopSignal;
}

int StopSignalExitCode(int sig) {
  return 128 + sig;
}

}  // namespace hv::pc
