// The ways out of the real binary that the host forces or passes on (the window's close
// button, the end of a script's grace time, SIGTERM, SIGINT, SIGHUP): each ends with its exit
// code and leaves no note sounding at the interface's MIDI OUT; a save the signal comes in is
// finished or rolled back, never left half done.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "e2e/e2e_support.h"
#include "files_e2e/files_e2e.h"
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
  // A closed terminal's hang-up comes twice (from the terminal and from its shell): the second
  // does not end the run any sooner.
  const struct {
    int signal;
    int times;
    int exitCode;
  } cases[] = {{SIGTERM, 1, 143}, {SIGINT, 1, 130}, {SIGHUP, 1, 129}, {SIGHUP, 2, 129}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.signal << " x" << c.times);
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
    for (int i = 0; i < c.times; ++i) run.Signal(c.signal);
    RunResult r = run.Wait(20000);
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
    EXPECT_EQ(r.killedBy, 0) << "the program ended by itself";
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

// The process strace runs (its only child), or 0.
int TracedChild(int tracer) {
  const std::string children = ReadFileText("/proc/" + std::to_string(tracer) + "/task/" +
                                            std::to_string(tracer) + "/children");
  return std::atoi(children.c_str());
}

// The leak checker of a sanitized build cannot run under a tracer: it is left out there.
std::string LeaksUncheckedUnderTrace() {
  const char* options = std::getenv("ASAN_OPTIONS");
  std::string value = options != nullptr ? options : "";
  if (!value.empty()) value += ":";
  return "ASAN_OPTIONS=" + value + "detect_leaks=0";
}

// A hang-up in the middle of a save (held up at its flush to the disk for a few seconds by the
// tracer, the temporary file written): the save finishes, the run ends then, and nothing is
// left beside the student file.
TEST(WaysOut, AHangUpInTheMiddleOfASaveLetsItFinish) {
  {
    ChildProcess probe("strace", {"-V"}, ".");
    if (!probe.Started() || probe.Wait(20000).exitCode != 0) GTEST_SKIP() << "needs strace";
  }
  for (const int times : {1, 2}) {
    SCOPED_TRACE(times);
    const std::string dir = PreparedDir("hangup_save");
    WriteStudentFile(dir + "/Anna.Dat", "Anna", {});
    Script script(kVgaScreen);
    script.Start().Click(300, RowY(15));  // an answer, so that the save has something new
    SaveStudent(script);
    QuitByClick(script);
    WriteFileText(dir + "/script.txt", script.Text());
    // The first flush of the run is the save's.
    ChildProcess tracer(
        "strace",
        {"-f", "-qq", "-o", "/dev/null", "-e", "trace=fsync", "-e",
         "inject=fsync:delay_enter=3000000:when=1", HV_BINARY, "--headless",
         "--script=" + dir + "/script.txt", "--out-dir=" + dir, "--history=none", "Anna.Dat"},
        dir, {LeaksUncheckedUnderTrace()});
    ASSERT_TRUE(tracer.Started());
    const std::string temporary = dir + "/Anna.Dat.$$$";
    ASSERT_TRUE(WaitUntil([&] { return FileExists(temporary) || tracer.Exited(); }, 60000));
    ASSERT_TRUE(FileExists(temporary)) << "the save never began";
    const int program = TracedChild(tracer.Pid());
    ASSERT_GT(program, 0);
    for (int i = 0; i < times; ++i) kill(program, SIGHUP);
    const RunResult r = tracer.Wait(30000);
    EXPECT_EQ(r.exitCode, 129) << r.err;
    EXPECT_EQ(r.killedBy, 0) << "the program ended by itself";
    EXPECT_EQ(ReadStudentFile(dir + "/Anna.Dat").entryCount, 1) << "the save finished";
    EXPECT_FALSE(FileExists(temporary));
    RemoveWhenPassed(dir);
  }
}

