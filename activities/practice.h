// Practice mode: with the host's practice option every launch of an activity presents
// PRACTICE_PROBLEMS generated problems at a level instead of its one fixed problem. Drawing,
// playing, judging and counting are the same code in both modes; only the step that sets a
// problem's constants differs (a generator instead of the fixed values).
//
// Every problem, fixed or generated, also names what it asks (SetProblemItem) for the answer
// history.
#pragma once

#include <string>
#include <string_view>

namespace hv {

constexpr int PRACTICE_PROBLEMS = 10;
constexpr int PRACTICE_LEVELS = 4;

// True when the run is in practice mode.
bool PracticeMode();
// The level of the running launch, 1..PRACTICE_LEVELS (1 when practice mode is off).
int PracticeLevel();
// The problems of one launch: PRACTICE_PROBLEMS in practice mode, else one.
int ProblemsPerLaunch();

// What the running problem asks, in words a musician reads: "minor triad, root position, E4",
// "major sixth up from F4", "Dorian mode on A-flat3", "rhythm 2 5 4 2 1". Set by the activity
// when it has set up the problem.
void SetProblemItem(std::string_view item);
const std::string& ProblemItem();

}  // namespace hv
