// The Practice pull-down of a practice start: the kind of problems (Fixed problems, Level 1 to
// Level 4, Auto level, the current one marked), the Progress screen and the report in the
// browser. The choice is kept for the student between runs (platform/desktop.h), never in the
// setup or student files.
#pragma once

#include <string>

namespace hv {

// The menu's items, top to bottom.
enum PracticeMenuItem : int {
  kPracticeFixed = 0,
  kPracticeLevel1,
  kPracticeLevel2,
  kPracticeLevel3,
  kPracticeLevel4,
  kPracticeAuto,
  kPracticeProgress,
  kPracticeReport,
  kPracticeItems,
};

// The practice option (0 fixed, 1..4, -1 auto) of a kept choice ("fixed", "1".."4", "auto");
// -2 for text that is none of them.
int PracticeOptionOfChoice(const std::string& choice);
// The kept form of a practice option.
std::string ChoiceOfPracticeOption(int option);

// At start-up, once the student file of the command line is read: decides whether this is a
// practice start, and in one without a practice option on the command line takes the
// student's kept choice (Auto level for a student who has none).
void DecidePracticeStart();
// After another student file is loaded in a practice start: that student's kept choice, if any.
void TakeStudentsPracticeChoice();

// The menu's highlighted item back to the current choice (a new run).
void ResetPracticeMenu();

// Opens the pull-down (the main loop's CommandCode for the Practice title).
void OpenPracticeMenu();

}  // namespace hv
