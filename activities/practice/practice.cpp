// Practice mode's state for the run: the option, the levels the activities have earned, the
// running launch, and the running problem's description.
#include "activities/practice/practice.h"

#include <algorithm>
#include <array>

#include "activities/practice/assignment.h"
#include "activities/practice/practice_history.h"
#include "platform/pc.h"
#include "screen/message_boxes.h"
#include "state/activity_table.h"

namespace hv {

namespace {

constexpr int kAdaptiveOption = -1;  // the host's value for "--practice=auto"

// The level each activity has earned with adaptive levels; 0: none yet.
std::array<int, ACTIVITY_COUNT + 1> earnedLevels{};
int launchActivity = 0;
int launchLevel = 0;  // 0: no launch begun
int launchRights = 0;
std::string problemItem;
std::string problemSkill;

int OptionLevel() {
  const int option = pc::PracticeOption();
  return option >= 1 && option <= PRACTICE_LEVELS ? option : 1;
}

}  // namespace

bool PracticeMode() {
  return pc::PracticeOption() != 0 || RunningPart() != nullptr;
}

bool AdaptiveLevels() {
  if (const pc::AssignmentPart* part = RunningPart()) {
    return part->level == pc::ASSIGNMENT_LEVEL_AUTO;
  }
  return pc::PracticeOption() == kAdaptiveOption;
}

int PracticeLevel() {
  if (!PracticeMode()) return 1;
  return launchLevel != 0 ? launchLevel : OptionLevel();
}

// differs: practice-mode
int ProblemsPerLaunch() {
  if (const pc::AssignmentPart* part = RunningPart()) return part->problems;
  return PracticeMode() ? PRACTICE_PROBLEMS : 1;
}

int ChooseLevel(int activity) {
  if (!PracticeMode()) return 1;
  if (const pc::AssignmentPart* part = RunningPart(); part != nullptr && !AdaptiveLevels()) {
    return part->level;
  }
  if (!AdaptiveLevels()) return OptionLevel();
  if (activity < 1 || activity > ACTIVITY_COUNT) return 1;
  if (const int remembered = HistoryLevel(activity); remembered != 0) return remembered;
  const int earned = earnedLevels[static_cast<size_t>(activity)];
  return earned == 0 ? 1 : earned;
}

int NextLevel(int level, int rights) {
  if (rights >= PRACTICE_RAISE_AT) ++level;
  if (rights <= PRACTICE_LOWER_AT) --level;
  return std::clamp(level, 1, PRACTICE_LEVELS);
}

void BeginLaunch(int activity) {
  launchActivity = activity;
  launchLevel = ChooseLevel(activity);
  launchRights = 0;
}

void CountLaunchRight() {
  ++launchRights;
}

int LaunchRights() {
  return launchRights;
}

std::string LevelTag() {
  if (!PracticeMode()) return {};
  return "  L" + std::to_string(PracticeLevel());
}

void FinishLaunch() {
  if (!PracticeMode()) return;
  if (TestRunning()) {
    FinishTest(launchRights);
    return;
  }
  const int problems = ProblemsPerLaunch();
  ShowNoticeBox(std::to_string(launchRights) + " of " + std::to_string(problems) + " right.");
  FinishPracticePart();
  if (AdaptiveLevels() && launchActivity >= 1 && launchActivity <= ACTIVITY_COUNT) {
    // A part of another length moves the level as ten problems with as large a share right.
    earnedLevels[static_cast<size_t>(launchActivity)] =
        NextLevel(PracticeLevel(), launchRights * PRACTICE_PROBLEMS / problems);
  }
}

void ResetPractice() {
  earnedLevels.fill(0);
  launchActivity = 0;
  launchLevel = 0;
  launchRights = 0;
  problemItem.clear();
  problemSkill.clear();
}

void SetProblemItem(std::string_view item, std::string_view skill) {
  problemItem = item;
  problemSkill = skill;
}

const std::string& ProblemSkill() {
  return problemSkill;
}

const std::string& ProblemItem() {
  return problemItem;
}

}  // namespace hv
