// The end of an idle wait from another thread: MIDI input arrives on its library's thread and
// must not wait for the machine's next tick to be seen.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace hv::pc {

class WakeSignal {
 public:
  // From any thread: the wait running now, or the next one, ends at once.
  void Wake();
  // Waits until woken or `timeoutUs` have passed; true when woken. The wake is used up.
  bool Wait(int64_t timeoutUs);

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  bool woken_ = false;
};

}  // namespace hv::pc
