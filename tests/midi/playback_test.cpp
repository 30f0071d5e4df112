// Event streams: score replay's records, the built-in music streams with the instrument table,
// the track masks, and what the play operations send.
#include "midi/playback.h"

#include <gtest/gtest.h>

#include "fake_mpu.h"
#include "midi/mpu_driver.h"
#include "midi/performance.h"
#include "notation/replay.h"
#include "notation/score.h"
#include "state/setup_record.h"
#include "state/state.h"

namespace hv {
namespace {

using test::FakeMpuRig;
using Bytes = std::vector<uint8_t>;

// (timing, status, data 1, data 2) of each record of a chain.
std::vector<SourceEvent> Rows(RecordPointer start) {
  std::vector<SourceEvent> rows;
  for (const EventRecord& r : ReadStream(start))
    rows.push_back({r.timing, r.status, r.data1, r.data2});
  return rows;
}

// Replaces the whole score, so nothing from an earlier test remains. The index is raised before
// each store, so entries sit at 1, 2, 3 and so on, and entryCount ends as the last index used. An
// empty list gives a count of 0.
void SetScore(std::initializer_list<ScoreEntry> entries) {
  ScoreBuffer = ScoreRecords{};
  int k = 0;
  for (const ScoreEntry& e : entries) ScoreBuffer[++k] = e;
  entryCount = static_cast<int16_t>(k);
}

// Makes the replaying voice predictable. With rotation off the next voice is the default
// instrument, row 4, whose channel 3, program 20 and velocity 99 then show up in the expected
// bytes as 0xC3, 20 and as 0x93 with 99. The score is global, so the destructor empties it for the
// tests that follow.
struct ReplayRig : FakeMpuRig {
  ReplayRig() {
    mpuResponding = true;
    setup.voiceRotate = false;
    setup.defaultInstrument = 4;
    setup.Instrument(4) = {3, 20, 99, 0};
  }
  ~ReplayRig() {
    ScoreBuffer = ScoreRecords{};
    entryCount = 0;
  }
};

// --- replay ----------------------------------------------------------------------------------

TEST(ReplayScore, AccidentalsOnlyPlayNothing) {
  // Codes 47 and 49 are a sharp and a flat, so the score has entries but yields no note. The start
  // command 0x0A must then never reach the card, though the voice still advances.
  ReplayRig rig;
  SetScore({{17, 100, 47}, {21, 140, 49}});
  ReplayScore();
  EXPECT_FALSE(playing);
  for (uint8_t c : rig.mpu.Commands()) EXPECT_NE(c, 0x0A);
  ASSERT_EQ(rig.mpu.messages.size(), 1u);  // the next voice is chosen all the same
  EXPECT_EQ(rig.mpu.messages[0].bytes, (Bytes{0xC3, 20}));
}

// Two separate early exits are covered: an entry count of 0, and a filled score while the flag
// says something already plays. The write log is checked once at the end, so neither call may have
// sent a byte.
TEST(ReplayScore, EmptyScoreOrPlayingDoesNothing) {
  ReplayRig rig;
  SetScore({});
  ReplayScore();
  SetScore({{17, 100, 37}});
  playing = true;
  ReplayScore();
  EXPECT_TRUE(rig.mpu.writes.empty());
}

TEST(ReplayScore, PlaysTrackOneAtTheReplayTempo) {
  ReplayRig rig;
  // The right-hand note is entered first on purpose: the stream must follow x, not the order of
  // entry.
  SetScore({{17, 300, 37}, {21, 100, 37}});
  speed = 40;
  ReplayScore();
  EXPECT_TRUE(playing);
  const Bytes commands = rig.mpu.Commands();
  ASSERT_GE(commands.size(), 5u);
  // Only the closing commands are compared, because the voice change and the stopping and loading
  // steps ahead of them are not the point here. The last two data bytes are the track mask and the
  // tempo, in that order.
  EXPECT_EQ(Bytes(commands.end() - 5, commands.end()), (Bytes{0xEC, 0xB8, 0xE0, 0x95, 0x0A}));
  const Bytes data = rig.mpu.DataBytes();
  EXPECT_EQ(Bytes(data.end() - 2, data.end()), (Bytes{0x01, 150}));  // track 1, 230 - 80
  // Sorted by x: C4 first, then G4, on the voice's channel with its velocity.
  const std::vector<SourceEvent> rows = Rows(trackTable.Track(1).start);
  ASSERT_GE(rows.size(), 2u);
  EXPECT_EQ(rows[0], (SourceEvent{0, 0x93, 60, 99}));
  EXPECT_EQ(rows.back(), (SourceEvent{10, 0xFC, 0, 0}));
  EXPECT_EQ(trackTable.Track(1).start.block, 1);
}

// A note starts at twice its x, counted from the first note. The sixteenth lasts 21 / 2 = 10
// ticks, so its release comes at 10. The next note is due at (300 - 100) x 2 = 400, which leaves
// 390 ticks; a timing byte counts below 240, so one 0xF8 record takes 240 and the remaining 150 go
// with the note.
TEST(ReplayTrack, StaccatoSixteenthThenANoteFarLater) {
  test::ResetMidiState();
  SetScore({{17, 100, 39}, {19, 300, 37}});
  const std::vector<ReplayNote> notes = ScoreNotes(entryCount, ARTICULATION_STACCATO);
  const std::vector<SourceEvent> rows = Rows(WriteReplayTrack(notes, 0, 80));
  EXPECT_EQ(rows, (std::vector<SourceEvent>{{0, 0x90, 67, 80},
                                            {10, 0x90, 67, 0},
                                            {0xF8, 0, 0, 0},
                                            {150, 0x90, 64, 80},
                                            {42, 0x90, 64, 0},
                                            {10, 0xFC, 0, 0}}));
}

// Equal x means equal start time, so both strikes carry timing 0. Which of the two pitches is
// struck first is left open; the test only ties the releases to it, in reverse order and with the
// 84 ticks on the first release alone.
TEST(ReplayTrack, TwoNotesAtOneXStartTogether) {
  test::ResetMidiState();
  SetScore({{17, 200, 37}, {14, 200, 37}});
  const std::vector<SourceEvent> rows =
      Rows(WriteReplayTrack(ScoreNotes(entryCount, ARTICULATION_LEGATO), 0, 80));
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[0].timing, 0);
  EXPECT_EQ(rows[1].timing, 0);
  EXPECT_NE(rows[0].data2, 0);
  EXPECT_NE(rows[1].data2, 0);
  EXPECT_EQ(rows[2], (SourceEvent{84, 0x90, rows[1].data1, 0}));  // the later struck ends first
  EXPECT_EQ(rows[3], (SourceEvent{0, 0x90, rows[0].data1, 0}));
}

// The second note starts (160 - 100) x 2 = 120 ticks after the first. The first ends at 168, hence
// 48 more ticks, and the second at 120 + 168 = 288, hence another 120. Each timing is the distance
// from the previous record, whichever note that record belongs to.
TEST(ReplayTrack, TiedQuarterLasts168TicksAndOverlapsTheNext) {
  test::ResetMidiState();
  SetScore({{17, 100, 37}, {16, 160, 37}});
  const std::vector<SourceEvent> rows =
      Rows(WriteReplayTrack(ScoreNotes(entryCount, ARTICULATION_TIED), 0, 80));
  EXPECT_EQ(rows, (std::vector<SourceEvent>{{0, 0x90, 67, 80},
                                            {120, 0x90, 69, 80},
                                            {48, 0x90, 67, 0},
                                            {120, 0x90, 69, 0},
                                            {10, 0xFC, 0, 0}}));
}

TEST(ReplayTrack, DurationsOfEveryValueAndArticulation) {
  // Legato durations for codes 35 to 39. They are listed because they don't simply halve: 432, 192
  // and 84 leave the longer values more than twice the next one, and only 84, 42 and 21 halve
  // exactly.
  const int16_t ticks[] = {432, 192, 84, 42, 21};
  for (int code = 35; code <= 39; ++code) {
    for (uint8_t a = 1; a <= 4; ++a) {
      // The product is formed before the integer division. For the sixteenth this gives 21 x 1 / 2
      // = 10 and 21 x 3 / 2 = 31; dividing the articulation first would give 0 and 21.
      EXPECT_EQ(ReplayDuration(code, a), ticks[code - 35] * a / 2) << code << " " << int(a);
    }
  }
  EXPECT_EQ(ReplayDuration(37, ARTICULATION_STACCATO), 42);
  EXPECT_EQ(ReplayDuration(37, ARTICULATION_TIED), 168);
}

TEST(ReplayTrack, SharpRaisesOnlyTheFirstFollowingNoteOfItsPitch) {
  test::ResetMidiState();
  // In x order: a sharp on G4, C4, G4, G4, and a flat on C4 that no note follows.
  SetScore({{17, 200, 37}, {17, 100, 47}, {21, 150, 37}, {17, 250, 37}, {21, 300, 49}});
  const std::vector<ReplayNote> notes = ScoreNotes(entryCount, ARTICULATION_LEGATO);
  // The five entries yield three notes. Accidentals never become notes themselves, and the flat at
  // the end finds no target and simply has no effect.
  ASSERT_EQ(notes.size(), 3u);
  EXPECT_EQ(notes[0].pitch, 60);
  EXPECT_EQ(notes[1].pitch, 68);  // the first G4 after the sharp, past the C4
  EXPECT_EQ(notes[2].pitch, 67);
  // Start times here are still absolute, twice the x: 150 gives 300 and 250 gives 500.
  // WriteReplayTrack turns them into distances between records.
  EXPECT_EQ(notes[0].onTime, 300);
  EXPECT_EQ(notes[2].onTime, 500);
}

// An accidental alters the first later note whose staff position has its natural pitch, even
// when an earlier accidental has already moved that note's sounding pitch.
TEST(ReplayTrack, AccidentalsMatchNotesByTheirNaturalPitch) {
  // Matching by sounding pitch would fail both cases. In the first, the F already raised to 55
  // would catch the flat meant for G3, giving 54 and 55. In the second, the flat would miss the G4
  // raised to 68 and lower the next one, giving 68 and 66.
  const struct {
    std::initializer_list<ScoreEntry> score;
    std::vector<int> pitches;
  } cases[] = {
      // F3 double sharp, G3 flat, F3, G3: the F sounds G3, the G sounds G-flat3.
      {{{25, 250, 46}, {24, 260, 49}, {25, 300, 37}, {24, 360, 37}}, {55, 54}},
      // G4 sharp, G4 flat, G4, G4: both accidentals reach the first G4 (sharp then flat).
      {{{17, 100, 47}, {17, 110, 49}, {17, 150, 37}, {17, 200, 37}}, {67, 67}},
  };
  for (const auto& c : cases) {
    test::ResetMidiState();
    SetScore(c.score);
    std::vector<int> pitches;
    for (const ReplayNote& n : ScoreNotes(entryCount, ARTICULATION_LEGATO))
      pitches.push_back(n.pitch);
    EXPECT_EQ(pitches, c.pitches);
  }
}

TEST(ReplayTrack, AccidentalsOfEveryKind) {
  // Middle C, 60, is shifted by +2, +1, 0, -1 and -2 for codes 46 to 50. The natural at 48 is
  // consumed without changing anything.
  const struct {
    int16_t code;
    int pitch;
  } cases[] = {{46, 62}, {47, 61}, {48, 60}, {49, 59}, {50, 58}};
  for (const auto& c : cases) {
    test::ResetMidiState();
    SetScore({{21, 100, c.code}, {21, 110, 36}});
    const std::vector<ReplayNote> notes = ScoreNotes(entryCount, ARTICULATION_LEGATO);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].pitch, c.pitch) << c.code;
  }
}

