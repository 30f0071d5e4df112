// Adaptive practice from the history: skills missed come back transposed within their launch,
// skills move through review boxes over days, levels follow the launches.
#include <gtest/gtest.h>

#include <map>
#include <set>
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

// Times are counted as whole days from 1970-01-01: 2000-01-01 is 30 x 365 + 7 leap days = 10957.
// The time of day is dropped, so the last millisecond of a day gives the same number as its first.
// Text that is not a time gives 0, the same number as the first day itself.
TEST(ReviewBoxes, TheDaysOfTheHistorysTimesAreCalendarDays) {
  EXPECT_EQ(DayOfTime("1970-01-01T00:00:00.000Z"), 0);
  EXPECT_EQ(DayOfTime("2000-01-01T00:00:00.000Z"), 10957);
  EXPECT_EQ(DayOfTime("2000-01-01T23:59:59.999Z"), 10957);
  EXPECT_EQ(DayOfTime("2024-02-29T12:00:00.000Z"), 19782);  // a leap day
  EXPECT_EQ(DayOfTime("2024-03-01T00:00:00.000Z"), 19783);
  EXPECT_EQ(DayOfTime("2026-12-26T09:15:02.123Z"), 20813);
  EXPECT_EQ(DayOfTime("not a time"), 0);
}

// The cases feed a new standing through NextStanding. A right answer on or after the due day moves
// one box up and counts the new wait from the day of the answer: days 1, 2, 4 give box 1 due 2,
// box 2 due 4, box 3 due 8. A right answer before the due day changes neither box nor due day. A
// miss gives box 1, due the next day, whether or not the skill was due.
TEST(ReviewBoxes, RightMovesUpABoxWhenDueMissedGoesBackToTheFirst) {
  // Leitner boxes: a skill in box b is due 1, 2, 4, 8, 16 days after its last move.
  const struct {
    const char* name;
    // Listed in the order they are given, since a later answer is judged against the due day the
    // earlier ones set.
    std::vector<std::pair<int, bool>> answers;  // day, right
    int box;
    // Counted from the answer, not from the old due day: box 2 reached late on day 30 is due on
    // 32.
    int due;
  } cases[] = {
      {"new and right", {{1, true}}, 1, 2},
      {"right when due", {{1, true}, {2, true}}, 2, 4},
      {"right again when due", {{1, true}, {2, true}, {4, true}}, 3, 8},
      {"right before it is due stays", {{1, true}, {1, true}, {1, true}}, 1, 2},
      {"right the day between stays", {{1, true}, {2, true}, {3, true}}, 2, 4},
      {"late is still one box", {{1, true}, {30, true}}, 2, 32},
      {"missed", {{1, true}, {2, true}, {4, false}}, 1, 5},
      {"missed before due", {{1, true}, {2, true}, {3, false}}, 1, 4},
      {"the last box keeps sixteen days",
       {{0, true}, {1, true}, {3, true}, {7, true}, {15, true}, {31, true}},
       5,
       47},
  };
  for (const auto& c : cases) {
    SkillStanding s;
    // NextStanding returns the new standing instead of changing its argument, so the result has to
    // be assigned back. A default SkillStanding stands for a skill not yet answered.
    for (const auto& [day, right] : c.answers) s = NextStanding(s, day, right);
    EXPECT_EQ(s.box, c.box) << c.name;
    EXPECT_EQ(s.dueDay, c.due) << c.name;
    // Answers that leave the box where it was are counted too.
    EXPECT_EQ(s.answers, static_cast<int>(c.answers.size())) << c.name;
  }
}

TEST(ReviewBoxes, EachSkillHasItsOwnBoxAndUnknownSkillsNone) {
  auto row = [](const char* at, const char* skill, bool correct) {
    pc::AnswerRecord r;
    r.at = at;
    r.skill = skill;
    r.correct = correct;
    return r;
  };
  // The minor third is right on 1 December (box 1, due on the 2nd) and right again when due, so it
  // reaches box 2, due on the 4th. The major third's one miss puts it in box 1 with no rights.
  const auto standings = SkillStandings({
      row("2026-12-01T10:00:00.000Z", "minor third up", true),
      row("2026-12-01T10:01:00.000Z", "major third up", false),
      row("2026-12-02T10:00:00.000Z", "minor third up", true),
      row("2026-12-02T10:00:00.000Z", "unknown", true),
  });
  // Two entries from four rows: the minor third's rows share one, and the skill named "unknown"
  // gets none. ASSERT stops here because at() below throws for a missing skill.
  ASSERT_EQ(standings.size(), 2u);
  EXPECT_EQ(standings.at("minor third up").box, 2);
  EXPECT_EQ(standings.at("minor third up").dueDay, DayOfTime("2026-12-04T00:00:00.000Z"));
  EXPECT_EQ(standings.at("major third up").box, 1);
  EXPECT_EQ(standings.at("major third up").rights, 0);
}

