// The student record's tallies and the figures the status line shows.
#include "state/student_record.h"

#include <cmath>

namespace hv {

namespace {

// The tallies the last save of the student file wrote; none before a save in this run.
std::optional<std::array<ActivityTally, ACTIVITY_COUNT>> savedTallies;

bool SameTallies(const std::array<ActivityTally, ACTIVITY_COUNT>& a,
                 const std::array<ActivityTally, ACTIVITY_COUNT>& b) {
  for (size_t k = 0; k < a.size(); ++k) {
    if (a[k].correct != b[k].correct || a[k].tries != b[k].tries) return false;
  }
  return true;
}

}  // namespace

void ClearTallies() {
  for (ActivityTally& tally : student.tallies) tally = ActivityTally{};
  savedTallies.reset();
}

bool StudentHasProgress() {
  if (savedTallies && SameTallies(*savedTallies, student.tallies)) return false;
  for (const ActivityTally& tally : student.tallies) {
    if (tally.tries > 0) return true;
  }
  return false;
}

void MarkStudentSaved() {
  savedTallies = student.tallies;
}

uint32_t TotalCorrect() {
  // Fourteen 16-bit counts can reach 917490, too much for 16 bits.
  uint32_t sum = 0;
  for (const ActivityTally& tally : student.tallies) sum += tally.correct;
  return sum;
}

uint32_t TotalTries() {
  uint32_t sum = 0;
  for (const ActivityTally& tally : student.tallies) sum += tally.tries;
  return sum;
}

int StatusPercent(uint32_t correct, uint32_t tries) {
  if (tries == 0) return 0;
  const double percent = static_cast<double>(correct) / static_cast<double>(tries) * 100.0;
  // 1 of 8 is 12.5 and gives 12; 3 of 8 is 37.5 and gives 38.
  return static_cast<int>(std::nearbyint(percent));  // the default rounding: halves to even
}

int StatusProblemNumber(int activity, int problem) {
  int shown = activity > 0 ? problem + 1 : problem;
  // Problem 10 of an activity would otherwise show as 11.
  if (shown > 10) shown = 10;
  return shown;
}

}  // namespace hv
