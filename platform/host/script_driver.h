// The script that drives a run: its lines carried out in order at their program times, its
// end, and the grace time after the end in which the program is to finish.
#pragma once

#include <climits>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/clock.h"
#include "platform/host/script.h"

namespace hv::pc {

class ScriptDriver {
 public:
  // How long a program may run on after its script has ended.
  static constexpr int64_t kGraceUs = 60LL * 1000 * 1000;

  // The lines of a script file: the run is driven by it, and its end starts the grace time.
  void Load(const std::vector<ScriptLine>& lines);
  // One more line (a test feeding the machine); alone it starts no grace time.
  void Append(const ScriptLine& line) { queue_.Append(line); }
  // True when a script file drives the run (its input is the only input).
  bool Loaded() const { return loaded_; }

  // Carries out with `run` every line due at the clock's time, in order (a wait holds back
  // the lines after it until its time has passed); true when one was. Once a loaded script
  // has no line left its end is marked at the clock's time.
  bool TakeDue(const Clock& clock, const std::function<void(const ScriptLine&)>& run);
  // When the running wait ends (INT64_MAX when none is running).
  int64_t WaitEndsUs() const { return queue_.WaitEndsUs(); }
  // The end of the grace time (INT64_MAX before a loaded script has ended).
  int64_t DeadlineUs() const { return loaded_ && ended_ ? endUs_ + kGraceUs : INT64_MAX; }
  // True when the grace time is over at `nowUs`.
  bool TimedOut(int64_t nowUs) const { return nowUs >= DeadlineUs(); }

 private:
  ScriptQueue queue_;
  bool loaded_ = false;
  bool ended_ = false;
  int64_t endUs_ = 0;
};

}  // namespace hv::pc