// A generator of four skills on twelve roots each: item "S on R".
struct Drawn {
  int skill = 0;
  int root = 0;
};
// A braced list is evaluated from left to right, so the skill takes its random number before the
// root. The bound 4 has to match the size of kSkills, which NameOf indexes without a check.
Drawn Draw() {
  return {pc::Random(4), pc::Random(12)};
}
// The skill leaves the root out and the item includes it, so one skill can return as a different
// item: skill 0 on root 5 is "minor third up" and "minor third up from root 5". That makes 4 x 12
// = 48 items, plenty for a launch of ten without repeats.
ProblemName NameOf(const Drawn& d) {
  static const char* kSkills[4] = {"minor third up", "major third up", "perfect fifth up",
                                   "perfect octave up"};
  return {kSkills[d.skill], std::string(kSkills[d.skill]) + " from root " + std::to_string(d.root)};
}

class LaunchSkillsTest : public ::testing::Test {
 protected:
  // The machine is built in the initializer list, so it exists before the body resets practice and
  // sets the student.
  LaunchSkillsTest() : machine_(Options()) {
    ResetPractice();
    studentName = "Tess Example";
    historyStudentFile = "Tess.Dat";
    currentActivity = MELODIC_INTERVALS;
  }
  // The activity and the practice state live outside the fixture, so they are put back here, while
  // machine_ still exists, for the next test.
  ~LaunchSkillsTest() override {
    currentActivity = 0;
    ResetPractice();
  }
  // Static because it is called to build machine_, before the fixture is fully constructed.
  static test::HeadlessOptions Options() {
    test::HeadlessOptions o;
    o.practice = pc::PRACTICE_AUTO;
    return o;
  }
  // One launch of ten problems, each answered by `right`; the problems asked.
  template <class Right>
  std::vector<ProblemName> Launch(Right right) {
    BeginLaunch(currentActivity);
    BeginActivity();
    std::vector<ProblemName> asked;
    for (int k = 1; k <= PRACTICE_PROBLEMS; ++k) {
      CountTry();
      // The picker is handed both the generator and the function that names a draw. Its result is
      // named again here to tell the history what was asked.
      const ProblemName n = NameOf(DrawPracticeProblem(Draw, NameOf));
      SetProblemItem(n.item, n.skill);
      // The verdict is passed in by the caller; the expected and given texts are the same even for
      // a miss. It has to be recorded before the next draw, which depends on the misses so far.
      RecordJudgement("{}", "{}", right(n));
      asked.push_back(n);
    }
    return asked;
  }
  test::HeadlessMachine machine_;
};

TEST_F(LaunchSkillsTest, MissingEveryAnswerKeepsTheSkillsSpreadAndEveryItemNew) {
  const std::vector<ProblemName> asked = Launch([](const ProblemName&) { return false; });
  std::set<std::string> items;
  for (const ProblemName& n : asked) items.insert(n.item);
  // A set drops duplicates, so equal sizes mean that no item came twice.
  EXPECT_EQ(items.size(), asked.size()) << "an item asked twice";
  // Every problem is missed: a skill's problems stand at least three apart.
  std::map<std::string, std::vector<int>> at;
  // Problems are numbered from 1, hence k + 1; the lists come out in rising order, so neighbours
  // can be subtracted below.
  for (int k = 0; k < static_cast<int>(asked.size()); ++k) at[asked[k].skill].push_back(k + 1);
  for (const auto& [skill, problems] : at) {
    for (size_t j = 1; j < problems.size(); ++j) {
      EXPECT_GE(problems[j] - problems[j - 1], RETURN_DISTANCE) << skill;
    }
  }
  // The four skills all come: a miss never crowds the others out.
  EXPECT_EQ(at.size(), 4u);
  // No two problems running ask the same skill.
  for (size_t k = 1; k < asked.size(); ++k) EXPECT_NE(asked[k].skill, asked[k - 1].skill);
}

