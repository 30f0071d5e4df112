// The Progress screen against a fixture history with skills: its bars, levels, the last seven
// days' answers, then each activity's skills due for review and its weakest, on VGA, CGA and
// Hercules; and the figures it is drawn from.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "activities/practice/progress_skills.h"
#include "activities/practice/skills.h"
#include "headless_machine.h"
#include "platform/history/history_store.h"
#include "progress/progress_data.h"
#include "tests/practice_start_e2e/practice_start_e2e_support.h"

namespace hv {
namespace {

using test::Script;

constexpr int kHiLo = 1;
constexpr int kIntervals = 4;
constexpr int kTriads = 7;
constexpr int kScales = 5;

pc::AnswerRecord Answer(const std::string& day, int activity, int level, int problem,
                        const std::string& item, bool correct, const std::string& skill) {
  pc::AnswerRecord a;
  a.at = day + "T10:00:00.000Z";
  a.student = test::kStudentName;
  a.studentFile = test::kStudentFile;
  a.activity = activity;
  a.practice = level > 0;
  a.level = level;
  a.problem = problem;
  a.item = item;
  a.question = "[[60]]";
  a.expected = "{\"box\":1}";
  a.given = correct ? "{\"box\":1}" : "{\"box\":2}";
  a.correct = correct;
  a.skill = skill;
  return a;
}

// A launch of ten problems with the first `rights` right; its skills are `skills` in turn, its
// items each skill with a root.
void Launch(std::vector<pc::AnswerRecord>& out, const std::string& day, int activity, int level,
            int rights, const std::vector<std::string>& skills) {
  for (int p = 1; p <= 10; ++p) {
    const std::string& skill = skills[static_cast<size_t>(p) % skills.size()];
    out.push_back(Answer(day, activity, level, p, skill + " from C4", p <= rights, skill));
  }
}

// Hi-Lo: three launches (level 1 with 9 right, level 2 with 6, level 2 with 3), the first two
// weeks ago; Melodic Intervals: a level-2 launch yesterday, "minor third up" missed three times
// of four, "perfect fifth up" once of three, "major second up" never; Triads: one fixed problem
// missed yesterday and a level-1 launch today with 7 right; Scales: nothing.
std::vector<pc::AnswerRecord> Fixture() {
  std::vector<pc::AnswerRecord> out;
  const std::vector<std::string> hiLo = {"major second up", "perfect fifth down", "octave up"};
  Launch(out, "1999-12-10", kHiLo, 1, 9, hiLo);
  Launch(out, "1999-12-11", kHiLo, 2, 6, hiLo);
  Launch(out, "1999-12-30", kHiLo, 2, 3, hiLo);
  const struct {
    const char* skill;
    bool right;
  } intervals[] = {
      {"minor third up", true},  {"perfect fifth up", true},  {"major second up", true},
      {"minor third up", false}, {"perfect fifth up", false}, {"major second up", true},
      {"minor third up", false}, {"perfect fifth up", true},  {"major second up", true},
      {"minor third up", false},
  };
  int problem = 0;
  for (const auto& i : intervals) {
    out.push_back(Answer("1999-12-31", kIntervals, 2, ++problem, std::string(i.skill) + " from A4",
                         i.right, i.skill));
  }
  out.push_back(Answer("1999-12-31", kTriads, 0, 1, "major triad, root position, E4", false,
                       "major triad, root position"));
  Launch(out, "2000-01-01", kTriads, 1, 7,
         {"minor triad, root position", "minor triad, first inversion",
          "minor triad, second inversion"});
  return out;
}

void WriteFixture(const std::string& file) {
  std::string error;
  auto store = pc::SqliteHistory::Open(file, true, error);
  ASSERT_TRUE(store) << error;
  for (const pc::AnswerRecord& a : Fixture()) ASSERT_TRUE(store->Append(a, error)) << error;
}

TEST(ProgressFixture, NamesOnlySkillsOfItsActivities) {
  for (const pc::AnswerRecord& a : Fixture()) {
    EXPECT_TRUE(IsActivitySkill(a.activity, a.skill)) << a.activity << " " << a.skill;
  }
}

// The skills as the screen gets them from the fixture's file, today being the script's first
// day (2000-01-01).
TEST(ProgressSkills, TheFixturesMostMissedSkillIsTheWeakestAndYesterdaysAreDue) {
  const std::string dir = test::PreparedDir("progress_skills");
  WriteFixture(dir + "/Harmvst.sqlite");
  test::HeadlessOptions options;
  options.history = dir + "/Harmvst.sqlite";
  test::HeadlessMachine machine(options);
  OfferSkillsToProgress();
  const ProgressSummary s = GatherProgress(test::kStudentFile);

  // From the fixture: each skill's misses and answers in Melodic Intervals, and the skills
  // answered yesterday (in the first box, due a day after).
  std::map<std::string, std::pair<int, int>> counts;  // misses, answers
  std::set<std::string> yesterday;
  for (const pc::AnswerRecord& a : Fixture()) {
    if (a.activity != kIntervals) continue;
    auto& [misses, answers] = counts[a.skill];
    misses += a.correct ? 0 : 1;
    ++answers;
    if (a.at.starts_with("1999-12-31")) yesterday.insert(a.skill);
  }
  std::string mostMissed;
  for (const auto& [skill, c] : counts) {
    if (mostMissed.empty() || c.first > counts[mostMissed].first) mostMissed = skill;
  }
  const ActivityProgress& intervals = s.activities[kIntervals - 1];
  ASSERT_FALSE(intervals.weakest.empty());
  EXPECT_EQ(intervals.weakest[0].skill, mostMissed);
  EXPECT_EQ(intervals.weakest[0].answers, counts[mostMissed].second);
  EXPECT_EQ(intervals.weakest[0].rights, counts[mostMissed].second - counts[mostMissed].first);
  for (const SkillProgress& w : intervals.weakest) {
    EXPECT_GT(counts[w.skill].first, 0) << w.skill << " was never missed";
  }
  std::set<std::string> due;
  for (const SkillProgress& d : intervals.dueToday) due.insert(d.skill);
  EXPECT_EQ(due, yesterday);
  // Today's Triads launch is due tomorrow; yesterday's missed fixed problem is due today.
  const ActivityProgress& triads = s.activities[kTriads - 1];
  ASSERT_EQ(triads.dueToday.size(), 1u);
  EXPECT_EQ(triads.dueToday[0].skill, "major triad, root position");
  EXPECT_TRUE(s.activities[kScales - 1].dueToday.empty());
  EXPECT_TRUE(s.activities[kScales - 1].weakest.empty());
  test::Done(dir);
}

TEST(ProgressFigures, LaunchesLevelsAndTheLastSevenDays) {
  const ProgressSummary s = SummarizeProgress(Fixture(), "2000-01-01");
  const ActivityProgress& hiLo = s.activities[kHiLo - 1];
  ASSERT_EQ(hiLo.launches.size(), 3u);
  EXPECT_EQ(hiLo.launches[0].rights, 9);
  EXPECT_EQ(hiLo.launches[1].rights, 6);
  EXPECT_EQ(hiLo.launches[2].rights, 3);
  EXPECT_EQ(hiLo.launches[2].problems, 10);
  EXPECT_EQ(hiLo.level, 2);
  EXPECT_EQ(hiLo.lastWeek, 10);  // 1999-12-26 .. 2000-01-01
  const ActivityProgress& triads = s.activities[kTriads - 1];
  ASSERT_EQ(triads.launches.size(), 2u);  // the fixed problem is a launch of its own
  EXPECT_EQ(triads.launches[0].problems, 1);
  EXPECT_EQ(triads.level, 1);
  EXPECT_EQ(triads.lastWeek, 11);
  EXPECT_TRUE(s.activities[kScales - 1].launches.empty());
  EXPECT_EQ(s.activities[kScales - 1].level, 0);
}

TEST(ProgressFigures, OnlyTheLastEightLaunchesAreShownTheOneGoingOnLast) {
  // Twelve launches of HiLo, the n-th with n right of ten, then one going on with 2 of 3.
  std::vector<pc::AnswerRecord> answers;
  auto answer = [&answers](int problem, bool correct) {
    pc::AnswerRecord a;
    a.at = "2000-01-01T10:00:00.000Z";
    a.activity = kHiLo;
    a.problem = problem;
    a.correct = correct;
    answers.push_back(a);
  };
  for (int launch = 1; launch <= 12; ++launch) {
    for (int k = 1; k <= 10; ++k) answer(k, k <= launch);
  }
  for (int k = 1; k <= 3; ++k) answer(k, k != 2);
  const ProgressSummary s = SummarizeProgress(answers, "2000-01-01");
  const ActivityProgress& hiLo = s.activities[kHiLo - 1];
  ASSERT_EQ(hiLo.launches.size(), static_cast<size_t>(kProgressLaunches));
  EXPECT_EQ(hiLo.launches[0].rights, 6);  // launches 6 to 12, then the one going on
  EXPECT_EQ(hiLo.launches[6].rights, 10);
  EXPECT_EQ(hiLo.launches[7].rights, 2);
  EXPECT_EQ(hiLo.launches[7].problems, 3);
  EXPECT_EQ(hiLo.lastAnswer, 123);
}

TEST(ProgressFigures, DaysBeforeCrossMonthsYearsAndLeapDays) {
  EXPECT_EQ(DayBefore("2000-01-01", 6), "1999-12-26");
  EXPECT_EQ(DayBefore("2000-03-01", 1), "2000-02-29");
  EXPECT_EQ(DayBefore("1900-03-01", 1), "1900-02-28");
  EXPECT_EQ(DayBefore("2027-01-04", 0), "2027-01-04");
}

TEST(ProgressE2e, TheScreenOfAFixtureHistoryOnThreeAdapters) {
  for (const test::Adapter& adapter : test::ThreeAdapters()) {
    SCOPED_TRACE(adapter.option);
    const std::string dir = test::PreparedStudentDir(std::string("progress_") + adapter.option, {});
    WriteFixture(dir + "/Harmvst.sqlite");
    Script script(adapter.screen);
    script.Start().Key("ALT-R").Click(test::kPracticeRowX, test::PracticeRowY(6)).Settle(20);
    script.Shot("progress").Key("SPACE").Settle(20).Shot("skills");
    script.Key("SPACE").Settle(20).Shot("back").Quit();
    const test::RunResult run = test::RunIn(
        dir, script, {"--menu", std::string("--display=") + adapter.option, test::kStudentFile});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    test::ExpectPracticePicture(dir, "progress", std::string("progress_") + adapter.option);
    test::ExpectPracticePicture(dir, "skills", std::string("progress_skills_") + adapter.option);
    test::ExpectPracticePicture(dir, "back", std::string("main_pupil_") + adapter.option);
    test::Done(dir);
  }
}

TEST(ProgressE2e, ABortOnTheFirstPageGoesBackAtOnce) {
  const std::string dir = test::PreparedStudentDir("progress_abort", {});
  WriteFixture(dir + "/Harmvst.sqlite");
  Script script(test::kVgaScreen);
  script.Start().Key("ALT-R").Click(test::kPracticeRowX, test::PracticeRowY(6)).Settle(20);
  script.Key("ALT-B").Settle(20).Shot("back").Quit();
  const test::RunResult run =
      test::RunIn(dir, script, {"--menu", "--display=vga", test::kStudentFile});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  test::ExpectPracticePicture(dir, "back", "main_pupil_vga");
  test::Done(dir);
}

// Every activity with four long skills due and weak: the page shows the most recently
// practised activities that fit, says how many more there are, and cuts long names, never the
// answers, all inside the frame of the smallest screen.
TEST(ProgressE2e, ACrowdedHistoryKeepsItsSkillsInsideTheFrame) {
  const std::string dir = test::PreparedStudentDir("progress_crowded", {});
  {
    std::string error;
    auto store = pc::SqliteHistory::Open(dir + "/Harmvst.sqlite", true, error);
    ASSERT_TRUE(store) << error;
    // Hi-Lo Game answered last, Rhythms (the longest names) third last.
    for (int activity = ACTIVITY_COUNT; activity >= 1; --activity) {
      std::vector<std::string> skills = ActivitySkills(activity);
      std::stable_sort(skills.begin(), skills.end(),
                       [](const auto& a, const auto& b) { return a.size() > b.size(); });
      skills.resize(std::min<size_t>(skills.size(), 4));
      int problem = 0;
      for (const std::string& skill : skills) {
        for (int k = 0; k < 3; ++k) {
          const pc::AnswerRecord a =
              Answer("1999-12-31", activity, 3, ++problem, skill + " item", k == 0, skill);
          ASSERT_TRUE(store->Append(a, error)) << error;
        }
      }
    }
  }
  Script script(test::kCgaScreen);
  script.Start().Key("ALT-R").Click(test::kPracticeRowX, test::PracticeRowY(6)).Settle(20);
  script.Key("SPACE").Settle(20).Shot("skills").Key("SPACE").Settle(20).Quit();
  const test::RunResult run =
      test::RunIn(dir, script, {"--menu", "--display=cga", test::kStudentFile});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  test::ExpectPracticePicture(dir, "skills", "progress_skills_crowded_cga");
  test::Done(dir);
}

TEST(ProgressE2e, AnEmptyHistorySaysSo) {
  const std::string dir = test::PreparedDir("progress_empty");
  Script script(test::kVgaScreen);
  script.Start().Key("ALT-R").Click(test::kPracticeRowX, test::PracticeRowY(6)).Settle(20);
  script.Shot("progress").Key("SPACE").Settle(20).Quit();
  const test::RunResult run = test::RunIn(dir, script, {"--menu"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  test::ExpectPracticePicture(dir, "progress", "progress_empty");
  test::Done(dir);
}

}  // namespace
}  // namespace hv
