// The driver with the machine's own emulated interface: the title music and a replay played by
// the interface from the streams through the interrupt routine, heard in the MIDI log; MIDI
// input arriving in the ring.
#include <gtest/gtest.h>

#include "fake_mpu.h"
#include "headless_machine.h"
#include "midi/mpu_driver.h"
#include "midi/performance.h"
#include "midi/playback.h"
#include "midi/voices.h"
#include "midi_log.h"
#include "notation/replay.h"
#include "notation/score.h"
#include "platform/pc.h"
#include "state/setup_record.h"
#include "state/state.h"

namespace hv {
namespace {

using test::MidiLine;

struct InterfaceRig {
  InterfaceRig() : dir(test::MakeTempDir("hv-midi")), machine(Options(dir)) {
    test::ResetMidiState();
    for (int row = 1; row <= 12; ++row)
      setup.Instrument(row).channel = static_cast<uint8_t>(row - 1);
    for (int row = 13; row <= 16; ++row) setup.Instrument(row).channel = 9;
  }
  ~InterfaceRig() {
    MpuExitSequence();
    test::ResetMidiState();
  }
  static test::HeadlessOptions Options(const std::string& dir) {
    test::HeadlessOptions o;
    o.midiLog = dir + "/midi.log";
    return o;
  }
  // Waits in steps of 20 ms until playback has ended (at most `limitMs` of program time).
  bool WaitForEnd(int64_t limitMs) {
    const int64_t end = machine.NowMs() + limitMs;
    while (!playEnded && machine.NowMs() < end) pc::Delay(20);
    return playEnded;
  }
  // The log as it stands (it is written through at every message).
  std::vector<MidiLine> Log() { return test::ReadMidiLog(dir + "/midi.log"); }
  std::string dir;
  test::HeadlessMachine machine;
};

int NoteOns(const std::vector<MidiLine>& log, int channel) {
  int n = 0;
  for (const MidiLine& m : log) {
    n += m.bytes.size() == 3 && m.bytes[0] == 0x90 + channel && m.bytes[2] != 0;
  }
  return n;
}

int SourceNoteOns(const SourceTrack& track) {
  int n = 0;
  for (const SourceEvent& e : track) n += e.timing != 0xF8 && e.status == 0x90 && e.data2 != 0;
  return n;
}

TEST(EmulatedInterface, TitleMusicPlaysEveryTrackToTheEnd) {
  InterfaceRig rig;
  ASSERT_TRUE(MpuStartUpSequence());
  BuildMusicStreams();
  const int64_t start = rig.machine.NowMs();
  PlayTitleMusic(55);
  ASSERT_TRUE(playing);
  int64_t measureNine = -1;
  const int64_t end = start + 70000;
  while (!playEnded && rig.machine.NowMs() < end) {
    pc::Delay(20);
    if (measureNine < 0 && measureCount >= 9) measureNine = rig.machine.NowMs() - start;
  }
  ASSERT_TRUE(playEnded);
  const int64_t length = rig.machine.NowMs() - start;
  // 20 bars and the closing quarter at 100 beats per minute: 5 ms a tick.
  EXPECT_NEAR(length, (20 * 480 + 241) * 5, 300);
  EXPECT_NEAR(measureNine, 8 * 480 * 5, 300);  // the first caption's bar
  EXPECT_EQ(measureCount, 21);
  MpuStopPlay();
  const std::vector<MidiLine> log = rig.Log();
  EXPECT_EQ(NoteOns(log, 1), SourceNoteOns(TitleTrack(1)));
  EXPECT_EQ(NoteOns(log, 2), SourceNoteOns(TitleTrack(2)));
  EXPECT_EQ(NoteOns(log, 11), SourceNoteOns(TitleTrack(3)));
  EXPECT_EQ(NoteOns(log, 9), SourceNoteOns(TitleTrack(4)));
}

TEST(EmulatedInterface, ReplayPlaysTheScoreAtTheReplayTempo) {
  InterfaceRig rig;
  ASSERT_TRUE(MpuStartUpSequence());
  setup.voiceRotate = false;
  setup.defaultInstrument = 2;
  ScoreBuffer = ScoreRecords{};
  ScoreBuffer[1] = {17, 160, 37};  // G4 quarter
  ScoreBuffer[2] = {21, 100, 36};  // C4 half, earlier
  entryCount = 2;
  ReplayScore();
  ASSERT_TRUE(playing);
  ASSERT_TRUE(rig.WaitForEnd(10000));
  MpuStopPlay();
  ScoreBuffer = ScoreRecords{};
  entryCount = 0;
  std::vector<MidiLine> notes;
  for (const MidiLine& m : rig.Log()) {
    if (m.bytes.size() == 3 && m.bytes[0] == 0x91) notes.push_back(m);
  }
  ASSERT_EQ(notes.size(), 4u);
  // At 120 beats per minute a tick is 1/240 s: C4 on, G4 on 120 ticks later, C4 off after
  // 192 ticks, G4 off after 84.
  EXPECT_EQ(notes[0].bytes, (std::vector<int>{0x91, 60, 80}));
  EXPECT_EQ(notes[1].bytes, (std::vector<int>{0x91, 67, 80}));
  EXPECT_EQ(notes[2].bytes, (std::vector<int>{0x91, 60, 0}));
  EXPECT_EQ(notes[3].bytes, (std::vector<int>{0x91, 67, 0}));
  EXPECT_NEAR(notes[1].ms - notes[0].ms, 500, 2);
  EXPECT_NEAR(notes[2].ms - notes[0].ms, 800, 2);
  EXPECT_NEAR(notes[3].ms - notes[1].ms, 350, 2);
}

TEST(EmulatedInterface, StoppingMidwayLeavesNothingSounding) {
  InterfaceRig rig;
  ASSERT_TRUE(MpuStartUpSequence());
  BuildMusicStreams();
  PlayTitleMusic(55);
  pc::Delay(3000);
  PlayTitleMusic(55);  // the logo entry again: stops
  EXPECT_FALSE(playing);
  bool sounding[16][128] = {};
  const std::vector<MidiLine> log = rig.Log();
  EXPECT_GT(NoteOns(log, 1), 5);
  for (const MidiLine& m : log) {
    if (m.bytes.size() == 3 && (m.bytes[0] & 0xF0) == 0x90) {
      sounding[m.bytes[0] & 15][m.bytes[1]] = m.bytes[2] != 0;
    }
  }
  for (auto& channel : sounding) {
    for (bool on : channel) EXPECT_FALSE(on);
  }
}

TEST(EmulatedInterface, MidiInputReachesTheRing) {
  InterfaceRig rig;
  ASSERT_TRUE(MpuStartUpSequence());
  EnableMidiInput();
  rig.machine.Feed("midi 90 3C 40\nwait 100\nmidi 3E 50\nwait 100\nmidi B0 40 7F");
  while (writeIndex < 4 && rig.machine.NowMs() < 5000) pc::Delay(10);
  DisableMidiInput();
  ASSERT_EQ(writeIndex, 4);
  EXPECT_EQ(midiEventBuffer.Entry(1).status, 0x90);
  EXPECT_EQ(midiEventBuffer.Entry(1).data1, 0x3C);
  EXPECT_EQ(midiEventBuffer.Entry(1).data2, 0x40);
  EXPECT_EQ(midiEventBuffer.Entry(2).status, 0x90);  // running status
  EXPECT_EQ(midiEventBuffer.Entry(2).data1, 0x3E);
  EXPECT_EQ(midiEventBuffer.Entry(3).status, 0xB0);
  EXPECT_EQ(NewestMidiEventNumber(), 3);
}

TEST(EmulatedInterface, BuzzIsHeardWithItsTiming) {
  InterfaceRig rig;
  ASSERT_TRUE(MpuStartUpSequence());
  currentInstrument = 1;
  effectsVelocity = 70;
  const int64_t start = rig.machine.NowMs();
  PlayBuzz();
  std::vector<MidiLine> log = rig.Log();
  ASSERT_EQ(log.size(), 16u);
  for (int k = 0; k < 16; ++k) {
    EXPECT_EQ(log[k].ms - start, 30 * k);
    EXPECT_EQ(log[k].bytes[1], k % 4 < 2 ? 96 : 97);
  }
}

}  // namespace
}  // namespace hv
