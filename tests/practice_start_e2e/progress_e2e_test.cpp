// The Progress screen against a fixture history: its bars, levels, the last seven days'
// answers, the items due for review and the weakest, on VGA, CGA and Hercules; and the
// figures it is drawn from.
#include <gtest/gtest.h>

#include "platform/history/history_store.h"
#include "progress/progress_data.h"
#include "tests/practice_start_e2e/practice_start_e2e_support.h"

namespace hv {
namespace {

using test::Script;

constexpr int kHiLo = 1;
constexpr int kTriads = 7;
constexpr int kScales = 5;

pc::AnswerRecord Answer(const std::string& day, int activity, int level, int problem,
                        const std::string& item, bool correct) {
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
  return a;
}

// A launch of ten problems with the first `rights` right; its items are `item` and 1..3 in turn.
void Launch(std::vector<pc::AnswerRecord>& out, const std::string& day, int activity, int level,
            int rights, const std::string& item) {
  for (int p = 1; p <= 10; ++p) {
    out.push_back(
        Answer(day, activity, level, p, item + " " + std::to_string(1 + p % 3), p <= rights));
  }
}

// Hi-Lo: three launches (level 1 with 9 right, level 2 with 6, level 2 with 3), the first two
// weeks ago; Triads: one fixed problem missed on the last day and a level-1 launch with 7 right;
// Scales: nothing.
std::vector<pc::AnswerRecord> Fixture() {
  std::vector<pc::AnswerRecord> out;
  Launch(out, "1999-12-10", kHiLo, 1, 9, "up from C");
  Launch(out, "1999-12-11", kHiLo, 2, 6, "down from G");
  Launch(out, "1999-12-30", kHiLo, 2, 3, "up from E");
  out.push_back(Answer("1999-12-31", kTriads, 0, 1, "major triad, root position, E4", false));
  Launch(out, "2000-01-01", kTriads, 1, 7, "minor triad on A");
  return out;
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

TEST(ProgressFigures, AMissIsDueUntilAnsweredRightTwice) {
  std::vector<pc::AnswerRecord> answers;
  const std::string item = "minor third up from A4";
  answers.push_back(Answer("2000-01-01", 4, 2, 1, item, false));
  EXPECT_EQ(SummarizeProgress(answers, "2000-01-01").dueForReview.size(), 1u);
  answers.push_back(Answer("2000-01-01", 4, 2, 2, item, true));
  EXPECT_EQ(SummarizeProgress(answers, "2000-01-01").dueForReview.size(), 1u);
  answers.push_back(Answer("2000-01-01", 4, 2, 3, item, true));
  EXPECT_TRUE(SummarizeProgress(answers, "2000-01-01").dueForReview.empty());
  answers.push_back(Answer("2000-01-01", 4, 2, 4, item, false));
  const ProgressSummary s = SummarizeProgress(answers, "2000-01-01");
  ASSERT_EQ(s.dueForReview.size(), 1u);
  EXPECT_EQ(s.dueForReview[0].item, item);
  // Answered four times, two right: the weakest of one.
  ASSERT_EQ(s.weakest.size(), 1u);
  EXPECT_EQ(s.weakest[0].rights, 2);
  EXPECT_EQ(s.weakest[0].answers, 4);
}

TEST(ProgressFigures, TheWeakestAreTheLowestShareRightAndNeverTheUnmissed) {
  std::vector<pc::AnswerRecord> answers;
  auto times = [&](const std::string& item, int rights, int wrongs) {
    for (int k = 0; k < rights; ++k) answers.push_back(Answer("2000-01-01", 7, 1, 1, item, true));
    for (int k = 0; k < wrongs; ++k) answers.push_back(Answer("2000-01-01", 7, 1, 1, item, false));
  };
  times("a", 3, 1);  // 75%
  times("b", 1, 3);  // 25%
  times("c", 1, 1);  // 50%
  times("d", 4, 0);  // never missed
  times("e", 0, 1);  // answered once only
  times("f", 2, 6);  // 25%, more answers than b
  const ProgressSummary s = SummarizeProgress(answers, "2000-01-01");
  ASSERT_EQ(s.weakest.size(), 3u);
  EXPECT_EQ(s.weakest[0].item, "f");
  EXPECT_EQ(s.weakest[1].item, "b");
  EXPECT_EQ(s.weakest[2].item, "c");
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
    {
      std::string error;
      auto store = pc::SqliteHistory::Open(dir + "/Harmvst.sqlite", true, error);
      ASSERT_TRUE(store) << error;
      for (const pc::AnswerRecord& a : Fixture()) ASSERT_TRUE(store->Append(a, error)) << error;
    }
    Script script(adapter.screen);
    script.Start().Key("ALT-R").Click(test::kPracticeRowX, test::PracticeRowY(6)).Settle(20);
    script.Shot("progress").Key("SPACE").Settle(20).Shot("back").Quit();
    const test::RunResult run = test::RunIn(
        dir, script, {"--menu", std::string("--display=") + adapter.option, test::kStudentFile});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    test::ExpectPracticePicture(dir, "progress", std::string("progress_") + adapter.option);
    test::ExpectPracticePicture(dir, "back", std::string("main_pupil_") + adapter.option);
    test::Done(dir);
  }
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
