// The chords of Chord Progressions: the progression table, the chords of the step codes, the
// voicing that leads each chord's top to the one before, and the box labels.
#include "activities/answer_boxes/chord_progressions.h"

#include <gtest/gtest.h>

#include "headless_machine.h"
#include "platform/pc.h"

namespace hv {
namespace {

using Chord = VoicedChord;

TEST(ChordProgressionTable, HoldsOnlyTriadCodes) {
  for (int row = 1; row <= PROGRESSION_ROWS; ++row) {
    for (int16_t code : ProgressionRow(row)) {
      EXPECT_GE(code, 1) << row;
      EXPECT_LE(code, 6) << row;
    }
  }
  EXPECT_EQ(ProgressionRow(1), (Progression{1, 5, 4, 1}));
  EXPECT_EQ(ProgressionRow(8), (Progression{1, 4, 1, 5}));
  EXPECT_EQ(ProgressionRow(18), (Progression{2, 6, 2, 5}));
  EXPECT_EQ(ProgressionRow(25), (Progression{6, 2, 5, 1}));
}

TEST(ChordProgressionLabels, TheBoxesOfThisEditionAndTheFourNoteCodes) {
  EXPECT_EQ(ProgressionLabel(ProgressionRow(4)), "1 2 5 6 ");
  EXPECT_EQ(ProgressionLabel(ProgressionRow(8)), "1 4 1 5 ");
  EXPECT_EQ(ProgressionLabel(ProgressionRow(12)), "4 5 2 1 ");
  EXPECT_EQ(ProgressionLabel(ProgressionRow(16)), "5 2 5 1 ");
  EXPECT_EQ(ProgressionLabel({7, 8, 9, 10}), "2> 2! 4> 5> ");
  // A code outside 1..10 has no label.
  EXPECT_EQ(ProgressionLabel({0, 11, 1, 2}), "1 2 ");
}

TEST(BuildStepChord, ChordsOnTheStepsOfCMajor) {
  struct Case {
    int code;
    Chord notes;
  };
  const Case cases[] = {
      {1, {60, 64, 67, 0}},  {2, {62, 65, 69, 0}},   {3, {64, 67, 71, 0}},  {4, {65, 69, 72, 0}},
      {5, {67, 71, 74, 0}},  {6, {69, 72, 76, 0}},   {7, {62, 65, 69, 72}}, {8, {62, 66, 69, 72}},
      {9, {65, 69, 72, 76}}, {10, {67, 71, 74, 77}}, {0, {0, 0, 0, 0}},     {11, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(BuildStepChord(c.code, 60), c.notes) << c.code;
}

struct VoicingCase {
  const char* what;
  Progression codes;
  int tonic;
  VoicedProgression chords;  // each sorted, empty slots first
};

TEST(VoiceChords, LeadsEachTopToTheTopBefore) {
  const VoicingCase cases[] = {
      // The problem of this edition: 1 4 1 5 in F. The third chord's nearest note lies 5 below
      // the top before, so its root goes up an octave.
      {"row 8 in F",
       ProgressionRow(8),
       65,
       {{{0, 69, 72, 77}, {0, 70, 74, 77}, {0, 69, 72, 77}, {0, 67, 72, 76}}}},
      // Two notes equally near the top before: the earlier (the root) wins.
      {"row 16 in F",
       ProgressionRow(16),
       65,
       {{{0, 67, 72, 76}, {0, 67, 70, 74}, {0, 64, 67, 72}, {0, 65, 69, 72}}}},
      // A top above 80 takes the whole progression an octave down; empty slots stay empty.
      {"row 1 in F5",
       ProgressionRow(1),
       77,
       {{{0, 57, 60, 65}, {0, 64, 67, 72}, {0, 62, 65, 70}, {0, 60, 65, 69}}}},
      {"four-note codes in C",
       {7, 8, 9, 10},
       60,
       {{{65, 69, 72, 74}, {62, 66, 69, 72}, {64, 65, 69, 72}, {62, 65, 67, 71}}}},
  };
  test::HeadlessMachine machine;
  for (const VoicingCase& c : cases) EXPECT_EQ(VoiceChords(c.codes, c.tonic), c.chords) << c.what;
}

TEST(VoiceChords, DrawsOneRandomRealForTheFirstChord) {
  double expected = 0;
  {
    test::HeadlessMachine machine;
    pc::RandomReal();
    expected = pc::RandomReal();
  }
  test::HeadlessMachine machine;
  VoiceChords(ProgressionRow(8), 65);
  EXPECT_EQ(pc::RandomReal(), expected);
}

}  // namespace
}  // namespace hv
