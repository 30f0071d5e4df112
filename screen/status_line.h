// The status line in the lower right box of the main screen.
#pragma once

namespace hv {

// Redraws the status area: student, activity title, problem number, the activity's average and
// the total. `activity` is an ActivityId (0 = none), `problem` the problems finished so far.
void DrawStatusLine(int activity, int problem);

}  // namespace hv
