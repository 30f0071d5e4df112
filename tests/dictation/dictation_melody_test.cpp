// The melody of Melodic Dictation: the fixed problem whatever the generator draws, and the range
// normalisation that moves a melody into MIDI 60..79 in both directions.
#include "activities/dictation/dictation_melody.h"

#include <gtest/gtest.h>

#include <vector>

#include "activities/frame/frame.h"
#include "headless_machine.h"
#include "platform/pc.h"

namespace hv {
namespace {

std::vector<int> Positions(const DictationMelody& m) {
  return {m.notePosition.begin() + 1, m.notePosition.begin() + 1 + m.melodyLength};
}
std::vector<int> Pitches(const DictationMelody& m) {
  return {m.notePitch.begin() + 1, m.notePitch.begin() + 1 + m.melodyLength};
}
std::vector<int> BeatCodes(const DictationMelody& m) {
  std::vector<int> codes;
  for (int beat = 1; beat <= DICTATION_BEATS; ++beat) codes.push_back(m.BeatCode(beat));
  return codes;
}

TEST(DictationMelody, TheFixedProblemIsFMajorWhateverTheGeneratorDraws) {
  test::HeadlessMachine machine;
  pc::Randomize();
  // Draws in between move the generator on, so each pass meets other random numbers.
  for (int draws : {0, 1, 5, 17}) {
    for (int k = 0; k < draws; ++k) pc::Random(100);
    currentKey = 1;
    dictationMelody = DictationMelody{};
    GenerateDictationMelody();
    EXPECT_EQ(currentKey, 6) << "after " << draws << " draws";
    EXPECT_EQ(dictationMelody.tonicPosition, 18);
    EXPECT_EQ(Positions(dictationMelody), (std::vector<int>{21, 20, 21, 19, 17, 18}));
    // C4 D4 C4 E4 G4 F4.
    EXPECT_EQ(Pitches(dictationMelody), (std::vector<int>{60, 62, 60, 64, 67, 65}));
    EXPECT_EQ(BeatCodes(dictationMelody), (std::vector<int>{1, 2, 1, 1, 1}));
  }
}

TEST(DictationMelody, TheSkeletonAndAddedNoteBeforeNormalisingLieInDMajor) {
  test::HeadlessMachine machine;
  // The same problem with the range left alone: row 12 in D major from A3, with A3 added in the
  // beat of two eighths (one step below B3, the target one step above it).
  DictationMelody m;
  ComposeDictationMelody(m, DICTATION_KEY, DICTATION_SKELETON_ROW, DICTATION_RHYTHM);
  EXPECT_EQ(
      (std::vector<int>{m.skeleton[1], m.skeleton[2], m.skeleton[3], m.skeleton[4], m.skeleton[5]}),
      (std::vector<int>{23, 22, 21, 19, 20}));
  // Normalised: a minor third up, positions two steps higher.
  EXPECT_EQ(Positions(m), (std::vector<int>{21, 20, 21, 19, 17, 18}));
}

struct RangeCase {
  const char* name;
  int key;
  int row;
  int expectedKey;
  int expectedTonic;
  std::vector<int> positions;
  std::vector<int> pitches;
};

class DictationRange : public ::testing::TestWithParam<RangeCase> {};

TEST_P(DictationRange, MovesTheMelodyIntoTheSpanAndRespellsIt) {
  test::HeadlessMachine machine;
  const RangeCase& c = GetParam();
  DictationMelody m;
  ComposeDictationMelody(m, c.key, c.row, {1, 1, 1, 1});
  EXPECT_EQ(currentKey, c.expectedKey);
  EXPECT_EQ(m.tonicPosition, c.expectedTonic);
  EXPECT_EQ(Positions(m), c.positions);
  EXPECT_EQ(Pitches(m), c.pitches);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DictationRange,
    ::testing::Values(
        // B major, row 5 reaches B5 (83): four semitones down into G major, two steps lower.
        RangeCase{"DownIntoASharpKey", 12, 5, 8, 17, {17, 15, 13, 11, 10}, {67, 71, 74, 78, 79}},
        // B major, row 14 reaches A sharp 5 (82): three semitones down into A flat major; the
        // flat key writes its notes on the letter above, one step less: Eb5 Bb4 G5 F5 Eb5.
        RangeCase{"DownIntoAFlatKey", 12, 14, 9, 16, {12, 15, 10, 11, 12}, {75, 70, 79, 77, 75}},
        // C major, row 4 goes down to G3 (55): five semitones up into F major, three steps
        // higher: F4 C4 D4 E4 F4.
        RangeCase{"UpFromBelowMiddleC", 1, 4, 6, 18, {18, 21, 20, 19, 18}, {65, 60, 62, 64, 65}},
        // C major, row 7 goes down to A3 (57): three semitones up into E flat major, two steps
        // higher (no flat-key correction upwards): Eb4 C4 D4 F4 Eb4.
        RangeCase{"UpIntoAFlatKey", 1, 7, 4, 19, {19, 21, 20, 18, 19}, {63, 60, 62, 65, 63}},
        // Inside the span nothing moves: C major, row 1, C4 to G4.
        RangeCase{"InsideTheSpan", 1, 1, 1, 21, {21, 20, 19, 18, 17}, {60, 62, 64, 65, 67}}),
    [](const ::testing::TestParamInfo<RangeCase>& testInfo) {
      return std::string(testInfo.param.name);
    });

TEST(DictationMelody, RhythmicDictationSetsItsRhythmInTheSameTable) {
  dictationMelody = DictationMelody{};
  SetRhythmicDictationRhythm();
  EXPECT_EQ(BeatCodes(dictationMelody), (std::vector<int>{2, 5, 4, 2, 1}));
}

}  // namespace
}  // namespace hv
