// The rules of the staff-entry activities that need no screen: what counts as right in Hi-Lo,
// the interval table and its name texts, the answer column of Harmonic Intervals, and the
// chord spelling and answer columns of Missing Notes.
#include <gtest/gtest.h>

#include <cmath>

#include "activities/staff_entry/harmonic_intervals.h"
#include "activities/staff_entry/hi_lo_game.h"
#include "activities/staff_entry/melodic_intervals.h"
#include "activities/staff_entry/missing_notes.h"
#include "notation/score.h"
#include "notation/staff.h"
#include "screen/graphics_setup.h"
#include "shell/startup.h"
#include "state/state.h"

namespace hv {
namespace {

TEST(HiLoAnswerRight, TheSideOfTheFirstNoteDecides) {
  struct Case {
    int first, second, answer;
    bool right;
  };
  const Case cases[] = {
      {60, 67, 61, true},  {60, 67, 81, true},  {60, 67, 67, true},  {60, 67, 60, false},
      {60, 67, 59, false}, {60, 67, 39, false}, {67, 60, 66, true},  {67, 60, 39, true},
      {67, 60, 67, false}, {67, 60, 68, false}, {60, 60, 61, false}, {60, 60, 59, false},
      {60, 60, 60, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HiLoAnswerRight(c.first, c.second, c.answer), c.right)
        << c.first << " then " << c.second << ", answer " << c.answer;
  }
}

// Every interval up to a tenth from F4 stays on the staff, and every interval of the table (up
// to the twelfth) from F3.
TEST(IntervalTable, NamesFitAndEveryIntervalFromF4StaysOnTheStaff) {
  constexpr int kMajorTenth = 16;
  constexpr int kF3 = MELODIC_FIRST_NOTE - 12;
  for (int index = 1; index <= INTERVAL_COUNT; ++index) {
    const IntervalEntry& interval = Interval(index);
    EXPECT_LE(interval.name.size(), 16u) << index;
    EXPECT_GE(interval.semitones, 1) << index;
    int16_t position = -1;
    int16_t accidental = 0;
    if (interval.semitones <= kMajorTenth) {
      MidiNoteToStaff(MELODIC_FIRST_NOTE + interval.semitones, MELODIC_KEY, position, accidental);
      EXPECT_NE(position, -1) << interval.name;
    }
    MidiNoteToStaff(kF3 + interval.semitones, MELODIC_KEY, position, accidental);
    EXPECT_NE(position, -1) << interval.name << " from F3";
  }
}

TEST(IntervalTable, TheFixedProblemsAndTheirNames) {
  EXPECT_EQ(MELODIC_FIRST_NOTE + Interval(MELODIC_INTERVAL_INDEX).semitones, 75);
  EXPECT_EQ(IntervalNameText(MELODIC_INTERVAL_INDEX), "Interval: Minor Seventh");
  EXPECT_EQ(HARMONIC_FIRST_NOTE + Interval(HARMONIC_INTERVAL_INDEX).semitones, 74);
  EXPECT_EQ(IntervalNameText(HARMONIC_INTERVAL_INDEX), "Interval: Perfect Fourth");
  // The tritone has two names of the same size.
  EXPECT_EQ(Interval(16).semitones, Interval(17).semitones);
  EXPECT_EQ(IntervalNameText(17), "Interval: Diminished Fifth");
}

TEST(HarmonicAnswerNoteX, WithinTwoSemitonesTheAnswerStandsBeside) {
  const struct {
    int answer;
    int x;
  } cases[] = {{69, 329}, {70, 329}, {71, 329}, {67, 329}, {72, 320},
               {66, 320}, {74, 320}, {81, 320}, {39, 320}};
  for (const auto& c : cases) {
    EXPECT_EQ(HarmonicAnswerNoteX(HARMONIC_FIRST_NOTE, c.answer), c.x) << c.answer;
  }
}

void ExpectMember(const ChordMember& m, int position, int accidental, int noteX, int accidentalX,
                  const char* what) {
  EXPECT_EQ(m.position, position) << what;
  EXPECT_EQ(m.accidental, accidental) << what;
  EXPECT_EQ(m.noteX, noteX) << what;
  if (accidental != 0) {
    EXPECT_EQ(m.accidentalX, accidentalX) << what;
  }
}

TEST(BuildChordMembers, TheFixedProblem) {
  const auto m = BuildChordMembers(FourNoteChordOf(MISSING_NOTES_CHORD_TYPE), MISSING_NOTES_ROOT,
                                   MISSING_NOTES_KEY, MISSING_MEMBER);
  ExpectMember(m[0], 18, +1, 325, 310, "F sharp 4");
  ExpectMember(m[1], 16, 0, 325, 298, "A4 (missing)");
  ExpectMember(m[2], 15, 0, 325, 310, "B4");
  ExpectMember(m[3], 14, +1, 337, 310, "C sharp 5");
  EXPECT_EQ(FourNoteChordOf(MISSING_NOTES_CHORD_TYPE).name, "Min sus4");
}

TEST(BuildChordMembers, AMissingNoteLetsTheNextSecondBackIntoTheStack) {
  // With nothing left out, B4 a second above A4 moves right and C sharp 5 comes back.
  const auto m = BuildChordMembers(FourNoteChordOf(MISSING_NOTES_CHORD_TYPE), 66, 7, 0);
  EXPECT_EQ(m[1].noteX, 325);
  EXPECT_EQ(m[2].noteX, 337);
  EXPECT_EQ(m[3].noteX, 325);
}

TEST(BuildChordMembers, SecondsAndAccidentalColumnsOfOtherChords) {
  // "Maj sus2" on E flat 4: E flat (flat 310), F beside at 337, G back at 325, B flat (flat 310).
  auto m = BuildChordMembers(FourNoteChordOf(5), 63, 4, 0);
  ExpectMember(m[0], 19, -1, 325, 310, "E flat 4");
  ExpectMember(m[1], 18, 0, 337, 0, "F4");
  ExpectMember(m[2], 17, 0, 325, 0, "G4");
  ExpectMember(m[3], 15, -1, 325, 310, "B flat 4");
  // "Dim. d7" on C4: the accidentals of E flat, G flat and B double flat alternate columns.
  m = BuildChordMembers(FourNoteChordOf(3), 60, 1, 0);
  ExpectMember(m[0], 21, 0, 325, 310, "C4");
  ExpectMember(m[1], 19, -1, 325, 310, "E flat 4");
  ExpectMember(m[2], 17, -1, 325, 298, "G flat 4");
  ExpectMember(m[3], 15, -2, 325, 310, "B double flat 4");
}

// The question of the fixed problem as PlaceIcon stores it (x taken back to virtual units).
void StoreQuestion() {
  struct Item {
    int position, x, code;
  };
  const Item items[] = {{18, 310, SHARP},
                        {18, 325, WHOLE_NOTE},
                        {15, 325, WHOLE_NOTE},
                        {14, 310, SHARP},
                        {14, 337, WHOLE_NOTE}};
  ClearScoreBuffer();
  for (const Item& item : items) {
    entryCount = static_cast<int16_t>(entryCount + 1);
    ScoreBuffer[entryCount] = {static_cast<int16_t>(item.position),
                               static_cast<int16_t>(Nearest(item.x / ScaleX)),
                               static_cast<int16_t>(item.code)};
  }
}

TEST(AnswerNoteColumns, NeighboursWithinOneStepDecideAndLaterOnesWin) {
  const struct {
    const char* what;
    int position;
    int noteX, accidentalX;
  } cases[] = {
      {"A4 beside B4", 16, 337, 310},
      {"B4 on B4, then C sharp 5 and its sharp", 15, 325, 298},
      {"C5 beside B4, C sharp 5 and its sharp", 14, 325, 298},
      {"E4 under F sharp 4", 19, 337, 298},
      {"D4 with no neighbour", 20, 325, 310},
      {"E5 above C sharp 5", 12, 325, 310},
  };
  for (const double scale : {639.0 / 640.0, 719.0 / 640.0}) {  // VGA and Hercules
    ScaleX = scale;
    StoreQuestion();
    for (const auto& c : cases) {
      int noteX = 0;
      int accidentalX = 0;
      AnswerNoteColumns(c.position, noteX, accidentalX);
      EXPECT_EQ(noteX, c.noteX) << c.what << " at scale " << scale;
      EXPECT_EQ(accidentalX, c.accidentalX) << c.what << " at scale " << scale;
    }
  }
  ResetProgramState();  // the scale and the score back for the next test
}

}  // namespace
}  // namespace hv
