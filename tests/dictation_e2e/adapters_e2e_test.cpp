// Both dictations on the other adapters: the right answer written with the mouse is judged right
// (the clicks land on the rows of each screen) and the answer is drawn on the other staff.
#include <gtest/gtest.h>

#include "dictation_e2e.h"

namespace hv {
namespace {

using test::Click;
using test::Script;

struct AdapterCase {
  const char* option;
  const char* name;
  test::Screen screen;
};
constexpr AdapterCase kAdapters[] = {
    {"ega", "Ega", test::kEgaScreen},
    {"cga", "Cga", test::kCgaScreen},
    {"mcga", "Mcga", test::kCgaScreen},
    {"herc", "Hercules", test::kHercScreen},
};

struct DictationCase {
  int activity;
  const char* name;
  std::vector<Click> answer;
  double answerTop;  // virtual rows the answer is drawn in (the lower staff)
  double answerBottom;
};

const DictationCase kDictations[] = {
    {14,
     "melodic",
     {{250, 21, "F3"},
      {280, 20, "F4"},
      {310, 21, "F4"},
      {340, 19, "F3"},
      {370, 17, "F3"},
      {400, 18, "F3"}},
     160,
     222},
    {13,
     "rhythmic",
     {{150, 14, "F4"},
      {170, 14, "F4"},
      {190, 14, "F4"},
      {210, 14, "F5"},
      {230, 14, "F5"},
      {250, 14, "F5"},
      {270, 14, "F5"},
      {290, 14, "F5"},
      {310, 14, "F5"},
      {330, 14, "F4"},
      {350, 14, "F4"},
      {370, 14, "F3"}},
     150,
     210},
};

TEST(DictationAdaptersE2e, TheRightAnswerIsJudgedRightAndTheAnswerIsDrawnOnEveryAdapter) {
  for (const AdapterCase& adapter : kAdapters) {
    for (const DictationCase& c : kDictations) {
      const std::string label = std::string(c.name) + "_" + adapter.name;
      const std::string dir = test::PreparedStudentDir("adapters_" + label, {});
      const test::Screen& s = adapter.screen;
      Script script(s);
      script.Start();
      test::LaunchActivity(script, c.activity);
      test::WriteNotes(script, c.answer);
      script.Shot("answered").Key("K").Line("wait 6000").Shot("shown").Key("SPACE").Settle(20);
      test::SaveAndQuit(script);
      const test::RunResult run = test::RunScript(script, dir, adapter.option);
      ASSERT_EQ(run.exitCode, 0) << label << ": " << run.err;

      const test::PngImage answered = test::Picture(dir, "answered");
      const test::PngImage shown = test::Picture(dir, "shown");
      EXPECT_GT(test::ChangedIn(answered, shown, s, 190, c.answerTop, 540, c.answerBottom), 50)
          << label;
      test::ExpectDictationPicture(dir, "shown", label + "_shown");
      const auto tallies = test::SavedTallies(dir);
      EXPECT_EQ(tallies[c.activity - 1].tries, 1) << label;
      EXPECT_EQ(tallies[c.activity - 1].correct, 1) << label;
      test::Done(dir);
    }
  }
}

}  // namespace
}  // namespace hv

namespace hv {
namespace {

// On CGA and MCGA the message stands 5 units lower, clear of the lower staff's ledger lines.
TEST(DictationAdaptersE2e, TheMessageOnTheTwoColourScreens) {
  for (const char* option : {"cga", "mcga"}) {
    const std::string dir = test::PreparedStudentDir(std::string("adapters_message_") + option, {});
    const test::Screen& s = test::kCgaScreen;
    Script script(s);
    script.Start();
    test::LaunchActivity(script, 14);
    test::WriteNotes(script, {{250, 21, "F3"}, {280, 20, "F3"}, {310, 21, "F3"}});
    script.Key("K").Line("wait 6000").Shot("shown").Key("SPACE").Settle(20).Shot("after");
    test::SaveAndQuit(script);
    const test::RunResult run = test::RunScript(script, dir, option);
    ASSERT_EQ(run.exitCode, 0) << option << ": " << run.err;
    // "Error in Rhythm and Pitch." in white, its baseline at virtual 240.
    const test::PngImage shown = test::Picture(dir, "shown");
    const int left = s.DevX(85);
    const int base = s.DevY(240);
    EXPECT_GT(test::CountRgb(shown, left, base - 7, left + 8 * 26 - 1, base, 0xFFFFFF), 40)
        << option;
    EXPECT_EQ(
        test::CountRgb(test::Picture(dir, "after"), left, base - 7, left + 8 * 26, base, 0xFFFFFF),
        0)
        << option;
    test::ExpectDictationPicture(dir, "shown", std::string("melodic_message_") + option);
    test::Done(dir);
  }
}

}  // namespace
}  // namespace hv
