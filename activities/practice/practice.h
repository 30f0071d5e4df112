// Practice mode: with the host's practice option every launch of an activity presents
// PRACTICE_PROBLEMS generated problems at a level instead of its one fixed problem. Drawing,
// playing, judging and counting are the same code in both modes; only the step that sets a
// problem's constants differs (a generator instead of the fixed values).
//
// Every problem, fixed or generated, also names what it asks and the skill it trains
// (SetProblemItem) for the answer history.
//
// A launch in practice mode: the Activity menu calls BeginLaunch (the level is chosen), the
// activity runs ProblemsPerLaunch() problems, every right answer is counted through
// CountCorrect (activities/frame/frame.h), and after its loop the activity calls FinishLaunch,
// which tells the student how many were right. An aBort ends the launch without that message.
#pragma once

#include <string>
#include <string_view>

namespace hv {

constexpr int PRACTICE_PROBLEMS = 10;
constexpr int PRACTICE_LEVELS = 4;
// With adaptive levels: this many right or more moves the activity one level up, this many or
// fewer one level down.
constexpr int PRACTICE_RAISE_AT = 8;
constexpr int PRACTICE_LOWER_AT = 4;

// True when the run is in practice mode.
bool PracticeMode();
// True when the levels follow the student's results (the practice option "auto").
bool AdaptiveLevels();
// The level of the running launch, 1..PRACTICE_LEVELS (1 when practice mode is off).
int PracticeLevel();
// The problems of one launch: PRACTICE_PROBLEMS in practice mode, else one.
int ProblemsPerLaunch();

// The level a launch of `activity` (1..14) runs at: the option's level, or with adaptive levels
// the level the student's last finished launch of it in the answer history earned (the history
// holds this run's answers too; 1 before any).
int ChooseLevel(int activity);
// The level that follows a finished launch at `level` with `rights` of PRACTICE_PROBLEMS right.
int NextLevel(int level, int rights);

// Before an activity runs (the Activity menu): the launch's level is chosen and its count of
// right answers starts at 0.
void BeginLaunch(int activity);
// One right answer in the running launch.
void CountLaunchRight();
// The right answers of the running launch so far.
int LaunchRights();
// "  L2" after the activity's title on the status line in practice mode; empty otherwise.
std::string LevelTag();
// After the last problem of a launch, called by every activity: in practice mode a message box
// says how many of the problems were right ("7 of 10 right.") and waits for a click or a key;
// with adaptive levels the activity's next level is then set. Nothing without practice mode.
void FinishLaunch();
// Forgets the levels earned and the running launch (a new run; tests).
void ResetPractice();

// What the running problem asks, in words a musician reads: "minor triad, root position, E4",
// "major sixth up from F4", "Dorian mode on A-flat3", "rhythm 2 5 4 2 1"; and the skill it
// trains, named by activities/practice/skills.h ("minor triad, root position", "major sixth
// up"). Set by the activity when it has set up the problem.
void SetProblemItem(std::string_view item, std::string_view skill);
const std::string& ProblemItem();
const std::string& ProblemSkill();

}  // namespace hv
