// Hi-Lo Game in the real program: the written middle C, C then G played, answers by the mouse
// and by a MIDI keyboard, the judgement and the tallies saved in the student file.
#include <gtest/gtest.h>

#include "staff_entry_e2e_support.h"

namespace hv {
namespace {

using test::Script;

TEST(HiLoGameE2e, Explore) {
  const std::string dir = test::PreparedStudentDir("hilo_explore", {{2, {1, 2}}});
  Script script(test::kVgaScreen);
  script.Start();
  test::LaunchActivity(script, 1).Shot("question");
  test::Midi(script, {0x90, 72, 100});
  script.Shot("answer");
  test::Midi(script, {0xB0, 64, 127});
  script.Settle(100).Shot("judged");
  test::SaveAndQuit(script);
  const test::RunResult run = test::RunScript(script, dir);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  std::cout << test::ReadFileText(dir + "/midi.log");
  const auto tallies = test::SavedTallies(dir);
  EXPECT_EQ(tallies[0].tries, 1);
  EXPECT_EQ(tallies[0].correct, 1);
  test::Done(dir);
}

}  // namespace
}  // namespace hv
