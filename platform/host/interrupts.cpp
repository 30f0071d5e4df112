// The CPU's side of the interrupts (interrupts.h).
#include "platform/host/interrupts.h"

namespace hv::pc {

void Interrupts::Serve() {
  while (budget_ > 0) {
    if (!enabled_ || inHandler_) return;
    const std::optional<int> irq = pic_.Pending();
    if (!irq) return;
    const InterruptHandler handler = vectors_[static_cast<uint8_t>(*irq + 8)];
    // A line without a routine is left unacknowledged and ends the serving, so lower-priority
    // lines wait too.
    if (!handler) return;
    pic_.Acknowledge(*irq);
    --budget_;
    // The destructor restores the flag even when the routine throws, undoing any change the
    // routine made to it.
    struct Guard {
      Interrupts& i;
      bool enabled;
      ~Guard() {
        i.inHandler_ = false;
        i.enabled_ = enabled;
      }
    } guard{*this, enabled_};
    inHandler_ = true;
    enabled_ = false;
    handler();
  }
}

}  // namespace hv::pc
