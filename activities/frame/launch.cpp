// One launch of a graded activity.
#include "activities/frame/launch.h"

#include "activities/frame/frame.h"
#include "activities/practice/assignment.h"
#include "activities/practice/practice.h"
#include "screen/status_line.h"
#include "state/state.h"

namespace hv {

void RunLaunch(const Launch& launch) {
  BeginActivity();
  if (launch.afterBegin) launch.afterBegin();
  for (int problem = 1; problem <= ProblemsPerLaunch(); ++problem) {
    if (RunningPart() != nullptr) {
      // An assignment's part names itself and the problem on the status line.
      activityTitle = PartStatusTitle(problem).substr(0, 64);
      DrawStatusLine(launch.activity, problem - 1);
    }
    if (!launch.problem(problem)) return;
    DrawStatusLine(launch.activity, problem);
  }
  if (launch.beforeFinish) launch.beforeFinish();
  FinishLaunch();
}

}  // namespace hv
