// A start in real time with a window, heard through a sound server of the test's own
// (PulseAudio with a null sink) and started with no sound device at all.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "e2e/e2e_support.h"
#include "pulse_server.h"
#include "virtual_display.h"
#include "wav_file.h"
#include "x_close_button.h"

namespace hv::test {
namespace {

class SoundStart : public OnVirtualDisplay {};

bool WindowShown(const std::string& display) {
  return CommandOutput("DISPLAY=" + display + " xwininfo -name Harmovista 2>/dev/null")
             .find("Map State: IsViewable") != std::string::npos;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t from = 0;
  while (from < text.size()) {
    size_t to = text.find('\n', from);
    if (to == std::string::npos) to = text.size();
    lines.push_back(text.substr(from, to - from));
    from = to + 1;
  }
  return lines;
}

// The loudest sample of a raw 16-bit recording so far.
int Loudest(const std::string& path) {
  int loudest = 0;
  for (const int16_t v : ReadRawSamples(path)) loudest = std::max(loudest, std::abs(int{v}));
  return loudest;
}

TEST_F(SoundStart, TheTitleMusicReachesAPulseAudioSink) {
  ASSERT_TRUE(OnPath("pulseaudio") && OnPath("parec") && OnPath("xwininfo"))
      << "this test needs pulseaudio, pulseaudio-utils and x11-utils: scripts/install-deps.sh";
  const VirtualDisplay& x = XServer();
  const std::string dir = PreparedDir("sound_pulse");
  PulseServer server(dir);
  ASSERT_TRUE(server.Up()) << server.Failure();
  const std::string recording = dir + "/sink.raw";
  ASSERT_TRUE(server.Record(recording));

  std::vector<std::string> env = server.Environment();
  env.push_back("DISPLAY=" + x.Name());
  env.push_back("SDL_AUDIODRIVER=pulseaudio");
  env.push_back("ASAN_OPTIONS=detect_leaks=0");
  ChildProcess run(HV_BINARY, {"--midi-in=none", "--scale=1"}, dir, env);
  ASSERT_TRUE(run.Started());
  // The title music is loud well above any noise floor (the sink is silent without it).
  const bool heard = WaitUntil([&] { return Loudest(recording) > 2000 || run.Exited(); }, 30);
  EXPECT_TRUE(heard && !run.Exited()) << "loudest sample " << Loudest(recording);
  ASSERT_TRUE(WaitUntil([&] { return PressCloseButton(x.Name()) || run.Exited(); }, 10));
  const RunResult r = run.Wait(30000);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_GT(Loudest(recording), 2000);
  EXPECT_EQ(r.err, "");
  RemoveWhenPassed(dir);
}

// With no sound device the start says so in one line, naming what still works, and none of
// the sound libraries' own messages get through.
TEST_F(SoundStart, NoSoundDeviceIsOneLine) {
  ASSERT_TRUE(OnPath("xwininfo")) << "this test needs x11-utils: scripts/install-deps.sh";
  const VirtualDisplay& x = XServer();
  struct Case {
    const char* name;
    std::vector<std::string> env;
  };
  const std::vector<Case> cases = {
      // ALSA looks for a card that is not there.
      {"ALSA without the card", {"SDL_AUDIODRIVER=alsa", "AUDIODEV=hw:99"}},
      // Every driver SDL tries in turn finds nothing: no PulseAudio, no JACK, no card.
      {"no sound server", {"SDL_AUDIODRIVER", "AUDIODEV=hw:99", "JACK_NO_START_SERVER=1"}},
  };
  for (const Case& c : cases) {
    const std::string dir = MakeTempDir("hv_sound_none");
    std::vector<std::string> env = c.env;
    for (const std::string& e :
         {"DISPLAY=" + x.Name(), "HOME=" + dir, "XDG_RUNTIME_DIR=" + dir,
          "PULSE_SERVER=unix:" + dir + "/no-server", std::string("ASAN_OPTIONS=detect_leaks=0")})
      env.push_back(e);
    ChildProcess run(HV_BINARY, {"--scale=1"}, dir, env);
    ASSERT_TRUE(run.Started()) << c.name;
    ASSERT_TRUE(WaitUntil([&] { return WindowShown(x.Name()) || run.Exited(); }, 30)) << c.name;
    ASSERT_FALSE(run.Exited()) << c.name << ": " << run.Wait(1000).err;
    ASSERT_TRUE(PressCloseButton(x.Name())) << c.name;
    const RunResult r = run.Wait(30000);
    EXPECT_EQ(r.exitCode, 0) << c.name << ": " << r.err;
    const std::vector<std::string> lines = Lines(r.err);
    ASSERT_EQ(lines.size(), 1u) << c.name << ":\n" << r.err;
    EXPECT_EQ(lines[0].rfind("harmovista: no sound device (", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find("the program runs"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("--audio-out"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("MIDI ports"), std::string::npos) << lines[0];
    RemoveWhenPassed(dir);
  }
}

}  // namespace
}  // namespace hv::test
