// The student record's tallies and the figures the status line shows.
#include "state/student_record.h"

#include <cmath>

namespace hv {

void ClearTallies() {
  for (ActivityTally& tally : student.tallies) tally = ActivityTally{};
}

bool StudentHasProgress() {
  for (const ActivityTally& tally : student.tallies) {
    if (tally.tries > 0) return true;
  }
  return false;
}

uint32_t TotalCorrect() {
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
  // differs: percent-round-half-even
  return static_cast<int>(std::nearbyint(percent));  // the default rounding: halves to even
}

int StatusProblemNumber(int activity, int problem) {
  int shown = activity > 0 ? problem + 1 : problem;
  if (shown > 10) shown = 10;
  return shown;
}

}  // namespace hv
