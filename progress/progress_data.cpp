// The Progress screen's figures from the answer history.
#include "progress/progress_data.h"

#include <cstdio>

namespace hv {
namespace {

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
long DaysFromCivil(int y, int m, int d) {
  // January and February count as months of the year before, so a leap day is the last day of its
  // counting year: 2024-02-29 becomes year 2023, day 365, and ends as 19782.
  y -= m <= 2 ? 1 : 0;
  const long era = (y >= 0 ? y : y - 399) / 400;
  const long yoe = y - era * 400;
  const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

std::string CivilFromDays(long z) {
  z += 719468;
  const long era = (z >= 0 ? z : z - 146096) / 146097;
  const long doe = z - era * 146097;
  // Takes the leap days out of doe before dividing, so the last day of a leap year stays in its
  // year: 19782 gives doe 8765, then 8759 / 365 = 23, and comes back as 2024-02-29.
  const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long mp = (5 * doy + 2) / 153;
  const long d = doy - (153 * mp + 2) / 5 + 1;
  const long m = mp + (mp < 10 ? 3 : -9);
  const long y = yoe + era * 400 + (m <= 2 ? 1 : 0);
  char text[80];
  std::snprintf(text, sizeof text, "%04ld-%02ld-%02ld", y, m, d);
  return text;
}

SkillSource skillSource;

}  // namespace

void SetSkillSource(const SkillSource& source) {
  skillSource = source;
}

ProgressSummary GatherProgress(const std::string& student) {
  // One answer at a time: a long history is never held whole.
  ProgressTally tally(pc::TodayUtc());
  pc::ForEachPastAnswer(student, 0, [&tally](const pc::AnswerRecord& a) { tally.Take(a); });
  ProgressSummary summary = tally.Summary();
  for (int i = 1; i <= ACTIVITY_COUNT; ++i) {
    ActivityProgress& activity = summary.activities[static_cast<size_t>(i - 1)];
    if (activity.lastAnswer == 0) continue;
    if (skillSource.dueToday) activity.dueToday = skillSource.dueToday(student, i);
    if (skillSource.weakest) activity.weakest = skillSource.weakest(student, i, kWeakestShown);
  }
  return summary;
}

std::string DayBefore(const std::string& day, int days) {
  int y = 0, m = 0, d = 0;
  // Text that does not parse comes back unchanged. Day numbers carry the step over months and leap
  // years: one day before 2024-03-01 is 2024-02-29.
  if (std::sscanf(day.c_str(), "%d-%d-%d", &y, &m, &d) != 3) return day;
  return CivilFromDays(DaysFromCivil(y, m, d) - days);
}

ProgressTally::ProgressTally(const std::string& today)
    : today_(today), weekStart_(DayBefore(today, 6)) {}

void ProgressTally::Take(const pc::AnswerRecord& a) {
  ++answers_;
  // An answer outside the table still counts in the total and in the numbering behind lastAnswer,
  // but leaves previousActivity_ alone and so splits no launch.
  if (a.activity < 1 || a.activity > ACTIVITY_COUNT) return;
  ActivityProgress& activity = summary_.activities[static_cast<size_t>(a.activity - 1)];
  std::vector<LaunchResult>& list = activity.launches;
  // Problems 1 and 2 of activity 3, a turn at activity 5, then problem 3 of activity 3 make two
  // launches for activity 3. The list is never empty after this step, which list.back() below
  // needs.
  if (list.empty() || a.problem <= 1 || a.activity != previousActivity_) {
    list.push_back({});
    // Only the last launches are shown; the one going on is the last.
    if (list.size() > static_cast<size_t>(kProgressLaunches)) list.erase(list.begin());
  }
  previousActivity_ = a.activity;
  ++list.back().problems;
  if (a.correct) ++list.back().rights;
  if (a.practice && a.level > 0) activity.level = a.level;
  const std::string day = a.at.substr(0, 10);
  // YYYY-MM-DD texts sort as dates, so comparing strings is enough. Both ends count: for today
  // 2024-03-05 the week starts at 2024-02-28, seven days.
  if (day >= weekStart_ && day <= today_) ++activity.lastWeek;
  activity.lastAnswer = answers_;
}

ProgressSummary ProgressTally::Summary() const {
  ProgressSummary summary = summary_;
  summary.answers = answers_;
  return summary;
}

ProgressSummary SummarizeProgress(const std::vector<pc::AnswerRecord>& answers,
                                  const std::string& today) {
  ProgressTally tally(today);
  for (const pc::AnswerRecord& a : answers) tally.Take(a);
  return tally.Summary();
}

}  // namespace hv
