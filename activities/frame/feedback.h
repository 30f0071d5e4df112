// Words beside the signals in a practice start: at the first problem of a launch one line that
// says what to do, and after each judgement a short line ("Right!", "Not quite: Minor third.").
// They stand below the staves on the right, where no activity draws; the signals and their
// timings stay as they are. A plain start shows none of them.
#pragma once

#include <string>

namespace hv {

// The one line that tells what to do in `activity` (1..14).
const char* ActivityInstruction(int activity);
// The words after a judgement in `activity`: "Right!", or "Not quite." with the right answer's
// name where the activity names its answers (`item` is what the problem asked).
std::string JudgementWords(int activity, bool correct, const std::string& item);

// A problem starts (the frame's CountTry): the line is cleared, and at the launch's first
// problem the instruction is shown.
void ShowProblemWords(int problemNumber);
// The running problem was judged.
void ShowJudgementWords(bool correct, const std::string& item);

}  // namespace hv