TEST(ReplayTrack, LongestScoreFitsItsRegion) {
  test::ResetMidiState();
  ScoreBuffer = ScoreRecords{};
  // Tied whole notes last longest, 432 x 4 / 2 = 864 ticks, so each hold needs three 0xF8 records
  // before the remaining 144. Alternating x between the two ends of the staff also makes the
  // entries arrive unsorted.
  for (int k = 1; k <= MAX_SCORE_ENTRIES; ++k)
    ScoreBuffer[k] = {10, static_cast<int16_t>(k % 2 ? 80 : 560), 35};
  entryCount = MAX_SCORE_ENTRIES;
  const std::vector<SourceEvent> rows =
      Rows(WriteReplayTrack(ScoreNotes(entryCount, ARTICULATION_TIED), 0, 80));
  EXPECT_EQ(rows.back(), (SourceEvent{10, 0xFC, 0, 0}));
  int ons = 0;
  // A release is also status 0x90, with velocity 0, so the velocity has to be tested to count
  // strikes only.
  for (const SourceEvent& r : rows) ons += (r.status == 0x90 && r.data2 != 0);
  EXPECT_EQ(ons, MAX_SCORE_ENTRIES);
  ScoreBuffer = ScoreRecords{};
  entryCount = 0;
}

// --- the built-in music streams ----------------------------------------------------------------

