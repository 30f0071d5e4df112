// The immediate players and signals, heard through the scripted card: which messages go out and
// at what program time.
#include "midi/voices.h"

#include <gtest/gtest.h>

#include <string>

#include "fake_mpu.h"
#include "midi/mpu_driver.h"
#include "midi/performance.h"
#include "state/setup_record.h"
#include "state/state.h"

namespace hv {
namespace {

using test::FakeMpuRig;

// "T: SS DD DD" for each message, T in milliseconds from `start`.
std::vector<std::string> Heard(const test::FakeMpu& mpu, int64_t start) {
  std::vector<std::string> out;
  for (const auto& m : mpu.messages) {
    std::string line = std::to_string(m.ms - start) + ":";
    for (uint8_t b : m.bytes) {
      // Room for a space, two hex digits and the terminating zero.
      char hex[4];
      std::snprintf(hex, sizeof hex, " %02X", b);
      line += hex;
    }
    out.push_back(line);
  }
  return out;
}

// Instrument 3 on channel 5 with velocity 70 explains the 95 and 46 in most expected lines. The
// start time is taken last, so every time counts from the end of the rig's construction.
struct PlayerRig : FakeMpuRig {
  PlayerRig() {
    mpuResponding = true;
    currentInstrument = 3;
    setup.Instrument(3).channel = 5;
    setup.Instrument(3).velocity = 70;
    start = machine.NowMs();
  }
  // The member hides the free function of the same name, so the call needs the hv:: prefix.
  std::vector<std::string> Heard() const { return hv::Heard(mpu, start); }
  int64_t start = 0;
};

using Lines = std::vector<std::string>;

TEST(PlayBuzz, FourTwoNoteBuzzesAtTheEffectsVelocity) {
  PlayerRig rig;
  effectsVelocity = 0x4D;
  PlayBuzz();
  Lines expected;
  for (int k = 0; k < 4; ++k) {
    // One buzz takes 120 ms: each of its two notes sounds for 30 and rests for 30. The velocity is
    // the effects velocity 4D, not the instrument's 46.
    const int t = 120 * k;
    expected.push_back(std::to_string(t) + ": 95 60 4D");
    expected.push_back(std::to_string(t + 30) + ": 95 60 00");
    expected.push_back(std::to_string(t + 60) + ": 95 61 4D");
    expected.push_back(std::to_string(t + 90) + ": 95 61 00");
  }
  EXPECT_EQ(rig.Heard(), expected);
  EXPECT_EQ(rig.machine.NowMs() - rig.start, 480);
}

TEST(PlayBuzz, SilentWhileTheInterfacePlays) {
  PlayerRig rig;
  playing = true;
  PlayBuzz();
  EXPECT_TRUE(rig.mpu.messages.empty());
  EXPECT_TRUE(rig.mpu.writes.empty());
}

TEST(PlayTwoNotes, TiedOverlapsForOneNoteLengthAndReleasesTheFirstFirst) {
  PlayerRig rig;
  setup.articulation = ARTICULATION_TIED;
  // Writing the articulation into the setup directly doesn't update the sounding length, so the
  // test sets both. ApplyArticulation would do the two together.
  soundingLength = noteLength;
  PlayTwoNotes(60, 67);
  EXPECT_EQ(rig.Heard(),
            (Lines{"0: 95 3C 46", "550: 95 43 46", "1100: 95 3C 00", "1100: 95 43 00"}));
}

TEST(PlayTwoNotes, LegatoSoundsEachNoteForTheSoundingLength) {
  PlayerRig rig;
  // The rig keeps the defaults, a note length of 550 and a sounding length of 385. The second note
  // starts at 550 whatever the first one did, so it ends at 550 + 385 = 935.
  PlayTwoNotes(60, 64);
  EXPECT_EQ(rig.Heard(), (Lines{"0: 95 3C 46", "385: 95 3C 00", "550: 95 40 46", "935: 95 40 00"}));
}

TEST(PlayTwoNotes, SlurredHasNoRestBetweenTheNotes) {
  PlayerRig rig;
  // The sounding length fills the whole note length, so release and next strike fall on the same
  // millisecond. Their order still matters: the first note is let go before the second is struck.
  setup.articulation = ARTICULATION_SLURRED;
  soundingLength = noteLength;
  PlayTwoNotes(60, 64);
  EXPECT_EQ(rig.Heard(),
            (Lines{"0: 95 3C 46", "550: 95 3C 00", "550: 95 40 46", "1100: 95 40 00"}));
}

TEST(PlayChord, CountThreeIgnoresTheFourthNote) {
  PlayerRig rig;
  const int16_t notes[4] = {60, 64, 67, 71};
  PlayChord(3, notes);
  // The chord is held for two note lengths, 1100 ms. The fourth array element, 71, would show as
  // 47 if the count were ignored.
  EXPECT_EQ(rig.Heard(), (Lines{"0: 95 3C 46", "0: 95 40 46", "0: 95 43 46", "1100: 95 3C 00",
                                "1100: 95 40 00", "1100: 95 43 00"}));
}

TEST(PlayArpeggioOctaves, UpTwoOctavesToTheTopAndDownAgain) {
  PlayerRig rig;
  const int16_t notes[4] = {60, 64, 67, 0};
  // Six notes up, the top note 60 + 24 = 84 once, and six down make 13 steps.
  PlayArpeggioOctaves(3, 2, notes);
  std::vector<int> ons;
  for (const auto& m : rig.mpu.messages) {
    if (m.bytes[2] != 0) ons.push_back(m.bytes[1]);
  }
  EXPECT_EQ(ons, (std::vector<int>{60, 64, 67, 72, 76, 79, 84, 79, 76, 72, 67, 64, 60}));
  // Each step lasts half a note length.
  EXPECT_EQ(rig.machine.NowMs() - rig.start, 13 * 275);
}

TEST(PlayScale, DirectionsPickTheirPartOfTheRow) {
  // The full row has 15 notes with the upper 72 in the middle. Direction 1 takes its first eight,
  // 2 its last eight and 0 all of it, so 72 is struck once even when both halves play.
  struct Case {
    int direction;
    std::vector<int> notes;
  };
  const Case cases[] = {
      {1, {60, 62, 64, 65, 67, 69, 71, 72}},
      {2, {72, 71, 69, 67, 65, 64, 62, 60}},
      {0, {60, 62, 64, 65, 67, 69, 71, 72, 71, 69, 67, 65, 64, 62, 60}},
  };
  for (const Case& c : cases) {
    PlayerRig rig;
    PlayScale(60, 1, c.direction);
    std::vector<int> ons;
    for (const auto& m : rig.mpu.messages) {
      if (m.bytes[2] != 0) ons.push_back(m.bytes[1]);
    }
    EXPECT_EQ(ons, c.notes) << c.direction;
  }
}

TEST(PlayRhythm, QuarterBeatWaitsANoteLengthAndAFifteenth) {
  PlayerRig rig;
  setup.Instrument(13) = {9, 0, 90, 38};   // snare
  setup.Instrument(14) = {9, 0, 100, 36};  // bass drum
  const RhythmBeat beats[2] = {{BEAT_QUARTER, {}}, {BEAT_TWO_EIGHTHS, {}}};
  PlayRhythm(beats, 2);
  // A quarter beat lasts 550 + 550 / 15 = 586 ms, with the fraction dropped. The beat of two
  // eighths lasts a plain 550, so its second stroke falls at 586 + 275 = 861 and has the snare
  // alone. Drum notes are released in the same millisecond they are struck.
  EXPECT_EQ(rig.Heard(), (Lines{"0: 99 24 64", "0: 99 24 00", "0: 99 26 5A", "0: 99 26 00",
                                "586: 99 24 64", "586: 99 24 00", "586: 99 26 5A", "586: 99 26 00",
                                "861: 99 26 5A", "861: 99 26 00"}));
  EXPECT_EQ(rig.machine.NowMs() - rig.start, 586 + 550);
}

TEST(PlayCorrectSignal, ChordStruckTwiceAtTheEffectsVelocity) {
  PlayerRig rig;
  effectsVelocity = 0x50;
  PlayCorrectSignal();
  // The first chord sounds for 80 ms, then 30 ms of silence, then the second is held for 1500. The
  // call returns 500 ms after the last release, at 2110.
  EXPECT_EQ(rig.Heard(),
            (Lines{"0: 95 48 50", "0: 95 4C 50", "0: 95 4F 50", "80: 95 48 00", "80: 95 4C 00",
                   "80: 95 4F 00", "110: 95 48 50", "110: 95 4C 50", "110: 95 4F 50",
                   "1610: 95 48 00", "1610: 95 4C 00", "1610: 95 4F 00"}));
  EXPECT_EQ(rig.machine.NowMs() - rig.start, 2110);
}

TEST(PlayWrongSignal, LowMinorSecond) {
  PlayerRig rig;
  effectsVelocity = 0x50;
  PlayWrongSignal();
  EXPECT_EQ(rig.Heard(), (Lines{"0: 95 18 50", "0: 95 19 50", "1800: 95 18 00", "1800: 95 19 00"}));
  // The notes end at 1800 and the player waits another 1000 ms before it returns.
  EXPECT_EQ(rig.machine.NowMs() - rig.start, 2800);
}

TEST(NextVoice, RotationWrapsFromElevenToOne) {
  PlayerRig rig;
  // Row 12, the bass, is not part of the rotation, so 11 is the last voice before the wrap.
  // Program 33 appears as 21 in hex.
  currentInstrument = 11;
  setup.Instrument(1) = {4, 33, 80, 0};
  NextVoice();
  EXPECT_EQ(currentInstrument, 1);
  EXPECT_EQ(rig.Heard(), (Lines{"0: C4 21"}));
}

TEST(NextVoice, FromADrumRowTheNextVoiceIsOne) {
  PlayerRig rig;
  currentInstrument = 14;
  NextVoice();
  EXPECT_EQ(currentInstrument, 1);
}

TEST(NextVoice, WithoutRotationTheDefaultInstrument) {
  PlayerRig rig;
  setup.voiceRotate = false;
  setup.defaultInstrument = 7;
  setup.Instrument(7) = {2, 40, 80, 0};
  // The program change goes out at once and the delay follows it, so the message is still stamped
  // 0 while the clock has moved on by 250.
  setup.midi.programChangeDelay = 250;
  NextVoice();
  EXPECT_EQ(currentInstrument, 7);
  EXPECT_EQ(rig.Heard(), (Lines{"0: C2 28"}));
  EXPECT_EQ(rig.machine.NowMs() - rig.start, 250);  // the program-change delay
}

TEST(Voices, NothingIsSentBeforeTheInterfaceAnswered) {
  PlayerRig rig;
  mpuResponding = false;
  PlayBuzz();
  NextVoice();
  EXPECT_TRUE(rig.mpu.writes.empty());
}

TEST(Voices, EffectsVelocityIsTheMeanOfTheFirstTwelve) {
  test::ResetMidiState();
  for (int row = 1; row <= 16; ++row) setup.Instrument(row).velocity = 100;
  setup.Instrument(1).velocity = 5;  // sum 1105 over 12
  // 1105 / 12 = 92.08, cut to 92. Had the drum rows been included, 1505 / 16 would give 94.
  EXPECT_EQ(MeanInstrumentVelocity(), 92);
}

// --- the performance timings -------------------------------------------------------------

TEST(Performance, SoundingLengthFollowsTheArticulation) {
  struct Case {
    uint8_t articulation;
    int16_t noteLength, sounding;
  };
  // Staccato sounds for a quarter of the note length, legato for seven tenths, the other two for
  // all of it. Fractions are dropped: 550 / 4 = 137.5 gives 137.
  const Case cases[] = {{1, 550, 137}, {2, 550, 385}, {3, 550, 550}, {4, 550, 550},
                        {2, 350, 245}, {2, 650, 455}, {2, 700, 490}, {1, 100, 25}};
  for (const Case& c : cases) {
    EXPECT_EQ(SoundingLengthFor(c.articulation, c.noteLength), c.sounding)
        << int(c.articulation) << " " << c.noteLength;
  }
}

TEST(Performance, TemposFromTheSpeed) {
  // A faster tempo comes from a smaller speed value: 230 less twice the speed for replays, 210
  // less twice the speed for the music.
  EXPECT_EQ(ReplayTempo(55), 120);
  EXPECT_EQ(ReplayTempo(10), 210);
  EXPECT_EQ(ReplayTempo(100), 30);
  EXPECT_EQ(MusicTempo(55), 100);
  EXPECT_EQ(MusicTempo(10), 190);
}

TEST(Performance, ReplayCountEntry) {
  // The stored count is one more than the number entered, held within 1 to 100, so 150 gives 100
  // and -3 gives 1. ReplaysShown goes the other way.
  EXPECT_EQ(ReplayCountFromEntry(0), 1);
  EXPECT_EQ(ReplayCountFromEntry(1), 2);
  EXPECT_EQ(ReplayCountFromEntry(99), 100);
  EXPECT_EQ(ReplayCountFromEntry(150), 100);
  EXPECT_EQ(ReplayCountFromEntry(-3), 1);
  EXPECT_EQ(ReplaysShown(2), 1);
}

TEST(Performance, ApplyingSpeedAndArticulation) {
  test::ResetMidiState();
  // The note length is ten times the speed. The sounding length follows from it and the current
  // articulation, and is worked out again when either changes: 700 x 7 / 10 = 490, then 700 / 4 =
  // 175.
  ApplySpeed(70);
  EXPECT_EQ(noteLength, 700);
  EXPECT_EQ(soundingLength, 490);
  ApplyArticulation(ARTICULATION_STACCATO);
  EXPECT_EQ(setup.articulation, 1);
  EXPECT_EQ(soundingLength, 175);
}

}  // namespace
}  // namespace hv
