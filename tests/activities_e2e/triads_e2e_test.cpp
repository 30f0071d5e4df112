// Triads in the real program: launched from the Activity menu, the E minor chord written and
// played, answered right and wrong, withdrawn with aBort, heard again within the replay
// allowance; what the student's file counts afterwards.
#include "triads_e2e.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace hv {
namespace {

using test::Script;
using namespace test::triads;
const test::Screen& kVga = test::kVgaScreen;

TEST(TriadsE2e, TheQuestionIsEMinorHeldTwoBeatsAndBoxTwoIsRight) {
  Script script(kVga);
  script.Start().Shot("main");
  LaunchTriads(script).Shot("question").Key("2").Settle(60).Shot("after");
  test::SaveStudent(script);
  test::QuitByClick(script, "Y");
  const TriadsRun run = RunTriadsScript("triads_right", script);
  ASSERT_EQ(run.result.exitCode, 0) << run.result.err;

  // The first notes after the launch: E4, G4 and B4 struck together and ended together two
  // beats later, nothing else in between.
  ASSERT_GE(run.notes.size(), 6u);
  const long start = run.notes[0].ms;
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(run.notes[static_cast<size_t>(i)].on);
    EXPECT_EQ(run.notes[static_cast<size_t>(i)].ms, start);
  }
  for (int i = 3; i < 6; ++i) {
    EXPECT_FALSE(run.notes[static_cast<size_t>(i)].on);
    EXPECT_EQ(run.notes[static_cast<size_t>(i)].ms, start + kTwoBeats);
  }
  std::vector<int> struck = {run.notes[0].note, run.notes[1].note, run.notes[2].note};
  std::sort(struck.begin(), struck.end());
  EXPECT_EQ(struck, (std::vector<int>{kRoot, kThird, kFifth}));
  EXPECT_EQ(ChordHearings(run.notes), 1);
  EXPECT_EQ(test::NotesLeftSounding(run.notes), 0);

  test::ExpectTally(test::SavedTally(run.dir + "/Tess.Dat", 7), 1, 1);

  test::PngImage main, question, after;
  ASSERT_TRUE(test::LoadPng(run.dir + "/main.png", main));
  ASSERT_TRUE(test::LoadPng(run.dir + "/question.png", question));
  ASSERT_TRUE(test::LoadPng(run.dir + "/after.png", after));
  test::ExpectMatchesReference(run.dir + "/question.png", "triads_question_Vga");
  EXPECT_GT(test::ActivityLineDiffers(main, question, kVga), 0);
  // Back in Free Form Play: the status line names it again, the staff area is as at the start.
  EXPECT_EQ(test::ActivityLineDiffers(main, after, kVga), 0);
  EXPECT_EQ(test::DifferingIn(main, after, 0, kVga.DevY(20), kVga.width - 1, kVga.DevY(240)), 0);
  test::RemoveWhenPassed(run.dir);
}

