// What the Progress screen shows, gathered from the student's answers in the history: per
// activity its last launches' accuracy, the level it reached and the answers of the last seven
// days; the items due for review today and the three weakest.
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

struct ActivityProgress {
  std::vector<LaunchResult> launches;  // the last kProgressLaunches, oldest first
  int level = 0;                       // the level of the last practice launch (0: none)
  int lastWeek = 0;                    // answers of the last seven days, today included
};

struct ItemProgress {
  int activity = 0;
  std::string item;
  int rights = 0;
  int answers = 0;
};

struct ProgressSummary {
  std::array<ActivityProgress, ACTIVITY_COUNT> activities{};  // index 0 is activity 1
  // Items answered wrong that have not been answered right twice since, newest miss first
  // (at most three): what the practice brings back.
  std::vector<ItemProgress> dueForReview;
  // The three items with the lowest share right among those answered twice or more.
  std::vector<ItemProgress> weakest;
  int answers = 0;
};

// `answers` are the student's, oldest first; `today` is "YYYY-MM-DD" (UTC). A launch begins at
// every problem 1 (and wherever the activity changes).
ProgressSummary SummarizeProgress(const std::vector<pc::AnswerRecord>& answers,
                                  const std::string& today);

// The day `days` before "YYYY-MM-DD", in the same form.
std::string DayBefore(const std::string& day, int days);

}  // namespace hv
