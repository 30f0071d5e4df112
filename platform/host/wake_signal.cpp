// The end of an idle wait from another thread (wake_signal.h).
#include "platform/host/wake_signal.h"

#include <chrono>

namespace hv::pc {

void WakeSignal::Wake() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    woken_ = true;
  }
  cv_.notify_all();
}

bool WakeSignal::Wait(int64_t timeoutUs) {
  std::unique_lock<std::mutex> lock(mutex_);
  const bool woken =
      cv_.wait_for(lock, std::chrono::microseconds(timeoutUs), [this] { return woken_; });
  woken_ = false;
  return woken;
}

}  // namespace hv::pc
