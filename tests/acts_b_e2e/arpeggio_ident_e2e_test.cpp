// Arpeggio Identification in the real program: the D-flat minor seventh written with flats from
// the octave above and played up two octaves and back, answered right and wrong; what the
// student's file counts afterwards.
#include <gtest/gtest.h>

#include "acts_b_e2e.h"

namespace hv {
namespace {

using test::Script;
const test::Screen& kVga = test::kVgaScreen;

constexpr int kActivity = 8;

// Up two octaves from D-flat 3 to the root on top, and back down; half a beat a note.
test::Piece Question() {
  return test::Sequence({49, 52, 56, 59, 61, 64, 68, 71, 73, 71, 68, 64, 61, 59, 56, 52, 49},
                        test::kBeat / 2, test::kSounding / 2);
}

Script& LaunchAndHear(Script& script) {
  test::Launch(script, kActivity);
  return test::WaitMs(script, 7000);
}

TEST(ArpeggioIdentE2e, MinorSeventhIsBoxTwoAndOneReplayIsGranted) {
  Script script(kVga);
  script.Start();
  LaunchAndHear(script).Shot("question").Key("R");
  test::WaitMs(script, 7000).Key("R");
  test::WaitMs(script, 1000).Key("A");
  test::WaitMs(script, 1000).Key("2");
  test::WaitMs(script, 3000);
  test::SaveAndQuit(script);
  const test::ActivityRun run = test::RunActivityScript("arpeggio_right", script);
  ASSERT_EQ(run.result.exitCode, 0) << run.result.err;

  // The question, one replay (the second Replay and "A" are ignored), the correct signal.
  test::ExpectPieces(run.notes, {Question(), Question(), test::CorrectSignal()});
  EXPECT_EQ(test::NotesLeftSounding(run.notes), 0);

  const ActivityTally tally = test::SavedTally(run.dir + "/Tess.Dat", kActivity);
  EXPECT_EQ(tally.tries, 1);
  EXPECT_EQ(tally.correct, 1);
  test::ExpectMatchesReference(run.dir + "/question.png", "arpeggio_question_Vga");
  test::RemoveWhenPassed(run.dir);
}

TEST(ArpeggioIdentE2e, BoxOneIsWrongThePointerMarksBoxTwoAndTheArpeggioIsHeardAgain) {
  Script script(kVga);
  script.Start();
  LaunchAndHear(script).Key("1");
  test::WaitMs(script, 3500).Shot("pointer");
  test::WaitMs(script, 7000).Key("SPACE").Settle(20);
  test::SaveAndQuit(script);
  const test::ActivityRun run = test::RunActivityScript("arpeggio_wrong", script);
  ASSERT_EQ(run.result.exitCode, 0) << run.result.err;

  const std::vector<long> starts =
      test::ExpectPieces(run.notes, {Question(), test::WrongSignal(), Question()});
  ASSERT_EQ(starts.size(), 3u);
  EXPECT_EQ(starts[2] - starts[1], test::kWrongToSecondHearing);
  EXPECT_EQ(test::NotesLeftSounding(run.notes), 0);

  const ActivityTally tally = test::SavedTally(run.dir + "/Tess.Dat", kActivity);
  EXPECT_EQ(tally.tries, 1);
  EXPECT_EQ(tally.correct, 0);

  test::PngImage pointer;
  ASSERT_TRUE(test::LoadPng(run.dir + "/pointer.png", pointer));
  EXPECT_GT(test::InvertedPixels(pointer, kVga, 1), 20);
  EXPECT_GT(test::PointerPixels(pointer, kVga, 2), 30);
  for (int box : {1, 3, 4}) EXPECT_EQ(test::PointerPixels(pointer, kVga, box), 0) << box;
  test::ExpectMatchesReference(run.dir + "/pointer.png", "arpeggio_wrong_Vga");
  test::RemoveWhenPassed(run.dir);
}

}  // namespace
}  // namespace hv
