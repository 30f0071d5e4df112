// The script that drives a run (script_driver.h).
#include "platform/host/script_driver.h"

#include "platform/log.h"

namespace hv::pc {

void ScriptDriver::Load(const std::vector<ScriptLine>& lines) {
  queue_.Append(lines);
  loaded_ = true;
}

bool ScriptDriver::TakeDue(const Clock& clock, const std::function<void(const ScriptLine&)>& run) {
  bool took = false;
  while (const ScriptLine* due = queue_.NextDue(clock.NowUs())) {
    // Copied and popped before it is run, since `run` may append lines and so move the queue's
    // storage.
    const ScriptLine line = *due;
    queue_.Pop();
    log::Dev(log::Channel::kScript, "line %d at %lld ms: %s", line.lineNumber,
             static_cast<long long>(clock.NowUs() / 1000), line.source.c_str());
    run(line);
    took = true;
  }
  // Marked once, so later calls do not push the deadline back. A wait as last line delays the end
  // until it has passed.
  if (loaded_ && !ended_ && queue_.Empty()) {
    ended_ = true;
    endUs_ = clock.NowUs();
  }
  return took;
}

}  // namespace hv::pc
