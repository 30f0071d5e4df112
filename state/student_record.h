// The student record: per activity the problems answered right and tried. The student's name is
// `studentName` (state/state.h).
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "state/activity_table.h"

namespace hv {

struct ActivityTally {
  uint16_t correct = 0;  // problems answered right
  uint16_t tries = 0;    // problems tried
};

struct StudentRecord {
  // Index 0 is activity 1. Tally(a) takes an ActivityId 1..14.
  std::array<ActivityTally, ACTIVITY_COUNT> tallies{};

  ActivityTally& Tally(int activity) { return tallies[activity - 1]; }
  const ActivityTally& Tally(int activity) const { return tallies[activity - 1]; }
};

// The one student record of the run.
inline StudentRecord student;

// All fourteen pairs to 0 (and nothing saved yet in this run).
void ClearTallies();
// At least one activity has been tried, and the tallies are not the ones the student's last
// save in this run wrote (a save leaves no progress to lose until the next try).
bool StudentHasProgress();
// The student file has just been saved with the tallies as they are.
void MarkStudentSaved();
// Sums over the fourteen activities, 32-bit.
uint32_t TotalCorrect();
uint32_t TotalTries();

// The status line's whole-number percentage, correct / tries x 100 rounded (halves to even);
// 0 when tries is 0.
int StatusPercent(uint32_t correct, uint32_t tries);
// The number shown after "Problem:": problem + 1 during an activity, else problem; at most 10.
int StatusProblemNumber(int activity, int problem);

}  // namespace hv
