// Chord Progressions in the real program: F3 and F4 together, then 1 4 1 5 in F major as block
// chords; Replay and Arpegg within one allowance; answered right and wrong (the chords heard
// again without the tonic); what the student's file counts afterwards.
#include <gtest/gtest.h>

#include "acts_b_e2e.h"

namespace hv {
namespace {

using test::Script;
const test::Screen& kVga = test::kVgaScreen;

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

Script& LaunchAndHear(Script& script) {
  test::Launch(script, kActivity);
  return test::WaitMs(script, 9000);
}

TEST(ChordProgressionsE2e, TheTonicThenOneFourOneFiveAndBoxTwoIsRight) {
  Script script(kVga);
  script.Start();
  LaunchAndHear(script).Shot("question").Key("R");
  test::WaitMs(script, 9000).Key("A");
  test::WaitMs(script, 3000).Key("R");
  test::WaitMs(script, 2000).Key("2");
  test::WaitMs(script, 3000);
  test::SaveAndQuit(script);
  const test::ActivityRun run = test::RunActivityScript("progressions_right", script);
  ASSERT_EQ(run.result.exitCode, 0) << run.result.err;

  // One Replay; then the allowance is used up for Arpegg and Replay alike.
  test::ExpectPieces(run.notes, {Question(), Question(), test::CorrectSignal()});
  EXPECT_EQ(test::NotesLeftSounding(run.notes), 0);
  const ActivityTally tally = test::SavedTally(run.dir + "/Tess.Dat", kActivity);
  EXPECT_EQ(tally.tries, 1);
  EXPECT_EQ(tally.correct, 1);
  test::ExpectMatchesReference(run.dir + "/question.png", "progressions_question_Vga");
  test::RemoveWhenPassed(run.dir);
}

TEST(ChordProgressionsE2e, ArpeggBreaksTheChordsAfterTheTonic) {
  SetupRecord record = test::SetUpInstruments();
  record.replayCount = 3;
  Script script(kVga);
  script.Start();
  LaunchAndHear(script).Key("A");
  test::WaitMs(script, 13000).Key("R");
  test::WaitMs(script, 9000).Key("A");
  test::WaitMs(script, 3000).Key("2");
  test::WaitMs(script, 3000);
  test::SaveAndQuit(script);
  const test::ActivityRun run = test::RunActivityScript("progressions_arpegg", script, record);
  ASSERT_EQ(run.result.exitCode, 0) << run.result.err;

  test::ExpectPieces(run.notes, {Question(), Broken(), Question(), test::CorrectSignal()});
  const ActivityTally tally = test::SavedTally(run.dir + "/Tess.Dat", kActivity);
  EXPECT_EQ(tally.tries, 1);
  EXPECT_EQ(tally.correct, 1);
  test::RemoveWhenPassed(run.dir);
}

TEST(ChordProgressionsE2e, AWrongBoxPointsAtBoxTwoAndTheChordsAreHeardWithoutTheTonic) {
  Script script(kVga);
  script.Start();
  LaunchAndHear(script).Key("1");
  test::WaitMs(script, 3500).Shot("pointer");
  test::WaitMs(script, 7000).Key("SPACE").Settle(20);
  test::SaveAndQuit(script);
  const test::ActivityRun run = test::RunActivityScript("progressions_wrong", script);
  ASSERT_EQ(run.result.exitCode, 0) << run.result.err;

  const std::vector<long> starts =
      test::ExpectPieces(run.notes, {Question(), test::WrongSignal(), Progression()});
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
  test::ExpectMatchesReference(run.dir + "/pointer.png", "progressions_wrong_Vga");
  test::RemoveWhenPassed(run.dir);
}

}  // namespace
}  // namespace hv