TEST(MusicStreams, TitleOpensWithItsChordOnTheInstrumentsChannel) {
  test::ResetMidiState();
  // The channel must be set before the streams are built, because the build writes it into the
  // status bytes: row 2 on channel 6 gives 0x96.
  setup.Instrument(2).channel = 6;
  BuildMusicStreams();
  const std::vector<SourceEvent> rows = Rows(titleTrackStart[0]);
  ASSERT_GE(rows.size(), 6u);
  EXPECT_EQ(std::vector<SourceEvent>(rows.begin(), rows.begin() + 6),
            (std::vector<SourceEvent>{{0, 0x96, 72, 85},
                                      {0, 0x96, 71, 85},
                                      {0, 0x96, 79, 85},
                                      {67, 0x96, 72, 0},
                                      {5, 0x96, 79, 0},
                                      {0, 0x96, 71, 0}}));
  EXPECT_EQ(rows.size(), TitleTrack(1).size());
}

// Bit 0 of a mask stands for track 1, bit 1 for track 2 and so on. The default table leaves the
// drum sounds without any playable track, while row 12 can still be heard through the bass track.
TEST(MusicStreams, WithTheDefaultTableOnlyTrackOnePlays) {
  test::ResetMidiState();
  EXPECT_EQ(TitleTrackMask(), 0x01);
  for (int a = 13; a <= 16; ++a) EXPECT_EQ(AuditionTrackMask(a), 0) << a;
  EXPECT_EQ(AuditionTrackMask(12), 0x02);  // the bass alone
  EXPECT_EQ(AuditionTrackMask(1), 0x01);
}

