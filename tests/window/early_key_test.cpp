// Input while the program is still starting: a key pressed before the window is even shown
// (while the first frame is being made and the SoundFont loads) is taken once the program
// asks for keys, and the title music has started by then.
#include <gtest/gtest.h>

#include "e2e/e2e_support.h"
#include "midi_log.h"
#include "title/title_support.h"
#include "virtual_display.h"
#include "x_close_button.h"

namespace hv::test {
namespace {

class EarlyInput : public OnVirtualDisplay {};

TEST_F(EarlyInput, AKeyPressedBeforeTheWindowIsShownSkipsTheTitle) {
  const VirtualDisplay& x = XServer();
  const std::string dir = PreparedDir("early_key");
  const std::string midiLog = dir + "/midi.log";
  EarlyReturnKey user(x.Name());
  ASSERT_TRUE(user.Connected());
  ChildProcess run(HV_BINARY, {"--midi-out=none", "--midi-in=none", "--midi-log=" + midiLog}, dir,
                   {"DISPLAY=" + x.Name(), "SDL_AUDIODRIVER=dummy",
                    "XDG_CONFIG_HOME=" + dir + "/config", "ASAN_OPTIONS=detect_leaks=0"});
  ASSERT_TRUE(run.Started());
  bool beforeShown = false;
  ASSERT_TRUE(user.SendWhenNamed(30000, beforeShown)) << "the window never came";
  EXPECT_TRUE(beforeShown) << "the key went only after the window was shown";

  // The title music starts, and the interface stops it at the key: long before the music's own
  // end (it plays for more than ten seconds).
  std::vector<MidiLine> log;
  int stop = -1;
  WaitUntil(
      [&] {
        log = ReadMidiLog(midiLog);
        stop = FindMidi(log, {0xFC});
        return stop >= 0 || run.Exited();
      },
      8);
  ASSERT_GE(stop, 0) << "the key was lost: the title music was not stopped";
  EXPECT_LT(log[static_cast<size_t>(stop)].ms, 5000);
  bool noteBeforeStop = false;
  for (int i = 0; i < stop; ++i) {
    const MidiLine& line = log[static_cast<size_t>(i)];
    noteBeforeStop |= line.bytes.size() == 3 && (line.bytes[0] & 0xF0) == 0x90 && line.bytes[2] > 0;
  }
  EXPECT_TRUE(noteBeforeStop) << "the title music never started";

  for (int i = 0; i < 30 && !run.Exited(); ++i) {
    ASSERT_TRUE(PressCloseButton(x.Name()) || run.Exited());
    WaitUntil([&] { return run.Exited(); }, 1);
  }
  const RunResult r = run.Wait(30000);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  RemoveWhenPassed(dir);
}

}  // namespace
}  // namespace hv::test
