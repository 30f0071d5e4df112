// Operations on the student record (state/student_record.h) and the status line in the lower
// right box of the main screen. The student's name is `studentName` (state/state.h).
#pragma once

#include <cstdint>

#include "state/student_record.h"

namespace hv {

// All fourteen pairs to 0.
void ClearTallies();
// At least one activity has been tried.
bool StudentHasProgress();
// Sums over the fourteen activities, 32-bit.
uint32_t TotalCorrect();
uint32_t TotalTries();

// The status line's whole-number percentage, correct / tries x 100 rounded (halves to even);
// 0 when tries is 0.
int StatusPercent(uint32_t correct, uint32_t tries);
// The number shown after "Problem:": problem + 1 during an activity, else problem; at most 10.
int StatusProblemNumber(int activity, int problem);

// Redraws the status area: student, activity title, problem number, the activity's average and
// the total. `activity` is an ActivityId (0 = none), `problem` the problems finished so far.
void DrawStatusLine(int activity, int problem);

}  // namespace hv
