// Help in the real program: the Keyboard help of every start lists the window's keys, a
// practice start's Help menu has a Practice topic and its Menu help names the Practice menu,
// and its Statistics rows stand apart.
#include <gtest/gtest.h>

#include "tests/practice_start_e2e/practice_start_e2e_support.h"

namespace hv {
namespace {

using test::Script;

// The text screen's row `row` (1..25) of a dump.
std::string Row(const std::string& dump, int row) {
  const std::string text = test::ReadFileText(dump);
  size_t at = 0;
  for (int r = 1; r < row && at != std::string::npos; ++r) {
    at = text.find('\n', at);
    if (at != std::string::npos) ++at;
  }
  if (at == std::string::npos) return {};
  return text.substr(at, text.find('\n', at) - at);
}

bool Has(const std::string& dump, int row, const std::string& words) {
  return Row(dump, row).find(words) != std::string::npos;
}

TEST(PracticeHelpE2e, TheKeyboardHelpListsTheWindowsKeysInEveryStart) {
  for (const bool practice : {false, true}) {
    SCOPED_TRACE(practice ? "practice start" : "plain start");
    const std::string dir = test::PreparedDir("keyboard_help");
    Script script(test::kVgaScreen);
    script.Start().Key("ALT-H").Key("DOWN").Key("DOWN").Key("ENTER").Text("keys");
    script.Key("SPACE").Settle(20).Quit();
    const test::RunResult run = test::RunIn(
        dir, script, practice ? std::vector<std::string>{"--menu"} : std::vector<std::string>{});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string dump = dir + "/keys.txt";
    EXPECT_TRUE(Has(dump, 21, "F11:")) << Row(dump, 21);
    EXPECT_TRUE(Has(dump, 21, "Full screen on/off")) << Row(dump, 21);
    EXPECT_TRUE(Has(dump, 22, "Alt-Enter:")) << Row(dump, 22);
    EXPECT_EQ(Has(dump, 14, "Alt-R:") && Has(dump, 14, "Practice Sub-menu"), practice)
        << Row(dump, 14);
    // The DOS program's lines stay where they were.
    EXPECT_TRUE(Has(dump, 19, "F1- F5:"));
    EXPECT_TRUE(Has(dump, 21, "Press RETURN to place item,"));
    test::Done(dir);
  }
}

TEST(PracticeHelpE2e, APracticeStartHasAPracticeTopic) {
  const std::string dir = test::PreparedDir("practice_help");
  Script script(test::kVgaScreen);
  script.Start().Key("ALT-H").Shot("menu");
  for (int k = 0; k < 4; ++k) script.Key("DOWN");
  script.Key("ENTER").Text("practice").Key("SPACE").Settle(20);
  // Clicked, the fifth item opens the same topic.
  script.Key("ALT-H").Click(400, 100).Text("clicked").Key("SPACE").Settle(20).Quit();
  const test::RunResult run = test::RunIn(dir, script, {"--menu"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(Has(dir + "/practice.txt", 1, "Practice Help"));
  EXPECT_TRUE(Has(dir + "/practice.txt", 9, "\"Auto level\""));
  // The menu's last item is told too, inside the frame (row 24 is its bottom line).
  EXPECT_TRUE(Has(dir + "/practice.txt", 20, "assignment...\" opens a teacher's assignment"));
  EXPECT_TRUE(Has(dir + "/practice.txt", 23, "whether it was right."));
  EXPECT_EQ(test::ReadFileText(dir + "/practice.txt"), test::ReadFileText(dir + "/clicked.txt"));
  test::ExpectPracticePicture(dir, "menu", "help_menu_vga");
  test::Done(dir);
}

TEST(PracticeHelpE2e, TheMenuHelpSaysHowManyProblemsALaunchPresents) {
  struct Case {
    std::vector<std::string> options;
    const char* line10;
    bool practiceLines;
  };
  const Case cases[] = {
      {{}, "Each activity will present 10 problems.", false},  // as the DOS program said
      {{"--practice=2"}, "Each activity will present 10 problems.", true},
      {{"--menu"}, "Each activity will present 10 problems.", true},  // Auto level
  };
  for (const Case& c : cases) {
    const std::string dir = test::PreparedDir("menu_help");
    Script script(test::kVgaScreen);
    script.Start().Key("ALT-H").Key("ENTER").Text("menus").Key("SPACE").Settle(20);
    if (c.practiceLines) {
      // Fixed problems chosen: one problem a launch.
      script.Key("ALT-R").Click(test::kPracticeRowX, test::PracticeRowY(0));
      script.Key("ALT-H").Key("ENTER").Text("fixed").Key("SPACE").Settle(20);
    }
    script.Quit();
    const test::RunResult run = test::RunIn(dir, script, c.options);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(Has(dir + "/menus.txt", 10, c.line10)) << Row(dir + "/menus.txt", 10);
    EXPECT_EQ(Has(dir + "/menus.txt", 22, "Practice:"), c.practiceLines);
    if (c.practiceLines) {
      EXPECT_TRUE(Has(dir + "/fixed.txt", 10, "Each activity will present 1 problem."));
    }
    test::Done(dir);
  }
}

TEST(PracticeHelpE2e, APracticeStartsStatisticsRowsStandApart) {
  for (const test::Adapter& adapter : test::ThreeAdapters()) {
    SCOPED_TRACE(adapter.option);
    const std::string dir = test::PreparedStudentDir(std::string("statistics_") + adapter.option,
                                                     {{5, {1, 3}}, {7, {4, 4}}});
    Script script(adapter.screen);
    script.Start().Key("S").Shot("stats").Key("SPACE").Settle(20).QuitDiscarding();
    const test::RunResult run = test::RunIn(
        dir, script, {"--menu", std::string("--display=") + adapter.option, test::kStudentFile});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    test::ExpectPracticePicture(dir, "stats", std::string("statistics_") + adapter.option);
    test::Done(dir);
  }
}

}  // namespace
}  // namespace hv
