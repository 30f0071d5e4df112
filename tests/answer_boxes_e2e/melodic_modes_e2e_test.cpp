// Melodic Modes in the real program: B-flat Dorian in A-flat major written and played up and
// down, answered right and wrong; "A" does nothing; what the student's file counts afterwards.
#include <gtest/gtest.h>

#include "answer_boxes_e2e.h"

namespace hv {
namespace {

using test::Script;

constexpr int kActivity = 10;

// B flat 3 Dorian up and down, half a beat a note.
test::Piece Question() {
  return test::Sequence({58, 60, 61, 63, 65, 67, 68, 70, 68, 67, 65, 63, 61, 60, 58},
                        test::kBeat / 2, test::kSounding / 2);
}

Script LaunchAndHear() {
  return test::LaunchedScript(kActivity, 6000);
}

TEST(MelodicModesE2e, DorianIsBoxOneAndOnlyReplayHearsItAgain) {
  Script script = LaunchAndHear();
  // "A" offers nothing here, so it leaves the allowance for the Replay after it.
  script.Shot("question").Key("A");
  test::KeysAfterWaits(script, {{5000, "R"}, {6000, "R"}, {1000, "1"}});
  test::WaitMs(script, 3000);
  test::SaveAndQuit(script);
  const test::ActivityRun run = test::RunActivityScript("modes_right", script);
  ASSERT_EQ(run.result.exitCode, 0) << run.result.err;

  test::ExpectPieces(run.notes, {Question(), Question(), test::CorrectSignal()});
  EXPECT_EQ(test::NotesLeftSounding(run.notes), 0);
  test::ExpectSavedTally(run, kActivity, 1, 1);
  test::RemoveWhenPassed(run.dir);
}

TEST(MelodicModesE2e, AWrongBoxPointsAtDorianAndTheModeIsHeardAgain) {
  Script script = LaunchAndHear();
  test::AnswerWrongThenSave(script, "4", 7000);
  const test::ActivityRun run = test::RunActivityScript("modes_wrong", script);
  ASSERT_EQ(run.result.exitCode, 0) << run.result.err;

  test::ExpectHeardAgainAfterWrongSignal(run.notes, Question(), Question());
  test::ExpectSavedTally(run, kActivity, 1, 0);
  test::ExpectPointerAtRightBox(run.dir, 4, 1);
  test::ExpectMatchesReference(run.dir + "/pointer.png", "modes_wrong_Vga");
  test::RemoveWhenPassed(run.dir);
}

}  // namespace
}  // namespace hv