// A save kept waiting at its temporary file (another program holds a lease on a leftover of
// that name, as a file server does), then a signal: the save is rolled back, the student file
// stays as it was and no temporary file is left.
TEST(WaysOut, ASignalWhileASaveWaitsRollsItBack) {
  const struct {
    int signal;
    int exitCode;
  } cases[] = {{SIGHUP, 129}, {SIGTERM, 143}};
  struct sigaction ignore {
  }, old{};
  ignore.sa_handler = SIG_IGN;
  ASSERT_EQ(sigaction(SIGIO, &ignore, &old), 0);  // the lease holder's notice of the break
  for (const auto& c : cases) {
    SCOPED_TRACE(c.signal);
    const std::string dir = PreparedDir("signal_save");
    const std::string student = dir + "/Anna.Dat";
    WriteStudentFile(student, "Anna", {});
    const std::string before = ReadFileText(student);
    const std::string temporary = student + ".$$$";
    WriteFileText(temporary, "left from before");
    const int held = ::open(temporary.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(held, 0);
    if (fcntl(held, F_SETLEASE, F_WRLCK) != 0) {
      ::close(held);
      sigaction(SIGIO, &old, nullptr);
      GTEST_SKIP() << "no leases here";
    }
    Script script(kVgaScreen);
    script.Start().Click(300, RowY(15));
    SaveStudent(script);
    QuitByClick(script);
    WriteFileText(dir + "/script.txt", script.Text());
    ChildProcess child(HV_BINARY,
                       {"--headless", "--script=" + dir + "/script.txt", "--out-dir=" + dir,
                        "--history=none", "Anna.Dat"},
                       dir);
    ASSERT_TRUE(child.Started());
    // The lease is being broken once the save waits in its open.
    const bool waiting =
        WaitUntil([&] { return fcntl(held, F_GETLEASE) != F_WRLCK || child.Exited(); }, 30000);
    ASSERT_TRUE(waiting && !child.Exited()) << "the save never opened its temporary file";
    child.Signal(c.signal);
    const RunResult r = child.Wait(10000);
    fcntl(held, F_SETLEASE, F_UNLCK);
    ::close(held);
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
    EXPECT_EQ(r.killedBy, 0) << "the program ended by itself";
    EXPECT_EQ(ReadFileText(student), before) << "the student file is as it was";
    EXPECT_FALSE(FileExists(temporary));
    RemoveWhenPassed(dir);
  }
  sigaction(SIGIO, &old, nullptr);
}

// What process `pid` waits in, as the kernel names it.
std::string WaitsIn(int pid) {
  return ReadFileText("/proc/" + std::to_string(pid) + "/wchan");
}

// A hang-up while the program is still starting (waiting to open its MIDI log, a FIFO no one
// reads yet) ends the run cleanly too: the signals are taken over before anything is opened.
TEST(WaysOut, AHangUpDuringTheStartEndsTheRunCleanly) {
  const std::string dir = PreparedDir("hangup_start");
  const std::string log = dir + "/midi.log";
  ASSERT_EQ(mkfifo(log.c_str(), 0644), 0);
  Script script = HeldNote();
  script.Line("screenshot held");
  WriteFileText(dir + "/script.txt", script.Text());
  ChildProcess run(
      HV_BINARY,
      {"--headless", "--script=" + dir + "/script.txt", "--out-dir=" + dir, "--midi-log=" + log},
      dir);
  ASSERT_TRUE(run.Started());
  ASSERT_TRUE(
      WaitUntil([&] { return WaitsIn(run.Pid()) == "wait_for_partner" || run.Exited(); }, 30000))
      << WaitsIn(run.Pid());
  ASSERT_FALSE(run.Exited());
  run.Signal(SIGHUP);
  const RunResult r = run.Wait(20000);
  EXPECT_EQ(r.exitCode, 129) << r.err;
  EXPECT_EQ(r.killedBy, 0) << "the program ended by itself";
  EXPECT_FALSE(FileExists(dir + "/held.png")) << "the run ended before its script began";
  RemoveWhenPassed(dir);
}

}  // namespace
}  // namespace hv::test
