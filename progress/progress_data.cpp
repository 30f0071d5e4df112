// The Progress screen's figures from the answer history.
#include "progress/progress_data.h"

#include <cstdio>

namespace hv {
namespace {

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
long DaysFromCivil(int y, int m, int d) {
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
  ProgressSummary summary = SummarizeProgress(pc::PastAnswers(student, 0), pc::TodayUtc());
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
  if (std::sscanf(day.c_str(), "%d-%d-%d", &y, &m, &d) != 3) return day;
  return CivilFromDays(DaysFromCivil(y, m, d) - days);
}

ProgressSummary SummarizeProgress(const std::vector<pc::AnswerRecord>& answers,
                                  const std::string& today) {
  ProgressSummary summary;
  summary.answers = static_cast<int>(answers.size());
  const std::string weekStart = DayBefore(today, 6);
  std::array<std::vector<LaunchResult>, ACTIVITY_COUNT> launches{};
  int previousActivity = 0;

  for (size_t k = 0; k < answers.size(); ++k) {
    const pc::AnswerRecord& a = answers[k];
    if (a.activity < 1 || a.activity > ACTIVITY_COUNT) continue;
    ActivityProgress& activity = summary.activities[a.activity - 1];
    std::vector<LaunchResult>& list = launches[a.activity - 1];
    if (list.empty() || a.problem <= 1 || a.activity != previousActivity) list.push_back({});
    previousActivity = a.activity;
    ++list.back().problems;
    if (a.correct) ++list.back().rights;
    if (a.practice && a.level > 0) activity.level = a.level;
    const std::string day = a.at.substr(0, 10);
    if (day >= weekStart && day <= today) ++activity.lastWeek;
    activity.lastAnswer = static_cast<int>(k) + 1;
  }
  for (int i = 0; i < ACTIVITY_COUNT; ++i) {
    std::vector<LaunchResult>& list = launches[static_cast<size_t>(i)];
    if (list.size() > static_cast<size_t>(kProgressLaunches)) {
      list.erase(list.begin(), list.end() - kProgressLaunches);
    }
    summary.activities[static_cast<size_t>(i)].launches = list;
  }

  return summary;
}

}  // namespace hv
