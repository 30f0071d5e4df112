// The built-in synthesizer heard through a real PulseAudio server of the test's own (a null
// sink, recorded from its monitor): the stream is there only while something sounds, the
// first note after a silence reaches the sink whole, a server that fails costs no hang, and
// one that comes back is heard again.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/clock.h"
#include "platform/log.h"
#include "platform/midi/audio_device.h"
#include "platform/midi/outputs.h"
#include "pulse_server.h"
#include "wav_file.h"

namespace hv::test {
namespace {

class PulseDevice : public ::testing::Test {
 protected:
  void SetUp() override {
    if (pc::FindDefaultSoundFont().empty()) GTEST_SKIP() << "no General MIDI SoundFont installed";
    ASSERT_EQ(system("command -v pulseaudio >/dev/null && command -v parec >/dev/null"), 0)
        << "these tests need pulseaudio and pulseaudio-utils: scripts/install-deps.sh";
    dir = MakeTempDir("hv_pulse_device");
    server = std::make_unique<PulseServer>(dir);
    ASSERT_TRUE(server->Up()) << server->Failure();
    // The synthesizer finds the server as the program would: by the environment.
    for (const std::string& e : server->Environment()) {
      const size_t eq = e.find('=');
      setenv(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str(), 1);
    }
    unsetenv("SDL_AUDIODRIVER");
  }
  void TearDown() override {
    if (synth) synth->Close();
    synth.reset();
    server.reset();
    unsetenv("PULSE_SERVER");
  }

  std::unique_ptr<pc::SynthOutput> OpenSynth() {
    pc::SynthConfig config;
    config.clock = &clock;
    config.audioDevice = true;
    config.wavPath = dir + "/heard.wav";
    return pc::OpenSynth(config);
  }
  // As a user runs it: no WAV file, so music on the interface's schedule and live notes each
  // get a stream of their own.
  std::unique_ptr<pc::SynthOutput> OpenSynthAlone() {
    pc::SynthConfig config;
    config.clock = &clock;
    config.audioDevice = true;
    return pc::OpenSynth(config);
  }
  // Tends the synthesizer, as the machine does at its wait points, until `done` holds.
  bool TendUntil(const std::function<bool()>& done, int timeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end) {
      synth->Tend();
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }
  void TendFor(int ms) {
    TendUntil([] { return false; }, ms);
  }
  bool Stopped() { return server->PlaybackStreams() == 0; }
  // OpenSynthAlone, its streams left in the silence after opening, and the sink's monitor
  // recorded to `recording` from now on.
  void OpenAloneAndRecord(const std::string& recording) {
    synth = OpenSynthAlone();
    ASSERT_TRUE(synth);
    ASSERT_TRUE(TendUntil([&] { return Stopped(); }, 5000));
    ASSERT_TRUE(server->Record(recording));
    ASSERT_TRUE(WaitUntil([&] { return !ReadRawSamples(recording).empty(); }, 5000));
  }

