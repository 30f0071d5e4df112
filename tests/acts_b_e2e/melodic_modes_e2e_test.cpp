// Melodic Modes in the real program: B-flat Dorian in A-flat major written and played up and
// down, answered right and wrong; "A" does nothing; what the student's file counts afterwards.
#include <gtest/gtest.h>

#include "acts_b_e2e.h"

namespace hv {
namespace {

using test::Script;
const test::Screen& kVga = test::kVgaScreen;

constexpr int kActivity = 10;

// B flat 3 Dorian up and down, half a beat a note.
test::Piece Question() {
  return test::Sequence({58, 60, 61, 63, 65, 67, 68, 70, 68, 67, 65, 63, 61, 60, 58},
                        test::kBeat / 2, test::kSounding / 2);
}

Script& LaunchAndHear(Script& script) {
  test::Launch(script, kActivity);
  return test::WaitMs(script, 6000);
}

TEST(MelodicModesE2e, DorianIsBoxOneAndOnlyReplayHearsItAgain) {
  Script script(kVga);
  script.Start();
  // "A" offers nothing here, so it leaves the allowance for the Replay after it.
  LaunchAndHear(script).Shot("question").Key("A");
  test::WaitMs(script, 5000).Key("R");
  test::WaitMs(script, 6000).Key("R");
  test::WaitMs(script, 1000).Key("1");
  test::WaitMs(script, 3000);
  test::SaveAndQuit(script);
  const test::ActivityRun run = test::RunActivityScript("modes_right", script);
  ASSERT_EQ(run.result.exitCode, 0) << run.result.err;

  test::ExpectPieces(run.notes, {Question(), Question(), test::CorrectSignal()});
  EXPECT_EQ(test::NotesLeftSounding(run.notes), 0);
  const ActivityTally tally = test::SavedTally(run.dir + "/Tess.Dat", kActivity);
  EXPECT_EQ(tally.tries, 1);
  EXPECT_EQ(tally.correct, 1);
  test::RemoveWhenPassed(run.dir);
}

TEST(MelodicModesE2e, AWrongBoxPointsAtDorianAndTheModeIsHeardAgain) {
  Script script(kVga);
  script.Start();
  LaunchAndHear(script).Key("4");
  test::WaitMs(script, 3500).Shot("pointer");
  test::WaitMs(script, 7000).Key("SPACE").Settle(20);
  test::SaveAndQuit(script);
  const test::ActivityRun run = test::RunActivityScript("modes_wrong", script);
  ASSERT_EQ(run.result.exitCode, 0) << run.result.err;

  const std::vector<long> starts =
      test::ExpectPieces(run.notes, {Question(), test::WrongSignal(), Question()});
  ASSERT_EQ(starts.size(), 3u);
  EXPECT_EQ(starts[2] - starts[1], test::kWrongToSecondHearing);
  const ActivityTally tally = test::SavedTally(run.dir + "/Tess.Dat", kActivity);
  EXPECT_EQ(tally.tries, 1);
  EXPECT_EQ(tally.correct, 0);

  test::PngImage pointer;
  ASSERT_TRUE(test::LoadPng(run.dir + "/pointer.png", pointer));
  EXPECT_GT(test::InvertedPixels(pointer, kVga, 4), 20);
  EXPECT_GT(test::PointerPixels(pointer, kVga, 1), 30);
  for (int box : {2, 3, 4}) EXPECT_EQ(test::PointerPixels(pointer, kVga, box), 0) << box;
  test::ExpectMatchesReference(run.dir + "/pointer.png", "modes_wrong_Vga");
  test::RemoveWhenPassed(run.dir);
}

}  // namespace
}  // namespace hv
