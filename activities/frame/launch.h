// One launch of a graded activity: the loop the fourteen runners share.
#pragma once

#include <cstdint>
#include <functional>

namespace hv {

struct Launch {
  int16_t activity = 0;  // its ActivityId, for the status line
  // After BeginActivity, before the first problem (the staff-entry activities switch MIDI
  // input on here).
  std::function<void()> afterBegin;
  // Problem n (1 .. ProblemsPerLaunch()): true when it was answered and judged; false when the
  // launch ends there (an aBort, or a way out of the activity), and nothing more of it is done.
  std::function<bool(int problem)> problem;
  // After the last problem's status line, before FinishLaunch.
  std::function<void()> beforeFinish;
};

// BeginActivity; then each problem, the status line drawn after each (DrawStatusLine(activity,
// n)); then beforeFinish and FinishLaunch (activities/practice/practice.h).
void RunLaunch(const Launch& launch);

}  // namespace hv
