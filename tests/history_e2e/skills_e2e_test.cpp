// Skills in real sessions with adaptive levels: a student who misses every answer still hears
// varied problems, the missed skills coming back on other notes; a skill answered right comes
// back for review after one day, then two, and not in between (program time passing days).
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "activities/practice/skills.h"
#include "history_e2e.h"
#include "platform/history/history_store.h"

namespace hv {
namespace {

using test::Script;
using namespace test::history;

constexpr int kLaunchProblems = 10;

// A whole launch answered wrong: every row missed, no item twice, at least six different
// problems, and a missed skill asked on at least three different items; each row's skill is
// one of the activity's. With `spread`, no skill in two problems running (a level with a skill
// of one problem only, such as Rhythmic Dictation's four quarters, runs out of it).
void ExpectVariedMisses(const std::vector<Row>& rows, int activity, bool spread = true) {
  ASSERT_EQ(rows.size(), static_cast<size_t>(kLaunchProblems));
  std::set<std::string> items;
  std::map<std::string, std::set<std::string>> itemsOfSkill;
  for (const Row& r : rows) {
    EXPECT_EQ(r["correct"], "0") << r["item"];
    EXPECT_EQ(r["mode"], "practice");
    EXPECT_TRUE(IsActivitySkill(activity, r["skill"])) << r["skill"];
    items.insert(r["item"]);
    itemsOfSkill[r["skill"]].insert(r["item"]);
  }
  EXPECT_EQ(items.size(), rows.size()) << "a problem asked twice";
  EXPECT_GE(items.size(), 6u);
  size_t most = 0;
  for (const auto& [skill, its] : itemsOfSkill) most = std::max(most, its.size());
  EXPECT_GE(most, 3u) << "no missed skill came back twice on other notes";
  if (spread) {
    for (size_t k = 1; k < rows.size(); ++k) {
      EXPECT_NE(rows[k]["skill"], rows[k - 1]["skill"]) << "problem " << k + 1;
    }
  }
}

TEST(SkillsE2e, AStudentMissingEveryAnswerHearsVariedProblemsOfTheMissedSkills) {
  // Staff-entry activities, every problem answered wrong (oKay with no note written: the
  // question's own note is taken, which is never the answer), a whole launch.
  const struct {
    const char* name;
    int activity;
    bool spread;
  } cases[] = {{"hi_lo", 1, true},
               {"melodic_intervals", 4, true},
               {"harmonic_intervals", 6, true},
               {"missing_notes", 11, true},
               {"rhythmic_dictation", 13, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Script s(test::kVgaScreen);
    s.Start();
    test::Launch(s, c.activity).Settle(60);
    for (int k = 0; k < kLaunchProblems; ++k) s.Key("K").Settle(160).Key("SPACE").Settle(60);
    s.Key("SPACE").Settle(20);  // the box saying how many were right
    s.QuitDiscarding();
    const std::string dir = MakeRunDir(std::string("missed_") + c.name);
    const test::RunResult result = RunSession(dir, s, {"--practice=auto", "/NORAND"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    ExpectVariedMisses(ReadRows(dir + "/Harmvst.sqlite"), c.activity, c.spread);
    test::RemoveWhenPassed(dir);
  }
}

// A launch of an answer-box activity answered with `boxes` (then the box after the first),
// each answer once its question and boxes have been presented; then the result box is closed.
Script BoxAnswers(int activity, const std::vector<int>& boxes) {
  constexpr int waitMs = 30000;
  Script s(test::kVgaScreen);
  s.Start();
  test::Launch(s, activity).Settle(20);
  for (size_t k = 0; k < kLaunchProblems; ++k) {
    test::WaitMs(s, waitMs).Key(std::to_string(k < boxes.size() ? boxes[k] : 1));
    test::WaitMs(s, waitMs).Key("SPACE");
  }
  test::WaitMs(s, 2000).Key("SPACE").Settle(20);
  s.QuitDiscarding();
  return s;
}

TEST(SkillsE2e, AStudentMissingEveryAnswerInTheAnswerBoxActivities) {
  // The right box depends on the problem, so runs find it: with adaptive levels problem k
  // depends only on which answers before it were right, so a run that misses the problems
  // before it names its right box in the history, and the next run picks another.
  const struct {
    const char* name;
    int activity;
  } cases[] = {{"melodic_modes", 10}, {"scales", 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<int> boxes;
    std::vector<Row> rows;
    for (int run = 0; run <= kLaunchProblems; ++run) {
      const std::string dir = MakeRunDir(std::string("missed_") + c.name + std::to_string(run));
      const test::RunResult result =
          RunSession(dir, BoxAnswers(c.activity, boxes), {"--practice=auto", "/NORAND"});
      ASSERT_EQ(result.exitCode, 0) << result.err;
      rows = ReadRows(dir + "/Harmvst.sqlite");
      ASSERT_EQ(rows.size(), static_cast<size_t>(kLaunchProblems));
      test::RemoveWhenPassed(dir);
      size_t right = 0;
      while (right < rows.size() && rows[right]["correct"] == "0") ++right;
      if (right == rows.size()) break;
      ASSERT_GE(right, boxes.size());
      const int rightBox = rows[right]["expected"][7] - '0';  // {"box":N}
      boxes.resize(right, 1);
      boxes.push_back(rightBox % 4 + 1);
    }
    ExpectVariedMisses(rows, c.activity);
  }
}

constexpr const char* kMajor = "major triad, root position";  // box 1 of Triads
constexpr int kDayMs = 24 * 3600 * 1000;

TEST(SkillsE2e, ASkillAnsweredRightIsDueAfterOneDayThenTwoAndNotBetween) {
  // The history has Tess answering a major triad right the day before the script's first day
  // (1999-12-31, day 1). The run starts a Triads launch on its first day (2000-01-01, day 2)
  // and, passing days of program time, on each of the next two, answering its first problem
  // with box 1 (right for a major triad) and aborting it: a skill due for review is a launch's
  // first problem.
  const std::string dir = MakeRunDir("review_days");
  {
    std::string error;
    auto store = pc::SqliteHistory::Open(dir + "/Harmvst.sqlite", true, error);
    ASSERT_TRUE(store) << error;
    pc::AnswerRecord r;
    r.at = "1999-12-31T12:00:00.000Z";
    r.student = "Tess Example";
    r.studentFile = "Tess.Dat";
    r.activity = kTriads;
    r.practice = true;
    r.level = 1;
    r.problem = 1;
    r.item = "major triad, root position, C4";
    r.skill = kMajor;
    r.question = "[[60,64,67]]";
    r.expected = r.given = "{\"box\":1}";
    r.correct = true;
    ASSERT_TRUE(store->Append(r, error)) << error;
  }
  Script s(test::kVgaScreen);
  s.Start();
  for (int day = 2; day <= 4; ++day) {
    if (day > 2) s.Line("wait " + std::to_string(kDayMs));
    test::Launch(s, kTriads).Settle(40);
    s.Key("1").Settle(140).Key("ALT-B").Settle(20);
  }
  s.QuitDiscarding();
  const test::RunResult result = RunSession(dir, s, {"--practice=auto", "/NORAND"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const std::vector<Row> rows = ReadRows(dir + "/Harmvst.sqlite");
  ASSERT_EQ(rows.size(), 4u);
  const char* days[] = {"2000-01-01", "2000-01-02", "2000-01-03"};
  for (size_t k = 1; k < rows.size(); ++k) {
    EXPECT_EQ(rows[k]["at"].substr(0, 10), days[k - 1]);
    EXPECT_EQ(rows[k]["problem"], "1");
  }
  // Day 2: due (box 1, one day), and answered right it moves to box 2 (two days).
  EXPECT_EQ(rows[1]["skill"], kMajor);
  EXPECT_EQ(rows[1]["correct"], "1");
  // Day 3: not due; the launch asks the level's other skill, new to Tess.
  EXPECT_NE(rows[2]["skill"], kMajor);
  // Day 4: due again.
  EXPECT_EQ(rows[3]["skill"], kMajor);
  EXPECT_EQ(rows[3]["correct"], "1");
  test::RemoveWhenPassed(dir);
}

}  // namespace
}  // namespace hv
