// The window's close button in the real program: with progress it asks "Discard your work?"
// as Quit does, a No keeps everything, a Yes ends with the exit banner; whatever was playing or
// held is silenced on the way out. A close request also ends the crossbars at once.
#include <gtest/gtest.h>

#include "e2e_support.h"
#include "midi_log.h"
#include "shell/startup.h"

namespace hv {
namespace {

using test::Script;

TEST(CloseRequestE2e, WithProgressItAsksAndANoKeepsEverything) {
  const std::string dir = test::PreparedDir("close_progress");
  test::WriteStudentFile(dir + "/Anna.Dat", "Anna", {{5, ActivityTally{2, 3}}});
  Script s(test::kVgaScreen);
  s.Start();
  for (int position : {14, 17, 19, 21}) s.Click(200 + 40 * (position - 14), test::RowY(position));
  s.Shot("before");
  s.Key("R");  // the score is playing when the window is closed
  s.Line("close").Settle();
  s.Shot("asked");
  s.Key("N").Shot("kept");
  // A key held on a MIDI keyboard is silenced on the way out.
  s.Line("midi 90 40 50").Settle(2);
  s.Line("close").Settle().Key("Y").Settle(40);
  const test::RunResult run =
      test::RunHarmovista({"--midi-log=" + dir + "/midi.log", "Anna.Dat"}, s.Text(), dir);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.out.find(std::string(" Harmovista Demo ") + kExitNotice), std::string::npos)
      << run.out;

  test::PngImage before, asked, kept;
  ASSERT_TRUE(test::LoadPng(dir + "/before.png", before));
  ASSERT_TRUE(test::LoadPng(dir + "/asked.png", asked));
  ASSERT_TRUE(test::LoadPng(dir + "/kept.png", kept));
  // The question box stands in the middle of the screen; after No the screen is as it was.
  const test::Screen& screen = test::kVgaScreen;
  EXPECT_GT(test::DifferingPixels(before, asked), 500);
  const int frameY = screen.DevY(175) - 1;  // the top line of the box's frame
  const int frameLit =
      test::CountNotBlack(asked, screen.DevX(230), frameY, screen.DevX(410), frameY);
  EXPECT_EQ(frameLit, screen.DevX(410) - screen.DevX(230) + 1);
  EXPECT_EQ(test::CountNotBlack(before, screen.DevX(230), frameY, screen.DevX(410), frameY), 0);
  EXPECT_EQ(test::DifferingPixels(before, kept), 0);

  const test::LeftSounding left =
      test::NotesLeftSoundingInLog(test::ReadFileText(dir + "/midi.log"));
  EXPECT_GT(left.noteOns, 4);  // the replay and the held key did sound
  EXPECT_TRUE(left.notes.empty()) << left.notes.size() << " notes left sounding";
  test::RemoveWhenPassed(dir);
}

TEST(CloseRequestE2e, TheCrossbarsGiveWayAtOnce) {
  const std::string dir = test::PreparedDir("close_crossbars");
  Script s(test::kVgaScreen);
  s.Start().Key("UP").Key("UP");  // the crossbars are up and wait for Enter or a cancel
  s.Line("close").Settle(40);
  const test::RunResult run = test::RunHarmovista({}, s.Text(), dir);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.out.find(kExitNotice), std::string::npos) << run.out;
  test::RemoveWhenPassed(dir);
}

// A close while an activity plays its example cuts the example short: the program ends at
// once (no progress), and no note starts after the request.
TEST(CloseRequestE2e, AnExampleBeingPlayedDoesNotHoldUpTheClose) {
  const std::string dir = test::PreparedDir("close_playing");
  Script s(test::kVgaScreen);
  s.Start().Key("ALT-A").Line("key DOWN").Line("key ENTER");  // Melodic Shapes
  for (int i = 0; i < 20; ++i) s.Line("wait 50");             // its shapes are being played
  s.Line("close").Settle(40);
  const test::RunResult run =
      test::RunHarmovista({"--midi-log=" + dir + "/midi.log"}, s.Text(), dir);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::vector<test::MidiLine> log = test::ReadMidiLog(dir + "/midi.log");
  ASSERT_FALSE(log.empty());
  // The script's waits put the request at 3400 ms (2000 + 400 + 1000). The shapes sounded
  // before it; no note started after it, and the exit's messages follow it at once (the whole
  // example would have taken seconds more).
  constexpr int64_t kCloseMs = 3400;
  int64_t lastNoteOn = -1;
  for (const test::MidiLine& m : log) {
    if ((m.bytes[0] & 0xF0) == 0x90 && m.bytes.size() == 3 && m.bytes[2] != 0) lastNoteOn = m.ms;
  }
  ASSERT_GE(lastNoteOn, 0) << "the example never sounded";
  EXPECT_LE(lastNoteOn, kCloseMs);
  EXPECT_LT(log.back().ms, kCloseMs + 300) << "the program went on after the close";
  const test::LeftSounding left =
      test::NotesLeftSoundingInLog(test::ReadFileText(dir + "/midi.log"));
  EXPECT_TRUE(left.notes.empty()) << left.notes.size() << " notes left sounding";
  test::RemoveWhenPassed(dir);
}

}  // namespace
}  // namespace hv
