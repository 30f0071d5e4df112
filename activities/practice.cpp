// Practice mode's state for the run and the running problem's description.
#include "activities/practice.h"

namespace hv {

namespace {

int practiceLevel = 0;  // 0: fixed problems
std::string problemItem;

}  // namespace

bool PracticeMode() {
  return practiceLevel != 0;
}

int PracticeLevel() {
  return practiceLevel == 0 ? 1 : practiceLevel;
}

int ProblemsPerLaunch() {
  return PracticeMode() ? PRACTICE_PROBLEMS : 1;
}

void SetProblemItem(std::string_view item) {
  // Copies the text, so callers may pass a temporary string.
  problemItem = item;
}

// The reference shows the new text after the next SetProblemItem; copy it to keep the old one.
const std::string& ProblemItem() {
  return problemItem;
}

}  // namespace hv
