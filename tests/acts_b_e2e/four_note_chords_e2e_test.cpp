// Four Note Chords in the real program: the E-flat "Maj sus2" written as a stack of whole notes
// and played as a chord, "Maj sus2" in box 1 beside three other names; Replay and Arpegg within
// one allowance; answered right and wrong; what the student's file counts afterwards.
#include <gtest/gtest.h>

#include "acts_b_e2e.h"

namespace hv {
namespace {

using test::Script;
const test::Screen& kVga = test::kVgaScreen;

constexpr int kActivity = 9;
const std::vector<int> kChord = {63, 65, 67, 70};  // E flat 4, F4, G4, B flat 4

// All four notes struck together and held two beats.
test::Piece Question() {
  return test::Chords({kChord}, 2 * test::kBeat, 0);
}
// Arpegg: one note a beat.
test::Piece Broken() {
  return test::Sequence(kChord, test::kBeat, test::kSounding);
}

Script& LaunchAndHear(Script& script) {
  test::Launch(script, kActivity);
  return test::WaitMs(script, 3000);
}

TEST(FourNoteChordsE2e, MajSus2IsBoxOneAndReplayUsesUpTheAllowance) {
  Script script(kVga);
  script.Start();
  LaunchAndHear(script).Shot("question").Key("R");
  test::WaitMs(script, 2000).Key("A");
  test::WaitMs(script, 3000).Key("R");
  test::WaitMs(script, 2000).Key("1");
  test::WaitMs(script, 3000);
  test::SaveAndQuit(script);
  const test::ActivityRun run = test::RunActivityScript("fourchords_right", script);
  ASSERT_EQ(run.result.exitCode, 0) << run.result.err;

  test::ExpectPieces(run.notes, {Question(), Question(), test::CorrectSignal()});
  EXPECT_EQ(test::NotesLeftSounding(run.notes), 0);
  const ActivityTally tally = test::SavedTally(run.dir + "/Tess.Dat", kActivity);
  EXPECT_EQ(tally.tries, 1);
  EXPECT_EQ(tally.correct, 1);
  test::RemoveWhenPassed(run.dir);
}

TEST(FourNoteChordsE2e, ArpeggPlaysOneNoteABeatAndSharesTheAllowanceWithReplay) {
  SetupRecord record = test::SetUpInstruments();
  record.replayCount = 3;
  Script script(kVga);
  script.Start();
  LaunchAndHear(script).Key("a");
  test::WaitMs(script, 3000).Key("r");
  test::WaitMs(script, 2000).Key("A");
  test::WaitMs(script, 3000).Key("R");
  test::WaitMs(script, 2000).Key("1");
  test::WaitMs(script, 3000);
  test::SaveAndQuit(script);
  const test::ActivityRun run = test::RunActivityScript("fourchords_arpegg", script, record);
  ASSERT_EQ(run.result.exitCode, 0) << run.result.err;

  // Three hearings in all: the question, Arpegg, Replay; the last "A" and "R" are ignored.
  test::ExpectPieces(run.notes, {Question(), Broken(), Question(), test::CorrectSignal()});
  const ActivityTally tally = test::SavedTally(run.dir + "/Tess.Dat", kActivity);
  EXPECT_EQ(tally.tries, 1);
  EXPECT_EQ(tally.correct, 1);
  test::RemoveWhenPassed(run.dir);
}

TEST(FourNoteChordsE2e, AWrongBoxPointsAtBoxOneAndTheChordIsHeardAgain) {
  Script script(kVga);
  script.Start();
  LaunchAndHear(script).Key("3");
  test::WaitMs(script, 3500).Shot("pointer");
  test::WaitMs(script, 4000).Key("SPACE").Settle(20);
  test::SaveAndQuit(script);
  const test::ActivityRun run =
      test::RunActivityScript("fourchords_wrong", script, test::SetUpInstruments(), {"/NORAND"});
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
  EXPECT_GT(test::InvertedPixels(pointer, kVga, 3), 20);
  EXPECT_EQ(test::InvertedPixels(pointer, kVga, 1), 0);
  EXPECT_GT(test::PointerPixels(pointer, kVga, 1), 30);
  for (int box : {2, 3, 4}) EXPECT_EQ(test::PointerPixels(pointer, kVga, box), 0) << box;
  test::ExpectMatchesReference(run.dir + "/pointer.png", "fourchords_wrong_Vga");
  test::RemoveWhenPassed(run.dir);
}

}  // namespace
}  // namespace hv