// Gives rows 1 to 12 the channels 0 to 11 and puts the four drum rows together on 9. Row 10 also
// lands on 9, so this table is free of clashes only for tests that don't audition row 10; the
// title music uses rows 2, 3, 12 and the drums.
void DistinctChannels() {
  for (int row = 1; row <= 12; ++row) setup.Instrument(row).channel = static_cast<uint8_t>(row - 1);
  for (int row = 13; row <= 16; ++row) setup.Instrument(row).channel = 9;
  setup.Instrument(13).note = 38;
  setup.Instrument(14).note = 35;
  setup.Instrument(15).note = 42;
  setup.Instrument(16).note = 46;
}

TEST(MusicStreams, DistinctChannelsPlayEveryTrack) {
  test::ResetMidiState();
  DistinctChannels();
  EXPECT_EQ(TitleTrackMask(), 0x0F);
  EXPECT_EQ(AuditionTrackMask(1), 0x07);
  EXPECT_EQ(AuditionTrackMask(12), 0x06);
  EXPECT_EQ(AuditionTrackMask(14), 0x04);
  // Each case starts from the full mask 0x0F and loses one bit. Row 3 on the melody's channel 1
  // drops track 2, giving 0x0D; row 12 there drops track 3, giving 0x0B; the drums on row 3's
  // channel 2 drop track 4, giving 0x07.
  struct Clash {
    int row, channel;
    uint8_t mask;
  };
  // A track whose channel is the melody's (or the drums' channel is another's) is left out.
  for (const Clash& c : {Clash{3, 1, 0x0D}, Clash{12, 1, 0x0B}, Clash{13, 2, 0x07}}) {
    // The table is restored for each case, otherwise the clash of the previous case would remain
    // and clear a second bit.
    DistinctChannels();
    setup.Instrument(c.row).channel = static_cast<uint8_t>(c.channel);
    if (c.row == 13) {
      for (int row = 14; row <= 16; ++row) setup.Instrument(row).channel = 2;
    }
    EXPECT_EQ(TitleTrackMask(), c.mask) << c.row;
  }
}

TEST(MusicStreams, TitleTracksTakeTheirChannelsAndDrumNotes) {
  test::ResetMidiState();
  DistinctChannels();
  BuildMusicStreams();
  const uint8_t channels[4] = {1, 2, 11, 9};
  for (int t = 1; t <= 4; ++t) {
    const std::vector<SourceEvent> rows = Rows(titleTrackStart[t - 1]);
    ASSERT_EQ(rows.size(), TitleTrack(t).size()) << t;
    EXPECT_EQ(titleTrackStart[t - 1].block, t);
    for (const SourceEvent& r : rows) {
      // Overflow records and the end record carry no channel, so their low four bits mean nothing
      // here.
      if (r.timing == 0xF8 || r.status >= 0xF0) continue;
      EXPECT_EQ(r.status & 0x0F, channels[t - 1]) << t;
      if (t == 4) {
        EXPECT_TRUE(r.data1 == 38 || r.data1 == 35 || r.data1 == 42) << int(r.data1);
      }
    }
  }
  EXPECT_EQ(Rows(titleTrackStart[1])[0], (SourceEvent{60, 0x92, 79, 44}));
}

