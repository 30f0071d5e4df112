// An assignment's practice parts in the real program: each launched from the Activity menu in
// order, at its own level with its own number of problems, the part named on the status line;
// an activity outside the assignment launches as it would without it; a file with a mistake is
// refused before anything starts.
#include <gtest/gtest.h>

#include <regex>

#include "assignment_e2e.h"

namespace hv {
namespace {

using test::Script;
namespace as = test::assignment;

constexpr const char* kTwoParts =
    "title = \"Triads, two ways\"\n"
    "[[part]]\nname = \"Root position\"\nactivity = \"Triads\"\nlevel = 1\nproblems = 4\n"
    "[[part]]\nname = \"Inversions\"\nactivity = \"Triads\"\nlevel = 4\nproblems = 5\n";

// Practice: after an answer a wrong one waits for a key (a right one lets the key pass).
Script& AnswerPractice(Script& script) {
  return script.Key("1").Settle(200).Key("SPACE").Settle(120);
}

TEST(AssignmentPracticeE2e, PartsRunInOrderAtTheirLevelsAndOtherActivitiesAsUsual) {
  const std::string dir = as::MakeDir("practice", kTwoParts);
  Script script(test::kVgaScreen);
  script.Start();
  as::LaunchNextPart(script);
  for (int k = 0; k < 4; ++k) {
    if (k == 1) script.Shot("practice-2-of-4");
    AnswerPractice(script);
  }
  script.Key("SPACE").Settle(20);  // "N of 4 right."
  as::LaunchNextPart(script);
  for (int k = 0; k < 5; ++k) AnswerPractice(script);
  script.Key("SPACE").Settle(20);
  // Scales, two entries above Triads where the menu stays: one problem, then aBort.
  script.Key("ALT-A").Key("UP").Key("UP").Key("ENTER").Settle(80);
  AnswerPractice(script).Key("ALT-B").Settle(40).QuitDiscarding();
  const test::RunResult run = as::Run(dir, script);
  ASSERT_EQ(run.exitCode, 0) << run.err;

  test::ExpectSameAsReference(
      dir + "/practice-2-of-4.png",
      std::string(HV_SOURCE_DIR) + "/tests/assignment_e2e/pictures/root-position-2-of-4.png");
  const auto rows = as::Rows(dir,
                             "activity, mode, level, assignment, part, attempt, part_problems,"
                             " pass_mark, problem, item");
  ASSERT_GE(rows.size(), 10u);
  const std::regex rootPosition("^(major|minor) triad, root position, .*");
  int inversions = 0;
  for (size_t k = 0; k < 9; ++k) {
    SCOPED_TRACE("answer " + std::to_string(k + 1));
    const bool first = k < 4;
    const std::vector<std::string> expected = {"7",
                                               "practice",
                                               first ? "1" : "4",
                                               "Triads, two ways",
                                               first ? "1" : "2",
                                               "1",
                                               first ? "4" : "5",
                                               "NULL",
                                               std::to_string(first ? k + 1 : k - 3)};
    EXPECT_EQ(std::vector<std::string>(rows[k].begin(), rows[k].end() - 1), expected);
    if (first) {
      EXPECT_TRUE(std::regex_match(rows[k][9], rootPosition)) << rows[k][9];
    }
    if (!first && rows[k][9].find("inversion") != std::string::npos) ++inversions;
  }
  EXPECT_GT(inversions, 0) << "level 4 asks inversions";
  // Scales, outside the assignment: a practice start's problem, with no assignment.
  ASSERT_EQ(rows.size(), 10u);
  EXPECT_EQ(rows[9][0], "5");
  EXPECT_EQ(rows[9][1], "practice");
  EXPECT_EQ(rows[9][3], "NULL");
  EXPECT_EQ(rows[9][4], "NULL");
}

// A part that names a skill asks only that skill, whatever else its level holds.
TEST(AssignmentPracticeE2e, APartAsksOnlyTheSkillsItNames) {
  const std::string dir = as::MakeDir(
      "skills",
      "title = \"Diminished\"\n[[part]]\nname = \"Diminished triads in root position\"\n"
      "activity = \"Triads\"\nlevel = 2\nproblems = 4\n"
      "skills = [\"diminished triad, root position\"]\n");
  Script script(test::kVgaScreen);
  script.Start();
  as::LaunchNextPart(script);
  for (int k = 0; k < 4; ++k) {
    if (k == 1) script.Shot("long-name");
    AnswerPractice(script);
  }
  script.Key("SPACE").Settle(20).QuitDiscarding();
  const test::RunResult run = as::Run(dir, script);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // A name too long for the status box gives way to the count: "Diminished triads in 2 of 4".
  test::ExpectSameAsReference(
      dir + "/long-name.png",
      std::string(HV_SOURCE_DIR) + "/tests/assignment_e2e/pictures/long-name-2-of-4.png");
  const auto rows = as::Rows(dir, "level, skill, item, correct");
  ASSERT_EQ(rows.size(), 4u);
  const std::regex diminished("^diminished triad, root position, .*");
  for (const auto& row : rows) {
    EXPECT_EQ(row[0], "2");
    EXPECT_EQ(row[1], "diminished triad, root position");
    EXPECT_TRUE(std::regex_match(row[2], diminished)) << row[2];
    EXPECT_EQ(row[3], "0") << "box 1 is a major triad";
  }
}

struct Refused {
  const char* what;
  const char* text;
  const char* line;  // what the one line on standard error says after the file's name
};

const Refused kRefused[] = {
    {"a misnamed activity", "title = \"T\"\n[[part]]\nactivity = \"Triad\"\n",
     ":3: no activity is called \"Triad\""},
    {"a test with no pass mark",
     "title = \"T\"\n\n[[part]]\nactivity = \"Triads\"\nmode = \"test\"\n",
     ":5: a test needs a pass_mark in percent"},
    {"not TOML", "title = \"T\"\n[[part]]\nactivity = Triads\n", ":3: "},
};

// Refused in one line before any screen opens: no history, no out dir, the student file as it
// was, exit status 2.
TEST(AssignmentPracticeE2e, AFileWithAMistakeIsRefusedAndNothingElseHappens) {
  for (const Refused& r : kRefused) {
    SCOPED_TRACE(r.what);
    const std::string dir = as::MakeDir("refused", r.text);
    const std::string before = test::ReadFileText(dir + "/" + as::kStudentFile);
    const std::string out = dir + "/shots";
    Script script(test::kVgaScreen);
    script.Start().Shot("title").Quit();
    test::WriteFileText(dir + "/script.txt", script.Text());
    const test::RunResult run =
        test::RunBinary({HV_BINARY, "--headless", "--script=script.txt", "--out-dir=shots",
                         "--assignment=a.hva", as::kStudentFile},
                        dir);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, "");
    const std::string prefix = "harmovista: a.hva";
    EXPECT_EQ(run.err.rfind(prefix + r.line, 0), 0u) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_FALSE(test::FileExists(dir + "/Harmvst.sqlite"));
    EXPECT_FALSE(test::FileExists(out));
    EXPECT_EQ(test::ReadFileText(dir + "/" + as::kStudentFile), before);
  }
}

}  // namespace
}  // namespace hv
