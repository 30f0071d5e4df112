// The Practice pull-down of a practice start: the kind of problems (Fixed problems, Level 1 to
// Level 4, Auto level, the current one marked), the Progress screen, the report in the
// browser and a teacher's assignment opened for the run. The choice is kept for the student between
// runs (platform/desktop.h), never in the setup or student files.
#pragma once

#include <string>

#include "platform/pc.h"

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
  kPracticeOpenAssignment,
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

// How an assignment opened from the menu is checked and taken up: what the program checks in
// one (its activities and skills) and the run's assignment state belong to the activities, a
// layer above this one, which hand them over at start-up. Without them no assignment opens.
struct AssignmentTaker {
  // The program's checks of a file the host has read: false with `error` one line.
  bool (*check)(const pc::AssignmentRecord& assignment, std::string& error) = nullptr;
  // The assignment opened in place of the run's (after pc::SetAssignment).
  void (*opened)() = nullptr;
};
void SetAssignmentTaker(const AssignmentTaker& taker);

// "Open assignment...": asks for the file's name, reads and checks it as --assignment does and
// opens it for the run; a file with a mistake is told in a message box and changes nothing.
// False when no assignment was opened.
bool OpenAssignmentFromMenu();

// The menu's highlighted item back to the current choice (a new run).
void ResetPracticeMenu();

// Opens the pull-down (the main loop's CommandCode for the Practice title).
void OpenPracticeMenu();

}  // namespace hv
