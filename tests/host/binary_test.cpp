// The real binary: its exit codes and what it writes, driven headless by scripts.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <thread>

#include "headless_machine.h"

namespace hv::test {
namespace {

// Runs the built program as a child process in fresh temporary directories, then checks its exit
// code, its two output streams and the files it leaves behind. RunBinary passes options only,
// RunHarmovista adds the text of a script, and the tests about signals and a missing display use
// ChildProcess directly because they must act on the running process or set up its surroundings.
// Four kinds of ending are told apart: 0 for a normal end, 2 for an option or script that is
// refused, 3 for a script that ran out while the program went on, and 128 plus the signal number
// after a signal.
std::string FirstLine(const std::string& s) {
  // Without a newline, find gives npos and substr then returns the whole string.
  return s.substr(0, s.find('\n'));
}

TEST(Binary, AWrongHostOptionExitsWithTwoAndTheUsage) {
  const std::string dir = MakeTempDir("bin-opt");
  RunResult r = RunBinary({"--headless", "--mpu=0x330"}, dir);
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(FirstLine(r.err),
            "harmovista: option --mpu needs PORT,IRQ (e.g. 0x330,2): --mpu=0x330");
  EXPECT_NE(r.err.find("usage: harmovista"), std::string::npos);
  EXPECT_EQ(r.out, "");
  r = RunBinary({"--frobnicate"}, dir);
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(FirstLine(r.err), "harmovista: unknown option --frobnicate");
}

TEST(Binary, HelpAndVersionGoToStandardOutput) {
  const std::string dir = MakeTempDir("bin-help");
  RunResult r = RunBinary({"--help"}, dir);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(FirstLine(r.out), "usage: harmovista [HOST OPTIONS] [/NORAND] [student-file]");
  EXPECT_EQ(r.err, "");
  r = RunBinary({"--version"}, dir);
  EXPECT_EQ(r.exitCode, 0);
  // rfind with position 0 can match only at the very start, so this is a prefix test that leaves
  // the version number free to change.
  EXPECT_EQ(r.out.rfind("Harmovista ", 0), 0u);
}

TEST(Binary, ListingMidiPortsEndsTheRun) {
  const std::string dir = MakeTempDir("bin-ports");
  RunResult r = RunBinary({"--list-midi-ports"}, dir);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  std::istringstream lines(r.out);
  // A computer with no MIDI ports lists nothing; the loop body then never runs and the test still
  // passes.
  for (std::string line; std::getline(lines, line);)
    EXPECT_TRUE(line.rfind("in: ", 0) == 0 || line.rfind("out: ", 0) == 0) << line;
}

TEST(Binary, AScriptLineThatDoesNotParseStopsTheRunNamingIt) {
  const std::string dir = MakeTempDir("bin-parse");
  RunResult r = RunHarmovista({}, "# a script\nwait 100\nkey ENTER\nclick 10 ten\n", dir);
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find("line 4"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("click 10 ten"), std::string::npos) << r.err;
  EXPECT_FALSE(FileExists(dir + "/Harmvst.Dat"));  // the program never started
}

TEST(Binary, AMissingScriptStopsTheRun) {
  const std::string dir = MakeTempDir("bin-noscript");
  // A directory exists under the given name but has no text to read, so a check for existence
  // alone would not be enough to pass.
  std::filesystem::create_directories(dir + "/folder");
  for (const char* name : {"none.txt", "folder"}) {
    SCOPED_TRACE(name);
    RunResult r = RunBinary({"--headless", "--script=" + dir + "/" + name}, dir);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("cannot read the script"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");  // the program never started
  }
}

TEST(Binary, AScriptThatBeginsWithAByteOrderMarkIsRead) {
  const std::string dir = MakeTempDir("bin-bom");
  // Keep a first command whose first letter is no hex digit: in "\xBFwait" the escape ends before
  // the w, but with "click" the c would be taken into it.
  RunResult r =
      RunHarmovista({"--midi-in=none"},
                    "\xEF\xBB\xBFwait 100\nscreenshot first\nclose\nwait 500\nwait 500\n", dir);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(FileExists(dir + "/first.png"));
}

// The search resumes one character after each match, so overlapping matches count too: "aa" is
// found twice in "aaa".
int CountOf(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST(Binary, AMidiLogThatCannotBeWrittenIsToldOnce) {
  // /dev/full can be opened like any file, but writes to it fail for lack of space, so the error
  // arises while logging and not at opening.
  const std::string dir = MakeTempDir("bin-full-log");
  // The title music sends many messages to the interface's MIDI OUT.
  RunResult r = RunHarmovista({"--midi-in=none", "--midi-log=/dev/full"},
                              "wait 3000\nclose\nwait 500\nwait 500\n", dir);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(CountOf(r.err, "cannot write the MIDI log /dev/full"), 1) << r.err;
  // A single newline in the whole error output means that the message above is all that was
  // written there.
  EXPECT_EQ(CountOf(r.err, "\n"), 1) << r.err;
}

TEST(Binary, AFileThatIsNoSoundFontIsToldInOneLine) {
  const std::string dir = MakeTempDir("bin-not-sf");
  // The file has a genuine RIFF start, four bytes in place of the size, and then the form type
  // WAVE, so looking at the first four bytes alone would not reject it.
  WriteFileText(dir + "/piano.sf2", "RIFF1234WAVE, a sound but no SoundFont\n");
  const struct {
    const char* name;
    std::vector<std::string> args;
    std::string says;
  } cases[] = {
      {"no audio", {}, "piano.sf2 is not a SoundFont"},
      {"a WAV file", {"--audio-out=" + dir + "/out.wav"}, "no WAV file " + dir + "/out.wav"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args{"--midi-in=none", "--soundfont=" + dir + "/piano.sf2"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    RunResult r = RunHarmovista(args, "wait 1000\nclose\nwait 500\nwait 500\n", dir);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // One line has to carry both facts in the WAV case: the bad SoundFont and the WAV file that is
    // not made.
    EXPECT_EQ(CountOf(r.err, "\n"), 1) << r.err;
    EXPECT_NE(r.err.find("piano.sf2 is not a SoundFont"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    EXPECT_FALSE(FileExists(dir + "/out.wav"));
  }
}

// In a window on no display at all the run stops at once in one line: the video library would
// fall back to a screen of its own that nobody sees.
TEST(Binary, AWindowRunWithoutADisplayStopsInOneLine) {
  const std::string dir = MakeTempDir("bin-no-display");
  WriteFileText(dir + "/script.txt", "wait 1000\nclose\nwait 500\nwait 500\n");
  ChildProcess run(HV_BINARY,
                   {"--script=" + dir + "/script.txt", "--out-dir=" + dir, "--midi-in=none"}, dir,
                   {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"});
  ASSERT_TRUE(run.Started());
  RunResult r = run.Wait(60000);
  // Nothing would be seen: the program says so instead of running unseen.
  EXPECT_EQ(r.exitCode, 1) << r.err;
  EXPECT_EQ(r.err, "harmovista: no display: set DISPLAY or use --headless\n");
  EXPECT_EQ(r.out, "");
}

// A video driver chosen by the user (SDL_VIDEODRIVER) is taken without a display; with its own
// screen the run ends as any other: a sanitizer build has nothing to report of the libraries it
// loaded.
TEST(Binary, AWindowRunOnAChosenVideoDriverEndsCleanly) {
  const std::string dir = MakeTempDir("bin-offscreen");
  WriteFileText(dir + "/script.txt", "wait 1000\nclose\nwait 500\nwait 500\n");
  ChildProcess run(HV_BINARY,
                   {"--script=" + dir + "/script.txt", "--out-dir=" + dir, "--midi-in=none"}, dir,
                   {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER=offscreen"});
  ASSERT_TRUE(run.Started());
  RunResult r = run.Wait(60000);
  if (r.exitCode == 1 && r.err.find("cannot open the window") != std::string::npos)
    GTEST_SKIP() << "no offscreen video driver here: " << r.err;
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << r.err;
  EXPECT_NE(r.out.find("Harmovista Demo"), std::string::npos) << r.out;
}

// A program that still waits for input when its script has ended is stopped 60 s of program
// time later; the screenshots it asked for are there.
TEST(Binary, AScriptThatNeverQuitsEndsWithThreeAndTheScreensAreSaved) {
  const std::string dir = MakeTempDir("bin-timeout");
  // The script takes 4 + 20 = 24 s, so the stop is due at about 84 s of program time.
  RunResult r = RunHarmovista({"--midi-log=" + dir + "/midi.log"},
                              "wait 4000\nscreenshot early\nwait 20000\nscreenshot late\n", dir);
  EXPECT_EQ(r.exitCode, 3) << r.err;
  EXPECT_NE(r.err.find("60 s of program time"), std::string::npos) << r.err;
  for (const char* name : {"early", "late"}) {
    PngImage png;
    std::string error;
    ASSERT_TRUE(ReadPng(dir + "/" + name + ".png", png, error)) << error;
    // Either screen may be up at these moments, so both the graphics size and the text size are
    // accepted.
    const bool graphics = png.width == 640 && png.height == 480;
    const bool text = png.width == 720 && png.height == 400;
    EXPECT_TRUE(graphics || text) << name << ": " << png.width << "x" << png.height;
  }
  EXPECT_TRUE(FileExists(dir + "/midi.log"));
}

TEST(Binary, TheSameScriptGivesTheSameScreensAndMidiLog) {
  const std::string script = "wait 3000\nscreenshot a\nwait 3000\nscreenshot b\n";
  std::string shots[2][2], logs[2];
  for (int run = 0; run < 2; ++run) {
    // Each run gets its own directory, so nothing the first one saved can influence the second.
    const std::string dir = MakeTempDir("bin-repeat");
    RunResult r = RunHarmovista({"--midi-log=" + dir + "/midi.log"}, script, dir);
    EXPECT_EQ(r.exitCode, 3) << r.err;
    shots[run][0] = ReadFileText(dir + "/a.png");
    shots[run][1] = ReadFileText(dir + "/b.png");
    logs[run] = ReadFileText(dir + "/midi.log");
  }
  // Two empty strings would also compare equal, so the first screenshot must hold something for
  // the comparison to mean anything.
  EXPECT_FALSE(shots[0][0].empty());
  EXPECT_EQ(shots[0][0], shots[1][0]);
  EXPECT_EQ(shots[0][1], shots[1][1]);
  EXPECT_EQ(logs[0], logs[1]);
}

TEST(Binary, ATextDumpOnTheGraphicsScreenOrTheTextScreen) {
  // Whichever screen is up: a text dump is 25 lines, or an error naming the line on the
  // graphics screen.
  const std::string dir = MakeTempDir("bin-text");
  RunResult r = RunHarmovista({}, "wait 5000\ntext page\n", dir);
  if (r.exitCode == 2) {
    EXPECT_NE(r.err.find("script line 2"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("graphics screen"), std::string::npos) << r.err;
    EXPECT_FALSE(FileExists(dir + "/page.txt"));
  } else {
    EXPECT_EQ(r.exitCode, 3) << r.err;
    const std::string dump = ReadFileText(dir + "/page.txt");
    int lines = 0;
    // Adds 1 for each newline, so the last of the 25 lines must end in one as well.
    for (char c : dump) lines += c == '\n';
    EXPECT_EQ(lines, 25);
  }
}

// The out dir is made when the first file is written in it, its parents with it: a run that
// writes nothing there leaves no folder behind.
TEST(Binary, TheOutDirIsMadeWithItsFirstFile) {
  const struct {
    const char* script;
    const char* midiLog;  // in the test's folder, "" for none
    bool made;
    const char* file;  // what it holds then
  } cases[] = {
      {"wait 100\n", "", false, ""},
      {"wait 100\nscreenshot first\n", "", true, "first.png"},
      {"wait 100\nscreenshot sub/first\n", "", true, "sub/first.png"},
      {"wait 100\n", "shots/deeper/midi.log", true, "midi.log"},
      {"wait 100\n", "elsewhere/midi.log", false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.script) + c.midiLog);
    const std::string dir = MakeTempDir("bin-out-dir");
    const std::string out = dir + "/shots/deeper";
    std::vector<std::string> args = {"--out-dir=" + out};
    if (*c.midiLog != '\0') args.push_back("--midi-log=" + dir + "/" + c.midiLog);
    const RunResult r = RunHarmovista(args, c.script, dir);
    EXPECT_EQ(r.exitCode, 3) << r.err;
    EXPECT_EQ(std::filesystem::exists(out), c.made);
    if (c.made) {
      EXPECT_TRUE(FileExists(out + "/" + c.file));
    } else {
      EXPECT_FALSE(std::filesystem::exists(dir + "/shots"));
      EXPECT_FALSE(std::filesystem::exists(dir + "/elsewhere"));
    }
  }
}

TEST(Binary, SigtermEndsARealTimeRunCleanly) {
  const std::string dir = MakeTempDir("bin-term");
  ChildProcess child(HV_BINARY, {"--headless", "--midi-out=none", "--midi-in=none"}, dir);
  ASSERT_TRUE(child.Started());
  // A signal sent before the handler is installed would kill the process by default action, and
  // the program's own way out would not be tested.
  ASSERT_TRUE(WaitUntil([&] { return CatchesSignal(child.Pid(), SIGTERM); }, 20000))
      << "the program never took over SIGTERM";
  ASSERT_FALSE(child.Exited()) << "the program ended by itself";
  child.Signal(SIGTERM);
  RunResult r = child.Wait(20000);
  // 128 + 15, the number of SIGTERM.
  EXPECT_EQ(r.exitCode, 143) << r.err;
  EXPECT_EQ(r.err.find("internal error"), std::string::npos) << r.err;
}

// Started to outlive its terminal (nohup ignores SIGHUP for it), the program leaves the
// hang-up ignored while it takes SIGTERM over.
TEST(Binary, AHangUpIgnoredByNohupStaysIgnored) {
  const std::string dir = MakeTempDir("bin-nohup");
  ChildProcess child("nohup", {HV_BINARY, "--headless", "--midi-out=none", "--midi-in=none"}, dir);
  ASSERT_TRUE(child.Started());
  ASSERT_TRUE(WaitUntil([&] { return CatchesSignal(child.Pid(), SIGTERM); }, 20000))
      << "the program never took over SIGTERM";
  EXPECT_FALSE(CatchesSignal(child.Pid(), SIGHUP));
  child.Signal(SIGHUP);
  child.Signal(SIGTERM);
  const RunResult r = child.Wait(20000);
  EXPECT_EQ(r.exitCode, 143) << "SIGTERM ended it, not the hang-up: " << r.err;
  EXPECT_EQ(r.killedBy, 0);
}

TEST(Binary, SigintGives130) {
  const std::string dir = MakeTempDir("bin-int");
  ChildProcess child(HV_BINARY, {"--headless", "--midi-out=none", "--midi-in=none"}, dir);
  ASSERT_TRUE(child.Started());
  ASSERT_TRUE(WaitUntil([&] { return CatchesSignal(child.Pid(), SIGINT); }, 20000))
      << "the program never took over SIGINT";
  child.Signal(SIGINT);
  RunResult r = child.Wait(20000);
  // 128 + 2, the number of SIGINT.
  EXPECT_EQ(r.exitCode, 130) << r.err;
}

}  // namespace
}  // namespace hv::test
