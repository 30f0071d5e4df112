// An assignment opened from the Practice menu of a running program: a shipped example taken up
// as a start on it would be (the Activity menu on its first part, the part named on the status
// line, its answers carrying its title); a file with a mistake told in a message box with the
// run going on as before; and a test begun counting as an attempt however often assignments are
// opened in between.
#include <gtest/gtest.h>

#include <filesystem>

#include "assignment_e2e.h"

namespace hv {
namespace {

using test::Script;
namespace as = test::assignment;

// The Practice menu's last row, "Open assignment...": a virtual point inside (the rows' baselines
// are 40, 56, ... from the top row).
constexpr double kOpenAssignmentX = 540;
constexpr double kOpenAssignmentY = 40 + 16 * 8 - 5;

void ExpectKept(const std::string& dir, const std::string& shot, const std::string& name) {
  test::ExpectSameAsReference(
      dir + "/" + shot + ".png",
      std::string(HV_SOURCE_DIR) + "/tests/assignment_e2e/pictures/" + name + ".png");
}

// Practice > Open assignment... by a click, the name typed over `typedBefore` (what the prompt
// offers from its last use), then Enter.
Script& OpenFromMenu(Script& script, const std::string& name, const std::string& typedBefore = {}) {
  script.Key("ALT-R").Click(kOpenAssignmentX, kOpenAssignmentY);
  for (size_t k = 0; k < typedBefore.size(); ++k) script.Line("key BACKSPACE");
  return script.Line("type " + name).Settle().Key("ENTER").Settle(20);
}

void CopyExample(const std::string& example, const std::string& to) {
  std::filesystem::copy_file(std::string(HV_SOURCE_DIR) + "/docs/assignments/" + example, to,
                             std::filesystem::copy_options::overwrite_existing);
}

test::RunResult RunMenuStart(const std::string& dir, const Script& script,
                             std::vector<std::string> more = {}) {
  std::vector<std::string> args = {"--midi-log=midi.log", "--menu", "--data-dir=" + dir, "/NORAND"};
  args.insert(args.end(), more.begin(), more.end());
  args.push_back(as::kStudentFile);
  return test::RunHarmovista(args, script.Text(), dir);
}

// The first year's example opened from the menu runs as a start on it: the same screens once its
// first part is launched, the part on the status line.
TEST(AssignmentMenuE2e, AShippedExampleOpenedFromTheMenuRunsAsAStartOnIt) {
  const std::string dir = as::MakeDir("menu_open", "");
  CopyExample("first-year-intervals-and-triads.hva", dir + "/first.hva");

  Script onStart(test::kVgaScreen);
  onStart.Start();
  as::LaunchNextPart(onStart).Shot("launched").Key("ALT-B").Settle(40).QuitDiscarding();
  test::RunResult run = RunMenuStart(dir, onStart, {"--assignment=first.hva"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  std::filesystem::rename(dir + "/launched.png", dir + "/launched_on_start.png");
  std::filesystem::remove(dir + "/Harmvst.sqlite");

  Script fromMenu(test::kVgaScreen);
  fromMenu.Start().Key("ALT-R").Key("DOWN").Key("DOWN").Key("DOWN").Shot("menu").Key("ENTER");
  fromMenu.Line("type first.hva").Settle().Shot("prompt").Key("ENTER").Settle(20);
  fromMenu.Shot("opened");
  as::LaunchNextPart(fromMenu).Shot("launched");
  fromMenu.Key("ALT-B").Settle(40).QuitDiscarding();
  run = RunMenuStart(dir, fromMenu);
  ASSERT_EQ(run.exitCode, 0) << run.err;

  ExpectKept(dir, "menu", "menu-open-assignment-highlighted");
  ExpectKept(dir, "prompt", "menu-assignment-prompt");
  ExpectKept(dir, "opened", "menu-assignment-opened");
  // "Intervals warm-up 1 of 10" on the status line, the screen as a start on the file drew it.
  test::ExpectSamePicture(dir + "/launched_on_start.png", dir + "/launched.png");
  ExpectKept(dir, "launched", "menu-intervals-warm-up-1-of-10");
}

struct Broken {
  const char* what;
  const char* text;
  const char* picture;  // the message box, kept
};

const Broken kBroken[] = {
    {"a misnamed activity", "title = \"T\"\n[[part]]\nactivity = \"Triad\"\n",
     "menu-refused-activity"},
    {"not TOML", "title = \"T\"\n[[part]]\nactivity = Triads\n", "menu-refused-toml"},
    {"no such file", nullptr, "menu-refused-missing"},
};

// A run on an assignment meets a file with a mistake: the box gives the one line, and the run's
// own assignment goes on, its next part launched and its answers under its title.
TEST(AssignmentMenuE2e, AFileWithAMistakeIsToldInABoxAndTheRunGoesOnAsItWas) {
  for (const Broken& b : kBroken) {
    SCOPED_TRACE(b.what);
    const std::string dir = as::MakeDir("menu_broken", as::TriadsTest(2, 50));
    if (b.text != nullptr) test::WriteFileText(dir + "/b.hva", b.text);
    Script script(test::kVgaScreen);
    script.Start().Shot("before");
    OpenFromMenu(script, "b.hva").Shot("box").Key("SPACE").Settle(20).Shot("after");
    as::LaunchNextPart(script);
    as::Answer(script, 1);
    as::Answer(script, 1);
    script.Key("SPACE").Key("ESC").Settle(20).QuitDiscarding();
    const test::RunResult run = RunMenuStart(dir, script, {"--assignment=a.hva"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ExpectKept(dir, "box", b.picture);
    test::ExpectSamePicture(dir + "/before.png", dir + "/after.png");
    const auto rows = as::Rows(dir, "assignment, part, attempt, mode");
    ASSERT_EQ(rows.size(), 2u);
    for (const auto& row : rows) {
      EXPECT_EQ(row, (std::vector<std::string>{"Triads check", "1", "1", "test"}));
    }
  }
}

// A test begun and left at its first question leaves no answer in the history; opening another
// assignment and then this one again does not make its next launch a first attempt again.
TEST(AssignmentMenuE2e, ATestBegunCountsAsAnAttemptWhateverIsOpenedBetween) {
  const std::string dir = as::MakeDir("menu_attempts", as::TriadsTest(2, 50));
  CopyExample("rhythm-week.hva", dir + "/r.hva");
  Script script(test::kVgaScreen);
  script.Start();
  as::LaunchNextPart(script).Key("ALT-B").Settle(40);
  OpenFromMenu(script, "r.hva");
  OpenFromMenu(script, "a.hva", "r.hva");
  as::LaunchNextPart(script);
  as::Answer(script, 1);
  as::Answer(script, 1);
  script.Key("SPACE").Key("ESC").Settle(20).QuitDiscarding();
  const test::RunResult run = RunMenuStart(dir, script, {"--assignment=a.hva"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const auto rows = as::Rows(dir, "assignment, part, attempt");
  ASSERT_EQ(rows.size(), 2u);
  for (const auto& row : rows) {
    EXPECT_EQ(row, (std::vector<std::string>{"Triads check", "1", "2"}));
  }
}

}  // namespace
}  // namespace hv
