// The real program under scripts: program time passes as a person's would, so that a script's
// waits mean what they say.
#include <gtest/gtest.h>

#include <sstream>

#include "e2e/e2e_support.h"

namespace hv::test {
namespace {

// The program time of the first note-on in a MIDI log, -1 when there is none.
long long FirstNoteOnMs(const std::string& log) {
  std::istringstream lines(log);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    long long ms = 0;
    std::string status, key, velocity;
    if (words >> ms >> status >> key >> velocity && status.size() == 2 && status[0] == '9' &&
        velocity != "00") {
      return ms;
    }
  }
  return -1;
}

// The start-up's one-off questions (the interface's time-out starts, a flush) do not use up the
// script's first wait: the title music begins at once, not when the wait is over.
TEST(ScriptedStart, TheTitleBeginsAtOnceWhateverTheFirstWait) {
  const std::string dir = PreparedDir("start_wait");
  Script s(kVgaScreen);
  s.Line("wait 2000").Line("close").Settle(40);
  RunResult r = RunHarmovista({"--midi-log=" + dir + "/midi.log"}, s.Text(), dir);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  const long long first = FirstNoteOnMs(ReadFileText(dir + "/midi.log"));
  EXPECT_GE(first, 0);
  EXPECT_LT(first, 200);
  RemoveWhenPassed(dir);
}

// The example of the README: a key that skips the title, one long wait, a menu.
TEST(ScriptedStart, OneLongWaitThenAMenuShowsTheMenu) {
  const std::string dir = PreparedDir("readme");
  const std::string script =
      "key SPACE\nwait 2000\nkey ALT-A\nwait 500\nscreenshot activity-menu\nkey ESC\nwait 500\n"
      "screenshot main-screen\nclose\n" +
      Script(kVgaScreen).Settle(40).Text();
  WriteFileText(dir + "/menu.txt", script);
  RunResult r = RunBinary({"--headless", "--script=menu.txt", "--out-dir=shots",
                           "--midi-log=shots/midi.log", "--midi-out=none", "--midi-in=none"},
                          dir);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(FileExists(dir + "/shots/midi.log"));  // the out dir is made before the log opens
  PngImage menu, main;
  ASSERT_TRUE(LoadPng(dir + "/shots/activity-menu.png", menu));
  ASSERT_TRUE(LoadPng(dir + "/shots/main-screen.png", main));
  // The pull-down covers the staff under the menu bar; without it the staff shows again.
  const int changed = DifferingPixels(menu, main);
  EXPECT_GT(changed, 10000);
  EXPECT_GT(CountNotBlack(main, 0, 440, 639, 479), 1000) << "the main screen is up";
  RemoveWhenPassed(dir);
}

}  // namespace
}  // namespace hv::test
