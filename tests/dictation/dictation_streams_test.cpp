// The two streams of Melodic Dictation: melody on track 1 and click on track 2, with their
// records, delays by the articulation, end records, blocks and start pointers, and the tempo.
#include <gtest/gtest.h>

#include <vector>

#include "activities/dictation/dictation_melody.h"
#include "headless_machine.h"
#include "midi/mpu_driver.h"
#include "midi/performance.h"
#include "midi/playback.h"
#include "shell/startup.h"
#include "state/setup_record.h"
#include "state/state.h"

namespace hv {
namespace {

struct Rec {
  int block;  // link block (0 for the last record)
  int timing;
  int status;
  int data1;
  int data2;
  bool operator==(const Rec&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Rec& r) {
  return out << "{" << r.block << ", " << r.timing << ", " << std::hex << r.status << std::dec
             << ", " << r.data1 << ", " << r.data2 << "}";
}

std::vector<Rec> Track(int track) {
  std::vector<Rec> records;
  for (const EventRecord& r : ReadStream(trackTable.Track(track).start, 200)) {
    records.push_back({r.linkBlock, r.timing, r.status, r.data1, r.data2});
  }
  // The end record links to nothing; the block it would name is the track's.
  if (!records.empty() && records.back().block == 0) records.back().block = track;
  return records;
}

void ExpectPointer(RecordPointer actual, RecordPointer expected) {
  EXPECT_EQ(actual.block, expected.block);
  EXPECT_EQ(actual.offset, expected.offset);
}

// Records of notes (pitch, division) with sounding lengths len[1..4] on `status`, each note-on
// after the rest the previous note left, and the end record.
std::vector<Rec> Expected(int block, int status, int velocity,
                          const std::vector<std::pair<int, int>>& notes,
                          const std::array<int, 5>& len) {
  std::vector<Rec> records;
  int rest = 0;
  for (const auto& [pitch, division] : notes) {
    records.push_back({block, rest, status, pitch, velocity});
    records.push_back({block, len[static_cast<size_t>(division)], status, pitch, 0});
    rest = 120 / division - len[static_cast<size_t>(division)];
  }
  records.push_back({block, 60, 0xFC, 0, 0});
  return records;
}

class DictationStreams : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    SetDefaults();
    setup.articulation = static_cast<uint8_t>(GetParam());
    setup.Instrument(4).channel = 3;
    setup.Instrument(4).velocity = 90;
    setup.Instrument(CLICK_INSTRUMENT).channel = 9;
    setup.Instrument(CLICK_INSTRUMENT).note = 36;
    setup.Instrument(CLICK_INSTRUMENT).velocity = 70;
    currentInstrument = 4;
    eventArea = {};
    trackTable = TrackTable{};
    GenerateDictationMelody();
    BuildDictationStreams();
  }
  test::HeadlessMachine machine_;
};

// Trunc(articulation x (59, 29, 19, 14) / 2).
std::array<int, 5> Lengths(int articulation) {
  return {0, articulation * 59 / 2, articulation * 29 / 2, articulation * 19 / 2,
          articulation * 14 / 2};
}

TEST_P(DictationStreams, TheMelodyPlaysOnTrackOneInTheCurrentInstrumentsChannel) {
  const std::array<int, 5> len = Lengths(GetParam());
  std::vector<Rec> expected = Expected(MELODY_TRACK_BLOCK, 0x93, 90,
                                       {{60, 1}, {62, 2}, {60, 2}, {64, 1}, {67, 1}, {65, 1}}, len);
  EXPECT_EQ(Track(1), expected);
  ExpectPointer(trackTable.Track(1).start, ActivityRecordPointer(MELODY_TRACK_BLOCK, 1));
}

TEST_P(DictationStreams, TheClickStrikesTheBassDrumOnEveryBeatOnTrackTwo) {
  const std::array<int, 5> len = Lengths(GetParam());
  EXPECT_EQ(Track(2), Expected(CLICK_TRACK_BLOCK, 0x99, 70,
                               {{36, 1}, {36, 1}, {36, 1}, {36, 1}, {36, 1}}, len));
  ExpectPointer(trackTable.Track(2).start, ActivityRecordPointer(CLICK_TRACK_BLOCK, 100));
  EXPECT_EQ(eventBlocks[MELODY_TRACK_BLOCK], eventArea.data());
  EXPECT_EQ(eventBlocks[CLICK_TRACK_BLOCK], eventArea.data());
}

// Staccato, Legato (the default), Slurred, Tied.
INSTANTIATE_TEST_SUITE_P(Articulations, DictationStreams, ::testing::Values(1, 2, 3, 4));

TEST(DictationStreamsLengths, LegatoGivesTheBaseLengths) {
  EXPECT_EQ(DictationSoundingLength(2, 1), 59);
  EXPECT_EQ(DictationSoundingLength(2, 2), 29);
  EXPECT_EQ(DictationSoundingLength(2, 3), 19);
  EXPECT_EQ(DictationSoundingLength(2, 4), 14);
  EXPECT_EQ(DictationSoundingLength(3, 2), 43);  // Trunc(3 x 29 / 2)
}

TEST(DictationStreamsTempo, IsTwiceTheDistanceOfTheSpeedFrom125) {
  EXPECT_EQ(DictationTempo(55), 140);
  EXPECT_EQ(DictationTempo(10), 230);
  EXPECT_EQ(DictationTempo(100), 50);
}

}  // namespace
}  // namespace hv
