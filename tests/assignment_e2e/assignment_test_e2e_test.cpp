// A scripted student takes an assignment's test in the real program: its questions heard once
// with no signal, pointer or answer until the end, the result box with the numbers of the
// answers given, the missed problems with their right answers on request, a second launch that
// is a new attempt, and the history's rows of each attempt.
#include <gtest/gtest.h>

#include "assignment_e2e.h"

namespace hv {
namespace {

using test::Script;
namespace as = test::assignment;

constexpr int kProblems = 20;

void ExpectKept(const std::string& dir, const std::string& shot, const std::string& name) {
  test::ExpectSameAsReference(
      dir + "/" + shot + ".png",
      std::string(HV_SOURCE_DIR) + "/tests/assignment_e2e/pictures/" + name + ".png");
}

// Two launches of the test, each answered box by box from `answers` (20 a launch); after each
// the result box, its key, and Esc for "No" (or nothing to say no to). `seeMissed`: the first
// launch's missed problems are looked at, one key each.
Script TwoLaunches(const std::vector<int>& answers, int seeMissed) {
  Script script(test::kVgaScreen);
  script.Start();
  for (int launch = 0; launch < 2; ++launch) {
    if (launch == 0) {
      as::LaunchNextPart(script);
    } else {
      script.Key("ALT-A").Key("ENTER").Settle(60);  // the menu stays on Triads
    }
    for (int k = 0; k < kProblems; ++k) {
      if (launch == 0 && k == 2) script.Shot("problem-3");
      as::Answer(script, answers[static_cast<size_t>(launch * kProblems + k)]);
    }
    script.Shot("result-" + std::to_string(launch + 1)).Key("SPACE");
    if (launch == 0 && seeMissed > 0) {
      script.Shot("ask").Key("Y").Shot("missed-1");
      for (int m = 0; m < seeMissed; ++m) script.Key("SPACE");
    } else {
      script.Key("ESC");
    }
    script.Settle(20);
  }
  script.QuitDiscarding();
  return script;
}

TEST(AssignmentTestE2e, AStudentPassesThenFailsAndEachLaunchIsAnAttempt) {
  const std::string dir = as::MakeDir("test", as::TriadsTest(kProblems, 80));

  // A first run answering box 1 throughout hears the questions the runs after it hear too (a
  // fixed level under /NORAND asks the same whatever the answers).
  const test::RunResult probe = as::Run(dir, TwoLaunches(std::vector<int>(40, 1), 0));
  ASSERT_EQ(probe.exitCode, 0) << probe.err;
  const std::vector<int> right = as::HeardTriads(dir);
  // Heard once each, and nothing else: no signal after an answer, no question played again.
  ASSERT_EQ(right.size(), 2u * kProblems);
  for (int box : right) ASSERT_TRUE(box == 1 || box == 2) << "level 1 asks major and minor";

  // The second run: 17 right in the first launch (problems 2, 9 and 14 missed), 12 in the
  // second.
  std::vector<int> answers;
  const std::vector<int> missedFirst = {2, 9, 14};
  for (int k = 1; k <= kProblems; ++k) {
    const int box = right[static_cast<size_t>(k - 1)];
    const bool miss = std::find(missedFirst.begin(), missedFirst.end(), k) != missedFirst.end();
    answers.push_back(miss ? as::WrongBox(box) : box);
  }
  for (int k = 1; k <= kProblems; ++k) {
    const int box = right[static_cast<size_t>(kProblems + k - 1)];
    answers.push_back(k <= 12 ? box : as::WrongBox(box));
  }
  const int probeRows = static_cast<int>(as::Rows(dir, "id").size());
  ASSERT_EQ(probeRows, 2 * kProblems);
  const test::RunResult run = as::Run(dir, TwoLaunches(answers, 3));
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(as::HeardTriads(dir), right) << "the same questions, each heard once";

  // "Passed: 17 of 20 (85%); pass mark 80%." and "Not passed: 12 of 20 (60%); pass mark 80%."
  ExpectKept(dir, "result-1", "passed-17-of-20");
  ExpectKept(dir, "result-2", "not-passed-12-of-20");
  ExpectKept(dir, "ask", "see-the-3-missed");
  ExpectKept(dir, "missed-1", "missed-1-of-3");
  ExpectKept(dir, "problem-3", "triads-test-3-of-20");

  // Every answer of the run: mode test at level 1, part 1, its attempt (the probe's were 1 and
  // 2: these are 3 and 4), the part's 20 problems and pass mark 80, judged as answered.
  const auto rows = as::Rows(dir,
                             "mode, level, assignment, part, attempt, part_problems, pass_mark,"
                             " problem, correct, student",
                             "id > " + std::to_string(probeRows));
  ASSERT_EQ(rows.size(), 2u * kProblems);
  for (size_t k = 0; k < rows.size(); ++k) {
    SCOPED_TRACE("answer " + std::to_string(k + 1));
    const bool first = k < kProblems;
    const int problem = static_cast<int>(k % kProblems) + 1;
    const bool correct = answers[k] == right[k];
    EXPECT_EQ(rows[k], (std::vector<std::string>{
                           "test", "1", "Triads check", "1", first ? "3" : "4", "20", "80",
                           std::to_string(problem), correct ? "1" : "0", as::kStudentName}));
  }
  int rights[2] = {0, 0};
  for (size_t k = 0; k < rows.size(); ++k) rights[k / kProblems] += rows[k][8] == "1";
  EXPECT_EQ(rights[0], 17);
  EXPECT_EQ(rights[1], 12);
}

// Closing the window while "See the N missed?" asks answers it No, and the program then asks
// about quitting as always.
TEST(AssignmentTestE2e, ClosingTheWindowAtTheQuestionOfTheMissedQuits) {
  const std::string dir = as::MakeDir("close", as::TriadsTest(2, 100));
  Script script(test::kVgaScreen);
  script.Start();
  as::LaunchNextPart(script);
  // Box 3, diminished, is never right at level 1.
  as::Answer(script, 3);
  as::Answer(script, 3);
  script.Key("SPACE").Shot("asked").Line("close").Settle(20).Key("Y").Settle(40);
  const test::RunResult run = as::Run(dir, script);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(test::FileExists(dir + "/asked.png"));
  EXPECT_EQ(as::Rows(dir, "correct"), (std::vector<std::vector<std::string>>{{"0"}, {"0"}}));
}

}  // namespace
}  // namespace hv
