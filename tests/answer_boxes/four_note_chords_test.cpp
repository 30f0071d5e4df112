// The chord types of Four Note Chords, the random names of the other boxes, and the writing of a
// chord as a stack of whole notes.
#include "activities/answer_boxes/four_note_chords.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "activities/answer_boxes/chord_progressions.h"
#include "activities/frame/frame.h"
#include "answer_box_rig.h"
#include "headless_machine.h"
#include "notation/score.h"
#include "platform/pc.h"
#include "screen/graphics_setup.h"
#include "state/setup_record.h"
#include "state/state.h"

namespace hv {
namespace {

TEST(FourNoteChordTable, NamesInOrder) {
  const std::vector<std::string> names = {"Major m7", "Minor m7", "Dim. d7",  "Aug. m7",
                                          "Maj sus2", "Maj sus6", "Major M7", "Min sus2",
                                          "Min sus4", "Dim. m7"};
  for (int type = 1; type <= FOUR_NOTE_CHORD_TYPES; ++type) {
    EXPECT_EQ(FourNoteChordOf(type).name, names[static_cast<size_t>(type - 1)]);
    EXPECT_LE(FourNoteChordOf(type).name.size(), 8u);
  }
}

// A note `steps` staff steps above the root is the major scale's step steps + 1, moved by its
// adjustment: the semitones must agree with the steps and the adjustment.
TEST(FourNoteChordTable, SemitonesAgreeWithStepsAndAdjustments) {
  for (int type = 1; type <= FOUR_NOTE_CHORD_TYPES; ++type) {
    int previousSteps = 0;
    for (const ChordMemberRecord& m : FourNoteChordOf(type).members) {
      EXPECT_EQ(MAJOR_STEP_SEMITONES[static_cast<size_t>(m.steps)] + m.adjustment, m.semitones)
          << FourNoteChordOf(type).name;
      EXPECT_GT(m.steps, previousSteps) << FourNoteChordOf(type).name;
      previousSteps = m.steps;
    }
  }
}

TEST(BuildFourNoteChord, TheRootAndTheSemitonesAboveIt) {
  int16_t notes[4] = {};
  BuildFourNoteChord(5, 63, notes);
  EXPECT_EQ(std::vector<int16_t>(notes, notes + 4), (std::vector<int16_t>{63, 65, 67, 70}));
  BuildFourNoteChord(3, 60, notes);
  EXPECT_EQ(std::vector<int16_t>(notes, notes + 4), (std::vector<int16_t>{60, 63, 66, 69}));
}

TEST(ChooseChordBoxes, ThreeOtherDifferentTypesAroundTheRightOne) {
  test::HeadlessMachine machine;
  for (int correctBox = 1; correctBox <= 4; ++correctBox) {
    for (int draw = 0; draw < 200; ++draw) {
      const std::array<int, 4> boxes = ChooseChordBoxes(5, correctBox);
      EXPECT_EQ(boxes[static_cast<size_t>(correctBox - 1)], 5);
      const std::set<int> distinct(boxes.begin(), boxes.end());
      EXPECT_EQ(distinct.size(), 4u);
      for (int type : boxes) {
        EXPECT_GE(type, 1);
        EXPECT_LE(type, FOUR_NOTE_CHORD_TYPES);
      }
    }
  }
}

// Boxes 2, 3 and 4 take, in turn, the first draws of Random(10) + 1 that are neither the right
// type nor in a box before.
TEST(ChooseChordBoxes, RejectsDrawsInBoxOrderFromTheGenerator) {
  std::vector<int> draws;
  {
    test::HeadlessMachine machine;
    for (int i = 0; i < 200; ++i) draws.push_back(pc::Random(10) + 1);
  }
  test::HeadlessMachine machine;
  size_t next = 0;
  for (int problem = 0; problem < 20; ++problem) {
    std::array<int, 4> expected = {5, 0, 0, 0};
    for (size_t box = 1; box < 4; ++box) {
      for (;;) {
        const int type = draws[next++];
        bool taken = type == 5;
        for (size_t before = 0; before < box; ++before) taken = taken || expected[before] == type;
        if (!taken) {
          expected[box] = type;
          break;
        }
      }
    }
    ASSERT_LT(next, draws.size());
    EXPECT_EQ(ChooseChordBoxes(5, 1), expected) << problem;
  }
}

using test::Entry;
using test::ScoreEntries;

struct WritingCase {
  const char* what;
  int type;
  int root;
  int key;
  std::vector<Entry> entries;  // x in virtual columns as given to PlaceIcon
};

// The columns go to PlaceIcon as they stand, and the score keeps them taken back from device
// units: Nearest(x / ScaleX).
TEST(WriteFourNoteChord, StacksTheNotesWithSecondsSteppingOut) {
  const WritingCase cases[] = {
      // E flat "Maj sus2": F a second above steps out to 337, G returns to 325.
      {"E flat Maj sus2",
       5,
       63,
       4,
       {{19, 310, 49}, {19, 325, 35}, {18, 337, 35}, {17, 325, 35}, {15, 310, 49}, {15, 325, 35}}},
      // Accidentals one above the other alternate between the two columns.
      {"C Dim. d7",
       3,
       60,
       1,
       {{21, 325, 35},
        {19, 310, 49},
        {19, 325, 35},
        {17, 298, 49},
        {17, 325, 35},
        {15, 310, 50},
        {15, 325, 35}}},
      // D "Min sus2": the minor third's flat cancels the key's sharp on F.
      {"D Min sus2", 8, 62, 3, {{20, 325, 35}, {19, 337, 35}, {18, 325, 35}, {16, 325, 35}}},
  };
  for (const pc::Adapter adapter : {pc::Adapter::Vga, pc::Adapter::Herc}) {
    test::HeadlessOptions options;
    options.display = adapter;
    options.mpu = false;
    test::HeadlessMachine machine(options);
    setup.colorScheme = DEFAULT_COLOR_SCHEME;
    OpenGraphics();
    for (const WritingCase& c : cases) {
      ClearScoreBuffer();
      WriteFourNoteChord(c.type, c.root, c.key);
      std::vector<Entry> expected = c.entries;
      for (Entry& e : expected) e.x = Nearest(e.x / ScaleX);
      EXPECT_EQ(ScoreEntries(), expected) << c.what << " on driver " << graphDriver;
    }
    ClearScoreBuffer();
  }
}

TEST(ScaleDegreeAccidentals, TheRowsTheseActivitiesWriteWith) {
  struct Row {
    int key;
    int mode;
    std::array<int, 7> accidentals;
  };
  const Row rows[] = {
      {2, NATURAL_MINOR_MODE, {-1, -1, -1, -1, -1, -2, -1}},  // D flat minor (Arpeggio)
      {2, MAJOR_MODE, {-1, -1, 0, -1, -1, -1, 0}},
      {4, MAJOR_MODE, {-1, 0, 0, -1, -1, 0, 0}},   // E flat (Four Note Chords)
      {9, MAJOR_MODE, {-1, -1, 0, -1, -1, 0, 0}},  // A flat (Melodic Modes)
      {1, MAJOR_MODE, {0, 0, 0, 0, 0, 0, 0}},
      {3, MAJOR_MODE, {0, 0, 1, 0, 0, 0, 1}},
      {8, NATURAL_MINOR_MODE, {0, 0, -1, 0, 0, -1, 0}},
  };
  for (const Row& r : rows) {
    for (int d = 1; d <= 7; ++d) {
      EXPECT_EQ(ScaleDegreeAccidentals(r.key, r.mode, d), r.accidentals[static_cast<size_t>(d - 1)])
          << "key " << r.key << " mode " << r.mode << " degree " << d;
    }
  }
}

}  // namespace
}  // namespace hv
