// What the Progress screen shows, gathered from the student's answers in the history: per
// activity its last launches' accuracy, the level it reached, the answers of the last seven
// days, and its skills due for review today and its three weakest.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/pc.h"
#include "state/activity_table.h"

namespace hv {

// The launches shown per activity.
constexpr int kProgressLaunches = 8;

struct LaunchResult {
  int rights = 0;
  int problems = 0;
};

// The weakest skills listed per activity.
constexpr int kWeakestShown = 3;

// A skill as the screen lists it: its name in the words the activities give it ("minor third
// up"), never an exact pitch, and its answers.
struct SkillProgress {
  std::string skill;
  int rights = 0;
  int answers = 0;
};

struct ActivityProgress {
  std::vector<LaunchResult> launches;   // the last kProgressLaunches, oldest first
  int level = 0;                        // the level of the last practice launch (0: none)
  int lastWeek = 0;                     // answers of the last seven days, today included
  int lastAnswer = 0;                   // 1 + the index of its newest answer (0: none)
  std::vector<SkillProgress> dueToday;  // in the order of the activity's skill table
  std::vector<SkillProgress> weakest;   // at most kWeakestShown, weakest first
};

struct ProgressSummary {
  std::array<ActivityProgress, ACTIVITY_COUNT> activities{};  // index 0 is activity 1
  int answers = 0;
};

// Where the screen gets a student's skills: the review boxes and the rule of what is weak
// belong to the practice, a layer above this one, which hands them over at start-up. Without
// a source no skills are listed.
struct SkillSource {
  std::vector<SkillProgress> (*dueToday)(const std::string& student, int activity) = nullptr;
  std::vector<SkillProgress> (*weakest)(const std::string& student, int activity,
                                        int count) = nullptr;
};
void SetSkillSource(const SkillSource& source);

// SummarizeProgress one answer at a time (oldest first), holding only what the screen shows.
class ProgressTally {
 public:
  explicit ProgressTally(const std::string& today);
  void Take(const pc::AnswerRecord& answer);
  ProgressSummary Summary() const;

 private:
  std::string today_, weekStart_;
  ProgressSummary summary_;
  int answers_ = 0;
  int previousActivity_ = 0;
};

// `answers` are the student's, oldest first; `today` is "YYYY-MM-DD" (UTC). A launch begins at
// every problem 1 (and wherever the activity changes). The skills are left empty.
ProgressSummary SummarizeProgress(const std::vector<pc::AnswerRecord>& answers,
                                  const std::string& today);

// Everything the screen shows for `student` (their student file, as the history keeps them):
// their answers summed up, and each activity's skills from the skill source.
ProgressSummary GatherProgress(const std::string& student);

// The day `days` before "YYYY-MM-DD", in the same form.
std::string DayBefore(const std::string& day, int days);

}  // namespace hv