TEST(TriadsE2e, AWrongBoxPointsAtMinorAndTheChordIsHeardAgain) {
  Script script(kVga);
  script.Start();
  LaunchTriads(script).Shot("question").Key("1").Settle(140).Shot("pointer").Key("SPACE");
  script.Settle(20);
  test::SaveStudent(script);
  test::QuitByClick(script, "Y");
  const TriadsRun run = RunTriadsScript("triads_wrong", script);
  ASSERT_EQ(run.result.exitCode, 0) << run.result.err;

  EXPECT_EQ(ChordHearings(run.notes), 2);
  EXPECT_EQ(test::NotesLeftSounding(run.notes), 0);
  // Between the two hearings only the wrong signal sounds; the second hearing follows the
  // signal's own closing second and the 1500 ms pause.
  const std::vector<long> hearings = test::StrikeTimes(run.notes, kRoot);
  ASSERT_EQ(hearings.size(), 2u);
  long lastSignalEnd = 0;
  for (const test::NoteEvent& e : run.notes) {
    if (e.ms > hearings[0] + kTwoBeats && e.ms < hearings[1]) {
      EXPECT_NE(e.note, kRoot);
      lastSignalEnd = e.ms;
    }
  }
  EXPECT_EQ(hearings[1] - lastSignalEnd, 1000 + 1500);

  test::ExpectTally(test::SavedTally(run.dir + "/Tess.Dat", 7), 1, 0);

  test::PngImage question, pointer;
  ASSERT_TRUE(test::LoadPng(run.dir + "/question.png", question));
  ASSERT_TRUE(test::LoadPng(run.dir + "/pointer.png", pointer));
  test::ExpectMatchesReference(run.dir + "/pointer.png", "triads_wrong_Vga");
  // Box 1 is inverted; the pointer in the notes colour stands right of box 2 only.
  const uint32_t notes = test::SlotRgb(8);
  EXPECT_GT(test::CountRgb(pointer, kVga.DevX(564), kVga.DevY(103), kVga.DevX(566), kVga.DevY(114),
                           0xFFFFFF),
            20);
  EXPECT_GT(test::CountRgb(pointer, kVga.DevX(584), kVga.DevY(127), kVga.width - 1, kVga.DevY(147),
                           notes),
            30);
  EXPECT_EQ(test::CountRgb(question, kVga.DevX(584), kVga.DevY(97), kVga.width - 1, kVga.DevY(210),
                           notes),
            0);
  for (int box : {1, 3, 4}) {
    const int y = 115 + 30 * (box - 1);
    EXPECT_EQ(test::CountRgb(pointer, kVga.DevX(584), kVga.DevY(y - 12), kVga.width - 1,
                             kVga.DevY(y + 2), notes),
              0)
        << box;
  }
  test::RemoveWhenPassed(run.dir);
}

TEST(TriadsE2e, ABortBeforeAnsweringWithdrawsTheTry) {
  Script script(kVga);
  script.Start().Shot("main");
  LaunchTriads(script).Key("ALT-B").Settle(20).Shot("after");
  // A wrong answer followed by aBort in the wait keeps the try.
  script.Key("ALT-A").Key("ENTER").Settle(40).Key("3").Settle(140).Key("ALT-B").Settle(20);
  script.Shot("after_wrong");
  test::SaveStudent(script);
  test::QuitByClick(script, "Y");
  const TriadsRun run = RunTriadsScript("triads_abort", script);
  ASSERT_EQ(run.result.exitCode, 0) << run.result.err;

  test::ExpectTally(test::SavedTally(run.dir + "/Tess.Dat", 7), 1, 0);
  EXPECT_EQ(ChordHearings(run.notes), 3);
  EXPECT_EQ(test::NotesLeftSounding(run.notes), 0);

  test::PngImage main, after, afterWrong;
  ASSERT_TRUE(test::LoadPng(run.dir + "/main.png", main));
  ASSERT_TRUE(test::LoadPng(run.dir + "/after.png", after));
  ASSERT_TRUE(test::LoadPng(run.dir + "/after_wrong.png", afterWrong));
  EXPECT_EQ(test::DifferingPixels(main, after), 0);
  EXPECT_EQ(test::ActivityLineDiffers(main, afterWrong, kVga), 0);
  test::RemoveWhenPassed(run.dir);
}