TEST_F(LaunchSkillsTest, AMissedSkillReturnsOnOtherNotesNoSoonerThanThreeProblemsLater) {
  // Only the first problem is missed: its skill comes back, on other notes, the first time
  // three or more problems later.
  std::string missed;
  // Counted inside the callback, which Launch calls once per problem in the order asked.
  int problem = 0;
  std::vector<int> returns;
  std::vector<std::string> items;
  Launch([&](const ProblemName& n) {
    ++problem;
    if (problem == 1) missed = n.skill;
    if (n.skill == missed) {
      if (problem > 1) returns.push_back(problem);
      // The first, missed item is kept as well, so a return on the same notes would show up as a
      // duplicate.
      items.push_back(n.item);
    }
    return problem != 1;
  });
  // Stops the test before front() is called on an empty vector.
  ASSERT_FALSE(returns.empty()) << "the missed skill never came back";
  // The miss is at problem 1, so with a distance of three the earliest return is problem 4.
  EXPECT_GE(returns.front(), 1 + RETURN_DISTANCE);
  EXPECT_EQ(std::set<std::string>(items.begin(), items.end()).size(), items.size());
}

TEST_F(LaunchSkillsTest, SkillsDueForReviewComeFirst) {
  // Day one: every skill answered right. The next day all four are due.
  Launch([](const ProblemName&) { return true; });
  // A first right answer puts a skill in box 1, due tomorrow, and further right answers that day
  // do not move it.
  EXPECT_TRUE(SkillsDueToday("Tess Example", currentActivity).empty());
  // 86,400,000 milliseconds, which fits an unsigned 32-bit number. Exactly 24 hours moves the date
  // on by one day whatever the hour.
  pc::Delay(24u * 3600 * 1000);  // program time: the next day
  const std::vector<ProblemName> asked = Launch([](const ProblemName&) { return true; });
  std::set<std::string> firstFour;
  for (size_t k = 0; k < 4; ++k) firstFour.insert(asked[k].skill);
  EXPECT_EQ(firstFour.size(), 4u) << "the due skills first";
}

TEST_F(LaunchSkillsTest, WithoutAHistoryFileLevelsFollowTheLaunchesOfTheRun) {
  // The fixture's machine has --history=none: the run's answers are kept in memory.
  currentActivity = TRIADS;
  // The launches build on one another, one level at a time: 1 with 9 right goes to 2, 8 right to
  // 3, 6 right stays, 4 right goes down to 2, 10 right up to 3, and 0 right down to 2, not to 1.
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
      SetProblemItem("item " + std::to_string(k), "minor triad, root position");
      // The first `rights` problems are right and the rest missed: with 9, problem 10 is the miss.
      RecordJudgement("{}", "{}", k <= launch.rights);
    }
    EXPECT_EQ(ChooseLevel(7), launch.next) << launch.rights << " right";
  }
  // An aBorted launch leaves the level as the last finished one earned.
  BeginLaunch(7);
  BeginActivity();
  CountTry();
  RecordJudgement("{}", "{}", false);
  // One recorded miss out of ten problems is not a finished launch, so the 2 earned by the launch
  // with 0 right stands.
  EXPECT_EQ(ChooseLevel(7), 2);
  // Another activity starts at level 1.
  EXPECT_EQ(ChooseLevel(8), 1);
}