  pc::RealClock clock;
  std::string dir;
  std::unique_ptr<PulseServer> server;
  std::unique_ptr<pc::SynthOutput> synth;
};

const uint8_t kOn[] = {0x90, 60, 110};
const uint8_t kOff[] = {0x90, 60, 0};

// In silence the program's stream leaves the server; the next note brings it back and is at
// the sink from its first frame on, sample for sample what the WAV file holds.
TEST_F(PulseDevice, TheFirstNoteAfterASilenceReachesTheSinkWhole) {
  const std::string recording = dir + "/sink.raw";
  ASSERT_TRUE(server->Record(recording));
  synth = OpenSynth();
  ASSERT_TRUE(synth);
  ASSERT_TRUE(TendUntil([&] { return Stopped(); }, 5000)) << "the stream leaves in silence";

  synth->SendLive(clock.NowUs(), kOn);
  EXPECT_TRUE(TendUntil([&] { return server->PlaybackStreams() == 1; }, 2000))
      << "the note brings a stream back";
  TendFor(300);
  synth->SendLive(clock.NowUs(), kOff);
  EXPECT_TRUE(TendUntil([&] { return Stopped(); }, 5000)) << "and it leaves again";
  synth->Close();

  const Wav w = ReadWav(dir + "/heard.wav");
  const size_t onset = FirstSound(w);
  ASSERT_NE(onset, SIZE_MAX) << "the note is in the WAV file";
  ASSERT_TRUE(WaitUntil([&] { return ReadRawSamples(recording).size() >= 2 * (44100 / 4); }, 5000));
  const std::vector<int16_t> heard = ReadRawSamples(recording);
  size_t sinkOnset = 0;
  while (sinkOnset < heard.size() && heard[sinkOnset] == 0) ++sinkOnset;
  ASSERT_LT(sinkOnset, heard.size()) << "the note reached the sink";
  sinkOnset -= sinkOnset % 2;
  // The server may start a new stream some frames in (14 with SDL's own PulseAudio driver as
  // well); what the sink did not get of that first buffer must be under the ear's floor
  // (-60 dBFS), and the sink's sound starts with the rest of that buffer, sample for sample.
  // What follows is the note as rendered, as loud (the server's own scheduling may shift a
  // few frames of it now and then, so it is not compared sample by sample).
  constexpr size_t kPiece = 2 * 32;  // samples
  ASSERT_GE(w.samples.size(), 2 * (onset + 64) + kPiece);
  ASSERT_GE(heard.size(), sinkOnset + kPiece);
  auto startsAt = [&](size_t wavAt) {
    return std::equal(w.samples.begin() + wavAt, w.samples.begin() + wavAt + kPiece,
                      heard.begin() + sinkOnset);
  };
  size_t skipped = 0;
  while (skipped < 64 && !startsAt(2 * (onset + skipped))) ++skipped;
  ASSERT_LT(skipped, 64u) << "the sink's sound starts with the first buffer rendered";
  for (size_t i = 2 * onset; i < 2 * (onset + skipped); ++i)
    EXPECT_LE(std::abs(w.samples[i]), 32) << "a frame the sink did not get was near silence";
  auto rms = [](const std::vector<int16_t>& v, size_t from, size_t count) {
    double sum = 0;
    for (size_t i = from; i < from + count && i < v.size(); ++i) sum += double(v[i]) * v[i];
    return std::sqrt(sum / double(count));
  };
  const size_t span = 2 * 44100 / 5;  // 200 ms
  const double rendered = rms(w.samples, 2 * onset, span), atSink = rms(heard, sinkOnset, span);
  EXPECT_GT(rendered, 300.0);
  EXPECT_NEAR(atSink / rendered, 1.0, 0.1) << "the note sounds on at the sink as rendered";
}

// A server that dies while the program runs: the synthesizer goes on without sound, and
// notes and the end of the run never wait for it.
TEST_F(PulseDevice, AServerThatDiesCostsNoHang) {
  synth = OpenSynth();
  ASSERT_TRUE(synth);
  ASSERT_TRUE(TendUntil([&] { return Stopped(); }, 5000));
  server->Kill(SIGKILL);
  for (int i = 0; i < 3; ++i) {
    synth->SendLive(clock.NowUs(), kOn);
    TendFor(50);
    synth->SendLive(clock.NowUs(), kOff);
  }
  const auto start = std::chrono::steady_clock::now();
  synth->Close();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << "no hang";
  EXPECT_TRUE(ReadWav(dir + "/heard.wav").channels == 2) << "the WAV file is closed whole";
}

// The loudest sample of a raw recording from `from` on.
int Peak(const std::vector<int16_t>& samples, size_t from) {
  int peak = 0;
  for (size_t i = from; i < samples.size(); ++i) peak = std::max(peak, std::abs(int{samples[i]}));
  return peak;
}

size_t CountOf(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// The sound server killed while a note sounds and started again on the same socket: the
// program connects again by itself and the next note is heard at the sink; the user is told
// once that sound is lost and once that it is back, however many notes fell in between.
TEST_F(PulseDevice, SoundComesBackWithTheServer) {
  synth = OpenSynth();
  ASSERT_TRUE(synth);
  ASSERT_TRUE(TendUntil([&] { return server->HasClient("Harmovista"); }, 5000));
  testing::internal::CaptureStderr();
  synth->SendLive(clock.NowUs(), kOn);
  ASSERT_TRUE(TendUntil([&] { return server->PlaybackStreams() == 1; }, 2000));
  server->Kill(SIGKILL);
  // Notes while no server is there go nowhere, and cost no wait.
  for (int i = 0; i < 3; ++i) {
    synth->SendLive(clock.NowUs(), kOff);
    TendFor(20);
    synth->SendLive(clock.NowUs(), kOn);
    TendFor(20);
  }
  synth->SendLive(clock.NowUs(), kOff);

  ASSERT_TRUE(server->Start()) << server->Failure();
  const auto back = std::chrono::steady_clock::now();
  const bool reconnected = TendUntil([&] { return server->HasClient("Harmovista"); }, 10000);
  const double tookMs =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - back).count();
  ASSERT_TRUE(reconnected) << "the program never connected to the server again";
  RecordProperty("reconnect_ms", static_cast<int>(tookMs));
  EXPECT_EQ(server->PlaybackStreams(), 0) << "no stream before the next note";

  const std::string recording = dir + "/sink.raw";
  ASSERT_TRUE(server->Record(recording));
  ASSERT_TRUE(WaitUntil([&] { return !ReadRawSamples(recording).empty(); }, 5000))
      << "the recorder is running";
  const size_t before = ReadRawSamples(recording).size();
  synth->SendLive(clock.NowUs(), kOn);
  EXPECT_TRUE(TendUntil([&] { return server->PlaybackStreams() == 1; }, 2000))
      << "the next note brings a stream";
  EXPECT_TRUE(TendUntil([&] { return Peak(ReadRawSamples(recording), before) > 1000; }, 5000))
      << "the next note is heard at the sink";
  synth->SendLive(clock.NowUs(), kOff);
  synth->Close();
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(CountOf(said, "the sound server has gone away"), 1u) << said;
  EXPECT_EQ(CountOf(said, "the sound server is back"), 1u) << said;
  EXPECT_LT(said.find("gone away"), said.find("is back")) << said;
  EXPECT_EQ(CountOf(said, "\n"), 2u) << "nothing else is said: " << said;
}

// A channel's settings sent with the music reach the notes played live on it: a channel the
// music turned down stays silent under a live note, while another channel sounds.
TEST_F(PulseDevice, TheMusicsChannelSettingsHoldForLiveNotes) {
  const std::string recording = dir + "/sink.raw";
  ASSERT_NO_FATAL_FAILURE(OpenAloneAndRecord(recording));
  const uint8_t volumeOff[] = {0xB0, 7, 0};
  synth->Send(clock.NowUs(), volumeOff);
  const size_t before = ReadRawSamples(recording).size();
  synth->SendLive(clock.NowUs(), kOn);
  EXPECT_TRUE(TendUntil([&] { return server->PlaybackStreams() == 1; }, 2000));
  TendFor(400);
  synth->SendLive(clock.NowUs(), kOff);
  EXPECT_LT(Peak(ReadRawSamples(recording), before), 100) << "channel 1 was turned down";
  const uint8_t otherOn[] = {0x91, 60, 110}, otherOff[] = {0x91, 60, 0};
  const size_t later = ReadRawSamples(recording).size();
  synth->SendLive(clock.NowUs(), otherOn);
  EXPECT_TRUE(TendUntil([&] { return Peak(ReadRawSamples(recording), later) > 1000; }, 5000))
      << "channel 2 sounds";
  synth->SendLive(clock.NowUs(), otherOff);
  EXPECT_TRUE(TendUntil([&] { return Stopped(); }, 5000));
}

// A note of the music (an organ, which holds until its end) is heard; a live note beside it
// gets a stream of its own; a note-off sent live ends the music's note too, and in the
// silence after it every stream leaves.
TEST_F(PulseDevice, ALiveNoteOffEndsANoteOfTheMusic) {
  const std::string recording = dir + "/sink.raw";
  ASSERT_NO_FATAL_FAILURE(OpenAloneAndRecord(recording));
  const uint8_t organ[] = {0xC0, 19};
  synth->Send(clock.NowUs(), organ);
  const size_t before = ReadRawSamples(recording).size();
  synth->Send(clock.NowUs(), kOn);
  EXPECT_TRUE(TendUntil([&] { return Peak(ReadRawSamples(recording), before) > 1000; }, 5000))
      << "the music's note is heard";
  const uint8_t liveOn[] = {0x91, 72, 110}, liveOff[] = {0x91, 72, 0};
  synth->SendLive(clock.NowUs(), liveOn);
  EXPECT_TRUE(TendUntil([&] { return server->PlaybackStreams() == 2; }, 2000))
      << "the live note plays beside the music";
  synth->SendLive(clock.NowUs(), liveOff);
  synth->SendLive(clock.NowUs(), kOff);
  EXPECT_TRUE(TendUntil([&] { return Stopped(); }, 5000)) << "no note is left sounding";
}

// The frames of a recording (stereo samples) where a sound begins: the first frame above
// `low` after at least `quietFrames` under it, where the sound then goes above `high`.
std::vector<size_t> Onsets(const std::vector<int16_t>& samples, int low, int high,
                           size_t quietFrames) {
  std::vector<size_t> onsets;
  size_t quiet = quietFrames;
  const size_t frames = samples.size() / 2;
  for (size_t f = 0; f < frames; ++f) {
    const int level = std::max(std::abs(int{samples[2 * f]}), std::abs(int{samples[2 * f + 1]}));
    if (level <= low) {
      ++quiet;
      continue;
    }
    if (quiet >= quietFrames) {
      int peak = 0;
      for (size_t g = f; g < std::min(frames, f + 441); ++g)
        peak = std::max({peak, std::abs(int{samples[2 * g]}), std::abs(int{samples[2 * g + 1]})});
      if (peak > high) onsets.push_back(f);
    }
    quiet = 0;
  }
  return onsets;
}

// Notes sent on a schedule (the music, an example the program plays by its waits) go through
// the stream of large buffers, which is started by the first of them: every note is at the
// sink, each as far from the first as it was sent, from the first note on (the stream's
// queue is not allowed to stretch the start of a phrase).
TEST_F(PulseDevice, TimedNotesFromASilenceKeepTheirDistancesAtTheSink) {
  const std::string recording = dir + "/sink.raw";
  ASSERT_NO_FATAL_FAILURE(OpenAloneAndRecord(recording));
  // Claves (the General MIDI drum kit's key 75): short, with a sharp start.
  const uint8_t claves[] = {0x99, 75, 120}, clavesOff[] = {0x99, 75, 0};
  const uint8_t noReverb[] = {0xB9, 91, 0}, noChorus[] = {0xB9, 93, 0};
  synth->Send(clock.NowUs(), noReverb);
  synth->Send(clock.NowUs(), noChorus);
  const size_t before = ReadRawSamples(recording).size() / 2;
  // Sent at their times, as the interface and the program's waits send them; the gaps grow
  // so that a note landing a buffer off would show.
  const std::vector<int64_t> atMs = {0, 120, 250, 390, 540, 700, 870};
  const int64_t startUs = clock.NowUs() + 20000;
  for (int64_t ms : atMs) {
    const int64_t onUs = startUs + ms * 1000;
    while (clock.NowUs() < onUs) {
      synth->Tend();
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    synth->Send(onUs, claves);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    synth->Send(onUs + 30000, clavesOff);
  }
  EXPECT_TRUE(TendUntil([&] { return Stopped(); }, 5000));
  const std::vector<int16_t> heard = ReadRawSamples(recording);
  std::vector<size_t> onsets = Onsets(heard, 600, 3000, 44100 / 50);
  std::erase_if(onsets, [&](size_t f) { return f < before; });
  ASSERT_EQ(onsets.size(), atMs.size()) << "every note is heard once";
  // Within 2 ms: the tie of program time to the stream follows the device's clock in steps
  // of under a quarter of a buffer (1.5 ms), and the server may start a new stream a frame or
  // two in. A stream whose queue stretched the phrase's start was 20 ms off here.
  for (size_t k = 1; k < atMs.size(); ++k) {
    const double distanceMs = double(onsets[k] - onsets[0]) * 1000.0 / 44100;
    EXPECT_NEAR(distanceMs, double(atMs[k]), 2.0) << "note " << k << " keeps its distance";
  }
}

// The loudest sample of each 64-frame block of a raw stereo recording.
std::vector<int> BlockPeaks(const std::vector<int16_t>& samples) {
  std::vector<int> peaks;
  for (size_t at = 0; at + 128 <= samples.size(); at += 128) {
    int peak = 0;
    for (size_t i = at; i < at + 128; ++i) peak = std::max(peak, std::abs(int{samples[i]}));
    peaks.push_back(peak);
  }
  return peaks;
}

// A live note while the live stream still plays: behind the faded end of the last note (which
// the stream may drop to play the new one sooner) it is heard, on the same stream; behind a
// note that still sounds, nothing of that note is lost: it sounds on without a gap.
TEST_F(PulseDevice, ALiveNoteOnARunningStreamLosesNothingHeard) {
  std::vector<std::string> said;
  std::mutex saidLock;
  pc::log::SetChannelsForTest("audio");
  pc::log::SetSinkForTest([&](std::string_view line) {
    std::lock_guard<std::mutex> lock(saidLock);
    said.emplace_back(line);
  });
  struct Restore {
    ~Restore() {
      pc::log::SetSinkForTest(nullptr);
      pc::log::SetChannelsForTest("");
    }
  } restore;
  auto drops = [&] {
    std::lock_guard<std::mutex> lock(saidLock);
    return std::count_if(said.begin(), said.end(), [](const std::string& line) {
      return line.find("drops the faded queue") != std::string::npos;
    });
  };
  const std::string recording = dir + "/sink.raw";
  ASSERT_NO_FATAL_FAILURE(OpenAloneAndRecord(recording));

  // A piano note, ended; 300 ms later its end is far under hearing, but the stream plays on.
  const uint8_t high[] = {0x90, 96, 120}, highOff[] = {0x90, 96, 0};
  synth->SendLive(clock.NowUs(), high);
  ASSERT_TRUE(TendUntil([&] { return server->PlaybackStreams() == 1; }, 2000));
  TendFor(200);
  synth->SendLive(clock.NowUs(), highOff);
  TendFor(300);
  ASSERT_EQ(server->PlaybackStreams(), 1) << "the stream still plays the faded end";
  const size_t before = ReadRawSamples(recording).size();
  synth->SendLive(clock.NowUs(), kOn);
  EXPECT_TRUE(TendUntil([&] { return Peak(ReadRawSamples(recording), before) > 1000; }, 5000))
      << "the note after the faded end is heard";
  EXPECT_EQ(server->PlaybackStreams(), 1) << "on the same stream";
  EXPECT_EQ(drops(), 1) << "what the stream held of the faded end was dropped";
  synth->SendLive(clock.NowUs(), kOff);

  // An organ (which holds at one level) sounding, and a note beside it.
  const uint8_t organ[] = {0xC1, 19}, organOn[] = {0x91, 48, 110}, organOff[] = {0x91, 48, 0};
  synth->SendLive(clock.NowUs(), organ);
  synth->SendLive(clock.NowUs(), organOn);
  TendFor(400);
  const size_t organFrom = ReadRawSamples(recording).size();
  synth->SendLive(clock.NowUs(), kOn);
  TendFor(300);
  synth->SendLive(clock.NowUs(), kOff);
  synth->SendLive(clock.NowUs(), organOff);
  EXPECT_TRUE(TendUntil([&] { return Stopped(); }, 5000));
  const std::vector<int16_t> heard = ReadRawSamples(recording);
  ASSERT_GT(heard.size(), organFrom + 2 * 44100 / 5);
  const std::vector<int> peaks = BlockPeaks(
      std::vector<int16_t>(heard.begin() + static_cast<std::ptrdiff_t>(organFrom) - 2 * 4410,
                           heard.begin() + static_cast<std::ptrdiff_t>(organFrom) + 2 * 8820));
  const int held = *std::min_element(peaks.begin(), peaks.begin() + 60);
  ASSERT_GT(held, 300) << "the organ sounds before the note";
  EXPECT_GT(*std::min_element(peaks.begin(), peaks.end()), held / 2)
      << "the organ sounds on through the note's start without a gap";
  EXPECT_EQ(drops(), 1) << "nothing the organ played was dropped";
}

// What is sent while the SoundFont still loads (a start in a window) waits and then holds: a
// channel turned down at once keeps a later note silent, and is heard once turned up again.
TEST_F(PulseDevice, WhatIsSentWhileTheSoundFontLoadsHolds) {
  pc::SynthConfig config;
  config.clock = &clock;
  config.audioDevice = true;
  synth = pc::OpenSynthWhileStarting(config);
  ASSERT_TRUE(synth);
  const uint8_t volumeOff[] = {0xB0, 7, 0}, volumeOn[] = {0xB0, 7, 100};
  synth->Send(clock.NowUs(), volumeOff);
  ASSERT_TRUE(TendUntil([&] { return server->HasClient("Harmovista") && Stopped(); }, 5000));
  const std::string recording = dir + "/sink.raw";
  ASSERT_TRUE(server->Record(recording));
  ASSERT_TRUE(WaitUntil([&] { return !ReadRawSamples(recording).empty(); }, 5000));
  const size_t before = ReadRawSamples(recording).size();
  synth->SendLive(clock.NowUs(), kOn);
  EXPECT_TRUE(TendUntil([&] { return server->PlaybackStreams() >= 1; }, 2000));
  TendFor(400);
  synth->SendLive(clock.NowUs(), kOff);
  EXPECT_LT(Peak(ReadRawSamples(recording), before), 100) << "channel 1 was turned down";
  const size_t later = ReadRawSamples(recording).size();
  synth->Send(clock.NowUs(), volumeOn);
  synth->SendLive(clock.NowUs(), kOn);
  EXPECT_TRUE(TendUntil([&] { return Peak(ReadRawSamples(recording), later) > 1000; }, 5000))
      << "turned up again, it sounds";
  synth->SendLive(clock.NowUs(), kOff);
}

// A socket that takes the connection and never answers (a hung server) is given up after a
// few seconds, so the start goes on to SDL's drivers.
TEST(PulseDeviceStart, AServerThatNeverAnswersIsGivenUp) {
  const std::string dir = MakeTempDir("hv_pulse_mute");
  const std::string path = dir + "/native";
  const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  ASSERT_LT(path.size(), sizeof addr.sun_path);
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ASSERT_EQ(listen(listener, 4), 0);
  setenv("PULSE_SERVER", ("unix:" + path).c_str(), 1);

  struct Silent final : pc::AudioSource {
    void Render(int16_t* out, int frames) override { std::fill(out, out + 2 * frames, 0); }
  } source;
  std::string error;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(pc::OpenPulseAudioDevice(44100, source, error), nullptr);
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(error, "the PulseAudio server does not answer");
  EXPECT_LT(took, std::chrono::seconds(6));
  unsetenv("PULSE_SERVER");
  close(listener);
}

}  // namespace
}  // namespace hv::test
