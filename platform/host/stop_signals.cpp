// SIGINT and SIGTERM end the run at the next wait point, cleanly (screen restored, notes
// silenced, the text screen written out). A second signal before that ends the process at once.
#include <csignal>

#include "platform/host/machine_impl.h"

namespace hv::pc {
namespace {

volatile std::sig_atomic_t g_stopSignal = 0;
struct sigaction g_oldInt, g_oldTerm;
bool g_installed = false;

extern "C" void OnStopSignal(int sig) {
  if (g_stopSignal != 0) {
    std::signal(sig, SIG_DFL);
    std::raise(sig);
    return;
  }
  g_stopSignal = sig;
}

}  // namespace

void InstallStopSignals() {
  if (g_installed) return;
  struct sigaction sa {};
  sa.sa_handler = OnStopSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = 0;
  sigaction(SIGINT, &sa, &g_oldInt);
  sigaction(SIGTERM, &sa, &g_oldTerm);
  g_stopSignal = 0;
  g_installed = true;
}

void RestoreStopSignals() {
  if (!g_installed) return;
  sigaction(SIGINT, &g_oldInt, nullptr);
  sigaction(SIGTERM, &g_oldTerm, nullptr);
  g_stopSignal = 0;
  g_installed = false;
}

int PendingStopSignal() {
  return g_stopSignal;
}

}  // namespace hv::pc
