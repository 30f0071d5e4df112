// Arpeggio Identification in the real program: the D-flat minor seventh written with flats from
// the octave above and played up two octaves and back, answered right and wrong; what the
// student's file counts afterwards.
#include <gtest/gtest.h>

#include "answer_boxes_e2e.h"

namespace hv {
namespace {

using test::Script;

constexpr int kActivity = 8;

// Up two octaves from D-flat 3 to the root on top, and back down; half a beat a note.
test::Piece Question() {
  return test::Sequence({49, 52, 56, 59, 61, 64, 68, 71, 73, 71, 68, 64, 61, 59, 56, 52, 49},
                        test::kBeat / 2, test::kSounding / 2);
}

Script LaunchAndHear() {
  return test::LaunchedScript(kActivity, 7000);
}

TEST(ArpeggioIdentE2e, MinorSeventhIsBoxTwoAndOneReplayIsGranted) {
  Script script = LaunchAndHear();
  script.Shot("question").Key("R");
  test::KeysAfterWaits(script, {{7000, "R"}, {1000, "A"}, {1000, "2"}});
  test::WaitMs(script, 3000);
  test::SaveAndQuit(script);
  const test::ActivityRun run = test::RunActivityScript("arpeggio_right", script);
  ASSERT_EQ(run.result.exitCode, 0) << run.result.err;

  // The question, one replay (the second Replay and "A" are ignored), the correct signal.
  test::ExpectPieces(run.notes, {Question(), Question(), test::CorrectSignal()});
  EXPECT_EQ(test::NotesLeftSounding(run.notes), 0);
  test::ExpectSavedTally(run, kActivity, 1, 1);
  test::ExpectMatchesReference(run.dir + "/question.png", "arpeggio_question_Vga");
  test::RemoveWhenPassed(run.dir);
}

TEST(ArpeggioIdentE2e, BoxOneIsWrongThePointerMarksBoxTwoAndTheArpeggioIsHeardAgain) {
  Script script = LaunchAndHear();
  test::AnswerWrongThenSave(script, "1", 7000);
  const test::ActivityRun run = test::RunActivityScript("arpeggio_wrong", script);
  ASSERT_EQ(run.result.exitCode, 0) << run.result.err;

  test::ExpectHeardAgainAfterWrongSignal(run.notes, Question(), Question());
  EXPECT_EQ(test::NotesLeftSounding(run.notes), 0);
  test::ExpectSavedTally(run, kActivity, 1, 0);
  test::ExpectPointerAtRightBox(run.dir, 1, 2);
  test::ExpectMatchesReference(run.dir + "/pointer.png", "arpeggio_wrong_Vga");
  test::RemoveWhenPassed(run.dir);
}

}  // namespace
}  // namespace hv
