// Chord Progressions in the real program: F3 and F4 together, then 1 4 1 5 in F major as block
// chords; Replay and Arpegg within one allowance; answered right and wrong (the chords heard
// again without the tonic); what the student's file counts afterwards.
#include <gtest/gtest.h>

#include "answer_boxes_e2e.h"

namespace hv {
namespace {

using test::Script;

constexpr int kActivity = 12;
// A4 C5 F5, B flat 4 D5 F5, A4 C5 F5, G4 C5 E5.
const std::vector<std::vector<int>> kChords = {
    {69, 72, 77}, {70, 74, 77}, {69, 72, 77}, {67, 72, 76}};
constexpr long kTonicToChords = 2 * test::kBeat + 1000;  // the tonic held two beats, a pause

// Block chords: each held twice the sounding length, a new one every two beats.
test::Piece Progression(long start = 0) {
  return test::Chords(kChords, 2 * test::kSounding, 2 * test::kBeat, start);
}
// The tonic in two octaves, then the chords.
test::Piece Question() {
  return test::Joined(test::Chords({{53, 65}}, 2 * test::kBeat, 0), Progression(kTonicToChords));
}
// Arpegg: the tonic, then each chord's four slots one after another (a triad's empty first slot
// only waits), and two beats after each chord.
test::Piece Broken() {
  const long slotRest = (test::kBeat - test::kSounding) / 2;
  const long sounding = test::kSounding / 2;
  test::Piece piece = test::Chords({{53, 65}}, 2 * test::kBeat, 0);
  long t = kTonicToChords;
  for (const std::vector<int>& chord : kChords) {
    t += slotRest;  // the empty slot of a triad
    for (int note : chord) {
      piece.push_back(test::EventText(t, note, true));
      piece.push_back(test::EventText(t + sounding, note, false));
      t += sounding + slotRest;
    }
    t += 2 * test::kBeat;
  }
  return piece;
}

Script LaunchAndHear() {
  return test::LaunchedScript(kActivity, 9000);
}

TEST(ChordProgressionsE2e, TheTonicThenOneFourOneFiveAndBoxTwoIsRight) {
  Script script = LaunchAndHear();
  script.Shot("question").Key("R");
  test::KeysAfterWaits(script, {{9000, "A"}, {3000, "R"}, {2000, "2"}});
  test::WaitMs(script, 3000);
  test::SaveAndQuit(script);
  const test::ActivityRun run = test::RunActivityScript("progressions_right", script);
  ASSERT_EQ(run.result.exitCode, 0) << run.result.err;

  // One Replay; then the allowance is used up for Arpegg and Replay alike.
  test::ExpectPieces(run.notes, {Question(), Question(), test::CorrectSignal()});
  EXPECT_EQ(test::NotesLeftSounding(run.notes), 0);
  test::ExpectSavedTally(run, kActivity, 1, 1);
  test::ExpectMatchesReference(run.dir + "/question.png", "progressions_question_Vga");
  test::RemoveWhenPassed(run.dir);
}

TEST(ChordProgressionsE2e, ArpeggBreaksTheChordsAfterTheTonic) {
  SetupRecord record = test::SetUpInstruments();
  record.replayCount = 3;
  Script script = LaunchAndHear();
  script.Key("A");
  test::KeysAfterWaits(script, {{13000, "R"}, {9000, "A"}, {3000, "2"}});
  test::WaitMs(script, 3000);
  test::SaveAndQuit(script);
  const test::ActivityRun run = test::RunActivityScript("progressions_arpegg", script, record);
  ASSERT_EQ(run.result.exitCode, 0) << run.result.err;

  test::ExpectPieces(run.notes, {Question(), Broken(), Question(), test::CorrectSignal()});
  test::ExpectSavedTally(run, kActivity, 1, 1);
  test::RemoveWhenPassed(run.dir);
}

TEST(ChordProgressionsE2e, AWrongBoxPointsAtBoxTwoAndTheChordsAreHeardWithoutTheTonic) {
  Script script = LaunchAndHear();
  test::AnswerWrongThenSave(script, "1", 7000);
  const test::ActivityRun run = test::RunActivityScript("progressions_wrong", script);
  ASSERT_EQ(run.result.exitCode, 0) << run.result.err;

  test::ExpectHeardAgainAfterWrongSignal(run.notes, Question(), Progression());
  EXPECT_EQ(test::NotesLeftSounding(run.notes), 0);
  test::ExpectSavedTally(run, kActivity, 1, 0);
  test::ExpectPointerAtRightBox(run.dir, 1, 2);
  test::ExpectMatchesReference(run.dir + "/pointer.png", "progressions_wrong_Vga");
  test::RemoveWhenPassed(run.dir);
}

}  // namespace
}  // namespace hv
