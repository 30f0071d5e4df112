// The ways out of the real binary that the host forces or passes on (the window's close
// button, the end of a script's grace time, SIGTERM, SIGINT): each ends with its exit code and
// leaves no note sounding at the interface's MIDI OUT.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <thread>

#include "e2e/e2e_support.h"
#include "midi_log.h"

namespace hv::test {
namespace {

// The main screen with a key held on a MIDI keyboard (the interface passes it through).
Script HeldNote() {
  Script s(kVgaScreen);
  s.Start().Line("midi 90 40 50").Settle(2);
  return s;
}

TEST(WaysOut, TheCloseButtonWithoutProgressEndsTheRunSilently) {
  const std::string dir = PreparedDir("close");
  Script s = HeldNote();
  s.Line("close").Settle(40);
  RunResult r = RunHarmovista({"--midi-log=" + dir + "/midi.log"}, s.Text(), dir);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("Thank you for practising with Harmovista."), std::string::npos) << r.out;
  const LeftSounding left = NotesLeftSoundingInLog(ReadFileText(dir + "/midi.log"));
  EXPECT_GT(left.noteOns, 0);
  EXPECT_TRUE(left.notes.empty()) << left.notes.size() << " notes left sounding";
  RemoveWhenPassed(dir);
}

TEST(WaysOut, TheEndOfTheGraceTimeLeavesNoNoteSounding) {
  const std::string dir = PreparedDir("grace");
  RunResult r = RunHarmovista({"--midi-log=" + dir + "/midi.log"}, HeldNote().Text(), dir);
  EXPECT_EQ(r.exitCode, 3) << r.err;
  const std::string log = ReadFileText(dir + "/midi.log");
  const LeftSounding left = NotesLeftSoundingInLog(log);
  EXPECT_GT(left.noteOns, 0);
  EXPECT_TRUE(left.notes.empty()) << log;
  // The note ends at the deadline, 60 s after the script's last line.
  EXPECT_NE(log.find("62100 90 40 00\n"), std::string::npos) << log;
  RemoveWhenPassed(dir);
}

TEST(WaysOut, SignalsEndAScriptedRunCleanly) {
  const struct {
    int signal;
    int exitCode;
  } cases[] = {{SIGTERM, 143}, {SIGINT, 130}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.signal);
    const std::string dir = PreparedDir("signal");
    Script s = HeldNote();
    s.Line("screenshot held");
    // Work enough to be still running when the signal comes.
    for (int i = 0; i < 20000; ++i) s.Line("wait 1").Line("screenshot keep");
    WriteFileText(dir + "/script.txt", s.Text());
    ChildProcess run(HV_BINARY,
                     {"--headless", "--script=" + dir + "/script.txt", "--out-dir=" + dir,
                      "--midi-log=" + dir + "/midi.log"},
                     dir);
    ASSERT_TRUE(run.Started());
    for (int i = 0; i < 1200 && !FileExists(dir + "/keep.png") && !run.Exited(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    ASSERT_FALSE(run.Exited()) << "the run ended before the signal";
    run.Signal(c.signal);
    RunResult r = run.Wait(20000);
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
    const LeftSounding left = NotesLeftSoundingInLog(ReadFileText(dir + "/midi.log"));
    EXPECT_GT(left.noteOns, 0);
    EXPECT_TRUE(left.notes.empty()) << left.notes.size() << " notes left sounding";
    RemoveWhenPassed(dir);
  }
}

// A first run shows the instrument page on the text screen before the main screen opens; a
// signal on the main screen writes out nothing of that old page.
TEST(WaysOut, ASignalOverTheGraphicsScreenWritesNoOldTextPage) {
  const std::string dir = MakeTempDir("hv_e2e_signal_graphics");
  Script s(kVgaScreen);
  // The notice, the instrument page (a right click leaves it), the title, the main screen.
  s.Settle(20).Key("ESC").Line("text page").Line("rclick 316 100").Settle().Start();
  s.Line("screenshot main");
  for (int i = 0; i < 20000; ++i) s.Line("wait 1").Line("screenshot keep");
  WriteFileText(dir + "/script.txt", s.Text());
  ChildProcess run(HV_BINARY, {"--headless", "--script=" + dir + "/script.txt", "--out-dir=" + dir},
                   dir);
  ASSERT_TRUE(run.Started());
  for (int i = 0; i < 1200 && !FileExists(dir + "/keep.png") && !run.Exited(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  ASSERT_FALSE(run.Exited()) << "the run ended before the signal";
  run.Signal(SIGTERM);
  RunResult r = run.Wait(20000);
  EXPECT_EQ(r.exitCode, 143) << r.err;
  ASSERT_NE(ReadFileText(dir + "/page.txt").find("Setup MIDI Instruments"), std::string::npos);
  PngImage main;
  std::string error;
  ASSERT_TRUE(ReadPng(dir + "/main.png", main, error)) << error;
  EXPECT_EQ(main.width, 640) << "the main screen is up";
  EXPECT_EQ(r.out, "");
  RemoveWhenPassed(dir);
}

}  // namespace
}  // namespace hv::test
