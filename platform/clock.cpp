// The wall clock of real-time runs.
#include "platform/clock.h"

#include <chrono>

namespace hv::pc {

namespace {
int64_t SteadyNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}
}  // namespace

RealClock::RealClock() : startNs_(SteadyNs()) {}

int64_t RealClock::NowUs() const {
  return (SteadyNs() - startNs_) / 1000;
}

}  // namespace hv::pc