// Equal shares are ordered by the number of answers: both fifth and fourth stand at 50%, but the
// fifth has four answers and comes before the fourth with two. The limit is strict, so 4 right of
// 5, exactly 80%, is left out.
TEST_F(LaunchSkillsTest, TheWeakSkillsAreAnsweredTwiceBelowEightyPercentMostMissedFirst) {
  const struct {
    const char* skill;
    int rights;
    int misses;
  } answered[] = {
      {"perfect fourth up", 1, 1},  // 50%, fewer answers than the fifth
      {"major third up", 4, 1},     // 80%: not weak
      {"minor third up", 1, 4},     // 20%
      {"minor sixth up", 0, 1},     // answered once only
      {"perfect fifth up", 2, 2},   // 50%
      {"major second up", 1, 2},    // 33%
      {"octave up", 3, 0},          // never missed
  };
  for (const auto& a : answered) {
    for (int k = 0; k < a.rights + a.misses; ++k) {
      pc::AnswerRecord r;
      r.student = studentName;
      r.studentFile = historyStudentFile;
      r.activity = currentActivity;
      r.problem = k + 1;
      r.item = std::string(a.skill) + " from C4";
      r.skill = a.skill;
      r.correct = k < a.rights;
      // Written straight to the history without a launch, so the counts per skill are exactly
      // those of the table.
      pc::RecordAnswer(r);
    }
  }
  const std::vector<std::string> all = {"minor third up", "major second up", "perfect fifth up",
                                        "perfect fourth up"};
  // A limit of 10 is above the four weak skills and does not fill the list up with others.
  EXPECT_EQ(WeakestSkills(historyStudentFile, currentActivity, 10), all);
  EXPECT_EQ(WeakestSkills(historyStudentFile, currentActivity, 3),
            std::vector<std::string>(all.begin(), all.begin() + 3));
  EXPECT_TRUE(WeakestSkills("Other.Dat", currentActivity, 3).empty());
}

TEST(PracticeHistoryShared, AnswersAnotherProgramAddsToTheFileCountForTheNextLaunch) {
  const std::string path = test::MakeTempDir("hv_history_shared_levels") + "/Harmvst.sqlite";
  test::HeadlessOptions o;
  o.practice = pc::PRACTICE_AUTO;
  o.history = path;
  test::HeadlessMachine machine(o);
  ResetPractice();
  studentName = "Tess Example";
  historyStudentFile = "Tess.Dat";
  EXPECT_EQ(ChooseLevel(7), 1);
  // This run's own finished launch at level 1 with 9 right ...
  currentActivity = 7;
  BeginLaunch(7);
  BeginActivity();
  for (int k = 1; k <= PRACTICE_PROBLEMS; ++k) {
    CountTry();
    SetProblemItem("item " + std::to_string(k), "minor triad, root position");
    RecordJudgement("{}", "{}", k <= 9);
  }
  EXPECT_EQ(ChooseLevel(7), 2);
  // ... then another program records a finished launch at level 2 with 2 right.
  std::string error;
  // A second connection to the file that the machine is still using, standing in for the other
  // program.
  auto other = pc::SqliteHistory::Open(path, true, error);
  ASSERT_TRUE(other) << error;
  for (int k = 1; k <= PRACTICE_PROBLEMS; ++k) {
    pc::AnswerRecord r;
    r.at = "2000-01-01T01:00:00.000Z";
    r.student = "Tess Example";
    r.studentFile = "Tess.Dat";
    r.activity = 7;
    // Practice mode, a level and problems 1 to 10 make these rows a finished launch for
    // ChooseLevel; the student and file match the run's own.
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
  // Two right out of ten at level 2 lead down to 1. The machine was not restarted, so the file's
  // new rows are seen by the running program.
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
  historyStudentFile = "Tess.Dat";
  currentActivity = 7;
  BeginLaunch(7);
  BeginActivity();
  EXPECT_EQ(ChooseLevel(7), 1);
  // Neither starting the launch nor asking for a level creates the file.
  EXPECT_FALSE(test::FileExists(path));
  currentActivity = 0;
}

TEST(PracticeHistoryOff, AFixedLevelAsksNoSkillAndRepeatsNoItem) {
  test::HeadlessOptions o;
  o.practice = 2;
  test::HeadlessMachine machine(o);
  ResetPractice();
  currentActivity = MELODIC_INTERVALS;
  BeginActivity();
  // The empty string means that no particular skill is asked for.
  EXPECT_EQ(ChooseSkill({"minor third up", "major third up"}), "");
  std::set<std::string> items;
  for (int k = 1; k <= PRACTICE_PROBLEMS; ++k) {
    CountTry();
    const ProblemName n = NameOf(DrawPracticeProblem(Draw, NameOf));
    SetProblemItem(n.item, n.skill);
    RecordJudgement("{}", "{}", false);
    // insert() reports false in `second` when the item is already in the set. All answers are
    // misses, so a skill may come again, but not on the same root.
    EXPECT_TRUE(items.insert(n.item).second) << n.item << " asked twice";
  }
  currentActivity = 0;
}

}  // namespace
}  // namespace hv
