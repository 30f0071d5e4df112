// Four Note Chords in the real program: the E-flat "Maj sus2" written as a stack of whole notes
// and played as a chord, "Maj sus2" in box 1 beside three other names; Replay and Arpegg within
// one allowance; answered right and wrong; what the student's file counts afterwards.
#include <gtest/gtest.h>

#include "answer_boxes_e2e.h"

namespace hv {
namespace {

using test::Script;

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

Script LaunchAndHear() {
  return test::LaunchedScript(kActivity, 3000);
}

TEST(FourNoteChordsE2e, MajSus2IsBoxOneAndReplayUsesUpTheAllowance) {
  Script script = LaunchAndHear();
  script.Shot("question").Key("R");
  test::KeysAfterWaits(script, {{2000, "A"}, {3000, "R"}, {2000, "1"}});
  test::WaitMs(script, 3000);
  test::SaveAndQuit(script);
  const test::ActivityRun run = test::RunActivityScript("fourchords_right", script);
  ASSERT_EQ(run.result.exitCode, 0) << run.result.err;

  test::ExpectPieces(run.notes, {Question(), Question(), test::CorrectSignal()});
  EXPECT_EQ(test::NotesLeftSounding(run.notes), 0);
  test::ExpectSavedTally(run, kActivity, 1, 1);
  test::RemoveWhenPassed(run.dir);
}

TEST(FourNoteChordsE2e, ArpeggPlaysOneNoteABeatAndSharesTheAllowanceWithReplay) {
  SetupRecord record = test::SetUpInstruments();
  record.replayCount = 3;
  Script script = LaunchAndHear();
  script.Key("a");
  test::KeysAfterWaits(script, {{3000, "r"}, {2000, "A"}, {3000, "R"}, {2000, "1"}});
  test::WaitMs(script, 3000);
  test::SaveAndQuit(script);
  const test::ActivityRun run = test::RunActivityScript("fourchords_arpegg", script, record);
  ASSERT_EQ(run.result.exitCode, 0) << run.result.err;

  // Three hearings in all: the question, Arpegg, Replay; the last "A" and "R" are ignored.
  test::ExpectPieces(run.notes, {Question(), Broken(), Question(), test::CorrectSignal()});
  test::ExpectSavedTally(run, kActivity, 1, 1);
  test::RemoveWhenPassed(run.dir);
}

TEST(FourNoteChordsE2e, AWrongBoxPointsAtBoxOneAndTheChordIsHeardAgain) {
  Script script = LaunchAndHear();
  test::AnswerWrongThenSave(script, "3", 4000);
  const test::ActivityRun run =
      test::RunActivityScript("fourchords_wrong", script, test::SetUpInstruments(), {"/NORAND"});
  ASSERT_EQ(run.result.exitCode, 0) << run.result.err;

  test::ExpectHeardAgainAfterWrongSignal(run.notes, Question(), Question());
  EXPECT_EQ(test::NotesLeftSounding(run.notes), 0);
  test::ExpectSavedTally(run, kActivity, 1, 0);
  test::ExpectPointerAtRightBox(run.dir, 3, 1);
  test::PngImage pointer;
  ASSERT_TRUE(test::LoadPng(run.dir + "/pointer.png", pointer));
  EXPECT_EQ(test::InvertedPixels(pointer, test::kVgaScreen, 1),
            0);  // the right box is not inverted
  test::ExpectMatchesReference(run.dir + "/pointer.png", "fourchords_wrong_Vga");
  test::RemoveWhenPassed(run.dir);
}

}  // namespace
}  // namespace hv
