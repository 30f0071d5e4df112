// The built-in synthesizer rendering real audio with FluidSynth into a WAV file in virtual
// time, headless: sound where notes play, silence where none do, the frames exactly those of
// the program time passed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "mpu_test_host.h"
#include "platform/midi/outputs.h"
#include "wav_file.h"

namespace hv::pc::test {
namespace {

using hv::test::FirstSound;
using hv::test::Le16;
using hv::test::ReadBytes;
using hv::test::ReadWav;
using hv::test::Rms;
using hv::test::Wav;

class SynthWav : public ::testing::Test {
 protected:
  void SetUp() override {
    if (FindDefaultSoundFont().empty()) GTEST_SKIP() << "no General MIDI SoundFont installed";
    path = (std::filesystem::temp_directory_path() /
            ("hv_synth_" + std::to_string(getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".wav"))
               .string();
  }
  void TearDown() override {
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
    if (!path.empty()) std::filesystem::remove(path);
    if (!raw.empty()) std::filesystem::remove(raw);
  }
  std::unique_ptr<SynthOutput> Open() {
    SynthConfig config;
    config.audioDevice = false;
    config.wavPath = path;
    config.clock = &clock;
    return OpenSynth(config);
  }
  // A synthesizer in real time on an audio device: SDL's file-writing driver stands in for a
  // sound card. The device is real to SDL, pulls frames at the audio rate through the callback
  // and keeps what it was given (DeviceBytes); it may close in silence and open again.
  std::unique_ptr<SynthOutput> OpenOnDiskDevice(RealClock& realClock) {
    raw = path + ".raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
    SynthConfig config;
    config.clock = &realClock;
    config.audioDevice = true;
    config.wavPath = path;
    return OpenSynth(config);
  }
  // What the device was given since it last opened (16-bit stereo).
  std::vector<unsigned char> DeviceBytes() const { return ReadBytes(raw); }
  VirtualClock clock;
  std::string path;
  std::string raw;  // the disk device's file
};

TEST_F(SynthWav, SoundWhereNotesPlaySilenceWhereNone) {
  std::unique_ptr<SynthOutput> synth = Open();
  ASSERT_TRUE(synth);
  const uint8_t program[] = {0xC0, 0};
  const uint8_t on[] = {0x90, 60, 110};
  const uint8_t on2[] = {0x90, 67, 110};
  const uint8_t off[] = {0x90, 60, 0};
  const uint8_t off2[] = {0x80, 67, 0};
  synth->Send(0, program);
  // Program time moves in uneven steps, as wait points come.
  for (int64_t t = 0; t < 500000; t += 3331) synth->RenderUntil(t);
  synth->RenderUntil(500000);
  synth->Send(500000, on);
  synth->Send(500000, on2);
  synth->RenderUntil(1'234'567);
  synth->Send(1'500'000, off);
  synth->Send(1'500'000, off2);
  for (int64_t t = 1'234'567; t < 4'000'000; t += 77777) synth->RenderUntil(t);
  synth->RenderUntil(4'000'000);
  synth->Close();

  const Wav w = ReadWav(path);
  EXPECT_EQ(w.channels, 2);
  EXPECT_EQ(w.rate, 44100);
  EXPECT_EQ(w.bits, 16);
  EXPECT_EQ(w.Frames(), 4u * 44100) << "exactly the frames of the program time passed";
  const size_t onset = FirstSound(w);
  EXPECT_GE(onset, 22050u) << "nothing before the note's frame";
  EXPECT_LT(onset, 22050u + 256) << "the note starts on its frame, not a buffer later";
  const double playing = Rms(w, 0.6, 1.4);
  EXPECT_GT(playing, 300.0) << "the notes are heard";
  EXPECT_EQ(Rms(w, 0.0, 0.49), 0.0);
  EXPECT_LT(Rms(w, 3.7, 4.0), playing / 100) << "silent again well after the note-offs";
}

TEST_F(SynthWav, PlaysWhatTheInterfacePlays) {
  // The interface plays a stream; its MIDI OUT goes to the synthesizer as the machine wires it.
  MpuTestHost h;
  h.StartUp();
  h.streams[0] = {{0xF8}, {0, 0x90, 72, 120}, {120, 0x90, 72, 0}, {0, 0xFC}};
  h.StartPlay(1, 120);  // note on at 1.0 s, off at 1.5 s
  h.RunThrough(2'000'000);
  std::unique_ptr<SynthOutput> synth = Open();
  ASSERT_TRUE(synth);
  for (const Sent& s : h.sink.sent) {
    synth->RenderUntil(s.timeUs);
    synth->Send(s.timeUs, s.bytes);
  }
  synth->RenderUntil(2'000'000);
  synth->Close();
  const Wav w = ReadWav(path);
  EXPECT_EQ(w.Frames(), 2u * 44100);
  const size_t onset = FirstSound(w);
  EXPECT_GE(onset, 44100u);
  EXPECT_LT(onset, 44100u + 256);
  EXPECT_GT(Rms(w, 1.05, 1.45), 300.0);
}

TEST_F(SynthWav, TheSameMessagesGiveTheSameFile) {
  auto render = [&] {
    VirtualClock c;
    SynthConfig config;
    config.audioDevice = false;
    config.wavPath = path;
    config.clock = &c;
    std::unique_ptr<SynthOutput> synth = OpenSynth(config);
    EXPECT_TRUE(synth);
    if (!synth) return std::string();
    const uint8_t on[] = {0x99, 38, 100};
    const uint8_t chord[] = {0x90, 64, 90};
    synth->Send(10000, on);
    synth->Send(20000, chord);
    synth->RenderUntil(700000);
    synth->Close();
    const std::vector<unsigned char> bytes = ReadBytes(path);
    return std::string(bytes.begin(), bytes.end());
  };
  const std::string first = render();
  const std::string second = render();
  EXPECT_GT(first.size(), 44u);
  EXPECT_TRUE(first == second) << "virtual-time audio is exactly repeatable";
}

TEST_F(SynthWav, MissingSoundFontOrWavGivesNoSynth) {
  SynthConfig config;
  config.audioDevice = false;
  config.clock = &clock;
  config.soundFont = "/nonexistent/none.sf2";
  config.wavPath = path;
  EXPECT_FALSE(OpenSynth(config));
  config.soundFont.clear();
  config.wavPath = "/nonexistent-dir/x.wav";
  EXPECT_FALSE(OpenSynth(config));
  config.wavPath.clear();
  EXPECT_FALSE(OpenSynth(config)) << "virtual time and no WAV file: nowhere to play";
}

TEST_F(SynthWav, RealTimeDeviceCallbackPlaysAndWritesTheWav) {
  RealClock realClock;
  std::unique_ptr<SynthOutput> synth = OpenOnDiskDevice(realClock);
  ASSERT_TRUE(synth);
  const uint8_t on[] = {0x90, 60, 110};
  const uint8_t off[] = {0x90, 60, 0};
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  synth->Send(realClock.NowUs(), on);
  synth->RenderUntil(realClock.NowUs());  // does nothing: the device pulls
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  synth->Send(realClock.NowUs(), off);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  synth->Close();
  const Wav w = ReadWav(path);
  ASSERT_GT(w.Frames(), 44100u / 4) << "the device played for a while";
  const size_t onset = FirstSound(w);
  ASSERT_NE(onset, SIZE_MAX) << "the note was heard";
  EXPECT_GT(onset, 44100u / 50) << "silence before the note";
  EXPECT_GT(Rms(w, double(onset) / 44100 + 0.02, double(onset) / 44100 + 0.2), 300.0);
  // What the device was given is what the WAV file holds.
  const std::vector<unsigned char> b = DeviceBytes();
  const size_t n = std::min(b.size() / 2, w.samples.size());
  ASSERT_GT(n, w.samples.size() / 2);
  size_t same = 0;
  for (size_t i = 0; i < n; ++i) {
    if (static_cast<int16_t>(Le16(b.data() + 2 * i)) == w.samples[i]) ++same;
  }
  EXPECT_EQ(same, n);
}

// After a second of silence the device closes; the next note opens it again and is heard
// whole: in the WAV file (which keeps real time across the closed stretch) and at the device,
// whose first buffer after the opening starts with the note's onset.
TEST_F(SynthWav, TheFirstNoteAfterALongSilenceIsComplete) {
  RealClock realClock;
  std::unique_ptr<SynthOutput> synth = OpenOnDiskDevice(realClock);
  ASSERT_TRUE(synth);
  // The machine tends the synthesizer at its wait points; here a loop does.
  auto tendFor = [&](int ms) {
    const int64_t end = realClock.NowUs() + ms * 1000LL;
    while (realClock.NowUs() < end) {
      synth->Tend();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  };
  tendFor(2000);  // a long silence: the device has closed
  const auto rawBeforeNote = DeviceBytes().size();
  const uint8_t on[] = {0x90, 60, 110};
  const uint8_t off[] = {0x90, 60, 0};
  const int64_t noteUs = realClock.NowUs();
  synth->SendLive(noteUs, on);
  tendFor(300);
  synth->SendLive(realClock.NowUs(), off);
  tendFor(100);
  synth->Close();

  // The device opened again: SDL's disk driver started its file anew, with the note.
  const std::vector<unsigned char> b = DeviceBytes();
  ASSERT_GT(rawBeforeNote, 0u);
  ASSERT_GE(b.size(), 4u * 44100 / 4) << "the device played the note";
  EXPECT_LT(b.size(), 4u * 44100) << "the device file holds only what came after the opening";
  size_t deviceOnset = SIZE_MAX;
  for (size_t i = 0; i + 1 < b.size() && deviceOnset == SIZE_MAX; i += 2) {
    if (static_cast<int16_t>(Le16(b.data() + i)) != 0) deviceOnset = i / 4;
  }
  EXPECT_LT(deviceOnset, 64u) << "the note starts the first buffer after the opening";

  // The WAV file: silence up to the note (the closed stretch written as silence), then the
  // note from its first frame on, sample for sample as the device got it.
  const Wav w = ReadWav(path);
  const size_t onset = FirstSound(w);
  ASSERT_NE(onset, SIZE_MAX) << "the note is in the WAV file";
  EXPECT_GT(onset, 44100u * 19 / 10) << "the silence before the note keeps its length";
  EXPECT_LT(onset, 44100u * 25 / 10);
  EXPECT_GT(Rms(w, double(onset) / 44100 + 0.01, double(onset) / 44100 + 0.2), 300.0);
  ASSERT_GE(w.Frames(), onset + 44100 / 4);
  const size_t n = std::min(b.size() / 4 - deviceOnset, w.Frames() - onset);
  size_t same = 0;
  for (size_t i = 0; i < 2 * n; ++i) {
    if (static_cast<int16_t>(Le16(b.data() + 4 * deviceOnset + 2 * i)) == w.samples[2 * onset + i])
      ++same;
  }
  EXPECT_EQ(same, 2 * n) << "the WAV file holds what the device was given";
}

// A note that comes after the silence was noticed but before the device was closed plays
// whole: the device stays open for it.
TEST_F(SynthWav, ANoteJustAfterTheSilenceWasNoticedIsNotCut) {
  RealClock realClock;
  std::unique_ptr<SynthOutput> synth = OpenOnDiskDevice(realClock);
  ASSERT_TRUE(synth);
  std::this_thread::sleep_for(std::chrono::milliseconds(1300));  // quiet, not yet tended
  const uint8_t on[] = {0x90, 60, 110};
  const uint8_t off[] = {0x90, 60, 0};
  synth->SendLive(realClock.NowUs(), on);
  for (int i = 0; i < 80; ++i) {
    synth->Tend();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  synth->SendLive(realClock.NowUs(), off);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  synth->Close();
  const Wav w = ReadWav(path);
  const size_t onset = FirstSound(w);
  ASSERT_NE(onset, SIZE_MAX) << "the note is in the WAV file";
  EXPECT_GT(Rms(w, double(onset) / 44100 + 0.2, double(onset) / 44100 + 0.35), 300.0)
      << "the note still sounds a third of a second on";
}

}  // namespace
}  // namespace hv::pc::test
