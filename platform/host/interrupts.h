// The CPU's side of the interrupts: the vector table, the interrupt flag, and the serving of
// the interrupt controller's pending lines at the machine's wait points.
#pragma once

#include <array>
#include <cstdint>

#include "platform/devices/pic.h"
#include "platform/pc.h"

namespace hv::pc {

class Interrupts {
 public:
  // differs: interrupt-limit
  // Interrupts served in one call of the program into the machine, at most: a line that stays
  // raised (a routine that never clears its cause) cannot hang the program.
  static constexpr int kMaxPerCall = 64;

  explicit Interrupts(Pic& pic) : pic_(pic) {}

  InterruptHandler Vector(uint8_t vector) const { return vectors_[vector]; }
  void SetVector(uint8_t vector, InterruptHandler handler) { vectors_[vector] = handler; }
  // The interrupt flag (sti / cli).
  void SetEnabled(bool on) { enabled_ = on; }
  bool Enabled() const { return enabled_; }
  // True while a routine runs (its own calls into the machine are at one instant).
  bool InHandler() const { return inHandler_; }

  // The program called into the machine: its budget of interrupts is renewed. A call the
  // routine makes does not renew it.
  void NewCall() {
    if (!inHandler_) budget_ = kMaxPerCall;
  }
  // Serves the pending lines whose vector has a routine, highest priority first, while the
  // flag is set and the budget lasts. As the CPU does, a routine runs with interrupts off, and
  // the flag is as it was after it.
  void Serve();

 private:
  Pic& pic_;
  std::array<InterruptHandler, 256> vectors_{};
  bool enabled_ = true;
  bool inHandler_ = false;
  int budget_ = 0;
};

}  // namespace hv::pc
