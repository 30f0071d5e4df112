// One launch of a graded activity.
#include "activities/frame/launch.h"

#include "activities/frame/frame.h"
#include "activities/practice/practice.h"
#include "screen/status_line.h"

namespace hv {

void RunLaunch(const Launch& launch) {
  BeginActivity();
  if (launch.afterBegin) launch.afterBegin();
  for (int problem = 1; problem <= ProblemsPerLaunch(); ++problem) {
    if (!launch.problem(problem)) return;
    DrawStatusLine(launch.activity, problem);
  }
  if (launch.beforeFinish) launch.beforeFinish();
  FinishLaunch();
}

}  // namespace hv