TEST(TriadsE2e, ReplayAndArpeggShareTheAllowance) {
  // The default allowance (2 hearings): one Replay; a second Replay and Arpegg are ignored.
  {
    Script script(kVga);
    script.Start();
    LaunchTriads(script).Key("R").Settle(40).Key("R").Settle(40).Key("A").Settle(40);
    script.Key("2").Settle(60);
    test::QuitByClick(script, "Y");
    const TriadsRun run = RunTriadsScript("triads_replay2", script);
    ASSERT_EQ(run.result.exitCode, 0) << run.result.err;
    EXPECT_EQ(ChordHearings(run.notes), 2);
    EXPECT_EQ(test::StrikeTimes(run.notes, kRoot).size(), 2u);
    test::RemoveWhenPassed(run.dir);
  }
  // Three hearings: Arpegg plays the chord broken, one note a beat; then nothing more.
  {
    SetupRecord record = test::SetUpInstruments();
    record.replayCount = 3;
    Script script(kVga);
    script.Start();
    LaunchTriads(script).Key("a").Settle(60).Key("r").Settle(40).Key("R").Settle(40);
    script.Key("2").Settle(60);
    test::QuitByClick(script, "Y");
    const TriadsRun run = RunTriadsScript("triads_replay3", script, record);
    ASSERT_EQ(run.result.exitCode, 0) << run.result.err;
    EXPECT_EQ(ChordHearings(run.notes), 2);
    const std::vector<long> root = test::StrikeTimes(run.notes, kRoot);
    const std::vector<long> third = test::StrikeTimes(run.notes, kThird);
    const std::vector<long> fifth = test::StrikeTimes(run.notes, kFifth);
    ASSERT_EQ(root.size(), 3u);
    ASSERT_EQ(third.size(), 3u);
    ASSERT_EQ(fifth.size(), 3u);
    // The second hearing is the arpeggio: root, third, fifth, a beat apart.
    EXPECT_EQ(third[1] - root[1], 550);
    EXPECT_EQ(fifth[1] - third[1], 550);
    EXPECT_GT(root[2], fifth[1]);
    test::RemoveWhenPassed(run.dir);
  }
}

TEST(TriadsE2e, TheOkayIconAndKeyDoNotAnswer) {
  Script script(kVga);
  script.Start();
  LaunchTriads(script).Shot("question");
  script.Click(420, 275).Key("K").Key("ENTER").Shot("okay");
  script.Key("2").Settle(60);
  test::SaveStudent(script);
  test::QuitByClick(script, "Y");
  const TriadsRun run = RunTriadsScript("triads_okay", script);
  ASSERT_EQ(run.result.exitCode, 0) << run.result.err;

  test::ExpectSamePicture(run.dir + "/question.png", run.dir + "/okay.png");
  test::ExpectTally(test::SavedTally(run.dir + "/Tess.Dat", 7), 1, 1);
  EXPECT_EQ(ChordHearings(run.notes), 1);
  test::RemoveWhenPassed(run.dir);
}

TEST(TriadsE2e, AClickInABoxAnswers) {
  Script script(kVga);
  script.Start();
  LaunchTriads(script).Click(572, 131).Settle(60);
  test::SaveStudent(script);
  test::QuitByClick(script, "Y");
  const TriadsRun run = RunTriadsScript("triads_click", script);
  ASSERT_EQ(run.result.exitCode, 0) << run.result.err;
  test::ExpectTally(test::SavedTally(run.dir + "/Tess.Dat", 7), 1, 1);
  test::RemoveWhenPassed(run.dir);
}

// aBort already waiting when Triads starts: its first look at the keyboard takes it, before
// anything is written or played; no try is counted.
TEST(TriadsE2e, ABortAtTheFirstPollPlaysNothing) {
  Script script(kVga);
  script.Start().Shot("main").Key("ALT-A");
  for (int i = 0; i < 6; ++i) script.Key("DOWN");
  script.Line("key ENTER").Line("key ALT-B").Settle(40).Shot("after");
  test::SaveStudent(script);
  test::QuitByClick(script, "Y");
  const TriadsRun run = RunTriadsScript("triads_first_poll", script);
  ASSERT_EQ(run.result.exitCode, 0) << run.result.err;
  EXPECT_EQ(ChordHearings(run.notes), 0);
  EXPECT_TRUE(test::StrikeTimes(run.notes, kRoot).empty());
  test::ExpectTally(test::SavedTally(run.dir + "/Tess.Dat", 7), 0, 0);
  test::ExpectSamePicture(run.dir + "/main.png", run.dir + "/after.png");
  test::RemoveWhenPassed(run.dir);
}

}  // namespace
}  // namespace hv