TEST(PlayTitleMusic, StartsWithProgramChangesAndTogglesOff) {
  FakeMpuRig rig;
  mpuResponding = true;
  DistinctChannels();
  for (int row = 1; row <= 16; ++row)
    setup.Instrument(row).program = static_cast<uint8_t>(row + 20);
  BuildMusicStreams();
  PlayTitleMusic(55);
  std::vector<Bytes> programs;
  for (const auto& m : rig.mpu.messages) programs.push_back(m.bytes);
  // The program is the row number plus 20, so each message names its row: 12 first, then the drums
  // 13 to 16, then 3 and 2.
  EXPECT_EQ(
      programs,
      (std::vector<Bytes>{
          {0xCB, 32}, {0xC9, 33}, {0xC9, 34}, {0xC9, 35}, {0xC9, 36}, {0xC2, 23}, {0xC1, 22}}));
  const Bytes data = rig.mpu.DataBytes();
  EXPECT_EQ(Bytes(data.end() - 2, data.end()), (Bytes{0x0F, 100}));
  EXPECT_TRUE(playing);
  for (int t = 1; t <= 4; ++t)
    EXPECT_EQ(trackTable.Track(t).current.offset, titleTrackStart[t - 1].offset);
  // With the log emptied, the first command seen belongs to the second call, which must be the
  // stop 0x05.
  rig.mpu.ClearLog();
  PlayTitleMusic(55);  // again while it plays: stops it
  EXPECT_EQ(rig.mpu.Commands()[0], 0x05);
  EXPECT_FALSE(playing);
}

TEST(PlayAudition, DrumSoundWithTheDefaultTablePlaysNoTrack) {
  FakeMpuRig rig;
  mpuResponding = true;
  BuildMusicStreams();
  PlayAudition(14);
  const Bytes data = rig.mpu.DataBytes();
  ASSERT_GE(data.size(), 2u);
  // The mask is the last data byte but one, ahead of the tempo. Even with no track to play, the
  // program changes of the drum rows still go out.
  EXPECT_EQ(data[data.size() - 2], 0);     // track mask 0
  EXPECT_EQ(rig.mpu.messages.size(), 4u);  // program changes of 13..16
}

TEST(PlayAudition, MelodyAndBassTakeTheirInstrumentsDrumsTheirNotes) {
  FakeMpuRig rig;
  mpuResponding = true;
  DistinctChannels();
  setup.Instrument(5).velocity = 55;
  setup.Instrument(12).velocity = 66;
  setup.Instrument(16).velocity = 11;
  BuildMusicStreams();
  PlayAudition(5);
  const Bytes data = rig.mpu.DataBytes();
  EXPECT_EQ(data[data.size() - 2], 0x07);
  // The streams are read after PlayAudition, since the melody's channel and velocity depend on the
  // instrument chosen: row 5 gives status 0x94 and velocity 55. Row 16's own velocity 11 must not
  // appear yet.
  std::vector<SourceEvent> melody = Rows(auditionTrackStart[0]);
  std::vector<SourceEvent> bass = Rows(auditionTrackStart[1]);
  std::vector<SourceEvent> drums = Rows(auditionTrackStart[2]);
  EXPECT_EQ(melody.size(), AuditionTrack(1).size());
  for (const SourceEvent& r : melody) {
    if ((r.status & 0xF0) == 0x90) {
      EXPECT_EQ(r.status, 0x94);
      EXPECT_TRUE(r.data2 == 0 || r.data2 == 55);
    }
  }
  for (const SourceEvent& r : bass) {
    if ((r.status & 0xF0) == 0x90) {
      EXPECT_TRUE(r.data2 == 0 || r.data2 == 66);
    }
  }
  // The drums open with the open hi-hat and the bass drum at the written velocity.
  EXPECT_EQ(drums[0], (SourceEvent{0, 0x99, 46, 100}));
  EXPECT_EQ(drums[1], (SourceEvent{0, 0x99, 35, 100}));
  EXPECT_EQ(drums[2], (SourceEvent{43, 0x99, 35, 0}));
  EXPECT_EQ(drums[3], (SourceEvent{0, 0x99, 46, 0}));

  // Auditioning the open hi-hat itself: its own velocity, drums only.
  rig.mpu.ClearLog();
  // The same drum stream now has to carry 11 in place of 100, so the velocity of a drum note
  // depends on the audition and not only on the build.
  PlayAudition(16);
  drums = Rows(auditionTrackStart[2]);
  EXPECT_EQ(drums[0], (SourceEvent{0, 0x99, 46, 11}));
  const Bytes data2 = rig.mpu.DataBytes();
  EXPECT_EQ(data2[data2.size() - 2], 0x04);
  EXPECT_EQ(rig.mpu.Commands()[0], 0x05);  // the previous audition was stopped first
}

}  // namespace
}  // namespace hv
