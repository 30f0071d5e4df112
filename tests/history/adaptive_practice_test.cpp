// Adaptive practice from the history: which items are still to be practised, and a missed item
// drawn again by a generator within the next problems of its launch.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "activities/frame/frame.h"
#include "activities/practice/answer_history.h"
#include "activities/practice/practice.h"
#include "activities/practice/practice_history.h"
#include "headless_machine.h"
#include "platform/history/history_store.h"
#include "platform/pc.h"
#include "state/state.h"

namespace hv {
namespace {

TEST(ItemsToPractise, AMissStaysUntilAnsweredRightTwice) {
  using Answers = std::vector<std::pair<std::string, bool>>;
  const struct {
    Answers answers;
    std::vector<std::string> due;
  } cases[] = {
      {{{"A", false}}, {"A"}},
      {{{"A", false}, {"A", true}}, {"A"}},
      {{{"A", false}, {"A", true}, {"A", true}}, {}},
      {{{"A", true}}, {}},
      {{{"A", false}, {"A", true}, {"A", false}, {"A", true}}, {"A"}},
      {{{"A", false}, {"B", false}, {"B", true}, {"B", true}}, {"A"}},
      {{{"B", false}, {"A", false}}, {"B", "A"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ItemsToPractise(c.answers), c.due) << c.answers.size() << " answers";
  }
}

// A generator of eight items ("item 1".."item 8") drawn from the program's generator.
int DrawItem() {
  return pc::Random(8) + 1;
}
std::string ItemName(int n) {
  return "item " + std::to_string(n);
}

class MissedItems : public ::testing::Test {
 protected:
  MissedItems() : machine_(Options()) {
    ResetPractice();
    studentName = "Tess Example";
    currentActivity = 7;
  }
  ~MissedItems() override {
    currentActivity = 0;
    ResetPractice();
  }
  static test::HeadlessOptions Options() {
    test::HeadlessOptions o;
    o.practice = pc::PRACTICE_AUTO;
    return o;
  }
  // One problem: drawn through the hook, named, judged right unless it is `miss`.
  std::string Problem(const std::string& miss) {
    CountTry();
    const std::string item = ItemName(DrawWantedItem(DrawItem, ItemName));
    SetProblemItem(item);
    RecordJudgement("{}", "{}", item != miss);
    return item;
  }
  test::HeadlessMachine machine_;
};

TEST_F(MissedItems, AMissComesBackTwoProblemsLaterInItsLaunch) {
  BeginActivity();
  Problem("");  // problem 1, right
  // Problem 2 is missed, whatever it asks.
  CountTry();
  const std::string missed = ItemName(DrawWantedItem(DrawItem, ItemName));
  SetProblemItem(missed);
  RecordJudgement("{}", "{}", false);
  Problem("");                         // problem 3
  EXPECT_EQ(Problem(missed), missed);  // problem 4: back, and missed again
  Problem("");                         // problem 5
  EXPECT_EQ(Problem(""), missed);      // problem 6: back again, answered right now
}

TEST_F(MissedItems, AMissOfAnEarlierLaunchComesBackUntilAnsweredRightTwice) {
  BeginActivity();
  const std::string missed = Problem("item 0");
  for (int k = 2; k <= 10; ++k) Problem(missed);  // missed whenever it is asked
  ASSERT_EQ(ItemsToPractise({{missed, false}}), std::vector<std::string>{missed});

  // The next launch, answered right throughout, asks it again.
  BeginActivity();
  int asked = 0;
  for (int k = 1; k <= 10; ++k) {
    if (Problem("") == missed) ++asked;
  }
  EXPECT_GE(asked, 1);
  std::vector<std::pair<std::string, bool>> answers;
  for (const auto& r : pc::PastAnswers("Tess Example", 7)) answers.emplace_back(r.item, r.correct);
  const bool stillDue = !ItemsToPractise(answers).empty();
  EXPECT_EQ(stillDue, asked < 2);
}

TEST_F(MissedItems, WithoutAHistoryFileLevelsFollowTheLaunchesOfTheRun) {
  // The fixture's machine has --history=none: the run's answers are kept in memory.
  const struct {
    int rights;
    int next;
  } launches[] = {{9, 2}, {8, 3}, {6, 3}, {4, 2}, {10, 3}, {0, 2}};
  EXPECT_EQ(ChooseLevel(7), 1);
  for (const auto& launch : launches) {
    BeginLaunch(7);
    BeginActivity();
    for (int k = 1; k <= PRACTICE_PROBLEMS; ++k) {
      CountTry();
      SetProblemItem("item " + std::to_string(k));
      RecordJudgement("{}", "{}", k <= launch.rights);
    }
    EXPECT_EQ(ChooseLevel(7), launch.next) << launch.rights << " right";
  }
  // An aBorted launch leaves the level as the last finished one earned.
  BeginLaunch(7);
  BeginActivity();
  CountTry();
  RecordJudgement("{}", "{}", false);
  EXPECT_EQ(ChooseLevel(7), 2);
  // Another activity starts at level 1.
  EXPECT_EQ(ChooseLevel(8), 1);
}

TEST(PracticeHistoryShared, AnswersAnotherProgramAddsToTheFileCountForTheNextLaunch) {
  const std::string path = test::MakeTempDir("hv_history_shared_levels") + "/Harmvst.sqlite";
  test::HeadlessOptions o;
  o.practice = pc::PRACTICE_AUTO;
  o.history = path;
  test::HeadlessMachine machine(o);
  ResetPractice();
  studentName = "Tess Example";
  EXPECT_EQ(ChooseLevel(7), 1);
  // This run's own finished launch at level 1 with 9 right ...
  currentActivity = 7;
  BeginLaunch(7);
  BeginActivity();
  for (int k = 1; k <= PRACTICE_PROBLEMS; ++k) {
    CountTry();
    SetProblemItem("item " + std::to_string(k));
    RecordJudgement("{}", "{}", k <= 9);
  }
  EXPECT_EQ(ChooseLevel(7), 2);
  // ... then another program records a finished launch at level 2 with 2 right.
  std::string error;
  auto other = pc::SqliteHistory::Open(path, true, error);
  ASSERT_TRUE(other) << error;
  for (int k = 1; k <= PRACTICE_PROBLEMS; ++k) {
    pc::AnswerRecord r;
    r.at = "2000-01-01T01:00:00.000Z";
    r.student = "Tess Example";
    r.studentFile = "Tess.Dat";
    r.activity = 7;
    r.practice = true;
    r.level = 2;
    r.problem = k;
    r.item = "item " + std::to_string(k);
    r.question = "[]";
    r.expected = "{}";
    r.given = "{}";
    r.correct = k <= 2;
    ASSERT_TRUE(other->Append(r, error)) << error;
  }
  EXPECT_EQ(ChooseLevel(7), 1);
  currentActivity = 0;
  ResetPractice();
}

TEST(PracticeHistoryShared, ALaunchStartedWithoutAnAnswerMakesNoFile) {
  const std::string path = test::MakeTempDir("hv_history_no_file") + "/Harmvst.sqlite";
  test::HeadlessOptions o;
  o.practice = pc::PRACTICE_AUTO;
  o.history = path;
  test::HeadlessMachine machine(o);
  ResetPractice();
  studentName = "Tess Example";
  currentActivity = 7;
  BeginLaunch(7);
  BeginActivity();
  EXPECT_EQ(ChooseLevel(7), 1);
  EXPECT_FALSE(test::FileExists(path));
  currentActivity = 0;
}

TEST(PracticeHistoryOff, NoItemIsWantedWithoutAdaptiveLevels) {
  test::HeadlessOptions o;
  o.practice = 2;
  test::HeadlessMachine machine(o);
  ResetPractice();
  currentActivity = 7;
  BeginActivity();
  CountTry();
  SetProblemItem("item 1");
  RecordJudgement("{}", "{}", false);
  CountTry();
  CountTry();
  EXPECT_EQ(WantedItem(), "");
  currentActivity = 0;
}

}  // namespace
}  // namespace hv
