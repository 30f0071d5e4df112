// The fixed tables of the activity frame: the accidentals of scale degrees against the scales
// they write, the keys of MIDI notes, the activity table and the Activity menu's zones.
#include <gtest/gtest.h>

#include <set>

#include "activities/activities.h"
#include "activities/activity_menu.h"
#include "activities/frame/frame.h"
#include "notation/staff.h"
#include "state/activity_table.h"

namespace hv {
namespace {

// Semitones above the tonic of degrees 1..7: major, natural, harmonic and melodic minor.
constexpr int kModeSteps[4][7] = {
    {0, 2, 4, 5, 7, 9, 11}, {0, 2, 3, 5, 7, 8, 10}, {0, 2, 3, 5, 7, 8, 11}, {0, 2, 3, 5, 7, 9, 11}};
// Pitch classes of the letters C D E F G A B.
constexpr int kLetterPitch[7] = {0, 2, 4, 5, 7, 9, 11};

// The letter (0 = C .. 6 = B) of the tonic of key 1..12, spelled as the staff writes it.
int TonicLetter(int key) {
  int16_t position = 0;
  int16_t accidental = 0;
  MidiNoteToStaff(59 + key, key, position, accidental);  // the tonic in the octave of middle C
  return (LAST_TREBLE_POSITION - position) % 7;          // middle C (21) is a C
}

// Every degree's accidental is the one that makes its letter sound the scale's pitch: the
// sixth of D flat natural and harmonic minor is B double flat.
TEST(ScaleDegreeAccidentals, EveryRowWritesItsScale) {
  for (int key = 1; key <= 12; ++key) {
    const int letter = TonicLetter(key);
    for (int mode = 1; mode <= 4; ++mode) {
      for (int degree = 1; degree <= 7; ++degree) {
        const int pitch = (key - 1 + kModeSteps[mode - 1][degree - 1]) % 12;
        const int natural = kLetterPitch[(letter + degree - 1) % 7];
        const int accidental = (pitch - natural + 18) % 12 - 6;
        EXPECT_EQ(ScaleDegreeAccidentals(key, mode, degree), accidental)
            << "key " << key << " mode " << mode << " degree " << degree;
      }
    }
  }
}

TEST(ScaleDegreeAccidentals, IndexesOutsideTheTableGiveNone) {
  EXPECT_EQ(ScaleDegreeAccidentals(0, 1, 1), 0);
  EXPECT_EQ(ScaleDegreeAccidentals(13, 1, 1), 0);
  EXPECT_EQ(ScaleDegreeAccidentals(2, 0, 1), 0);
  EXPECT_EQ(ScaleDegreeAccidentals(2, 5, 1), 0);
  EXPECT_EQ(ScaleDegreeAccidentals(2, 1, 0), 0);
  EXPECT_EQ(ScaleDegreeAccidentals(2, 1, 8), 0);
}

TEST(KeyOfNote, IsThePitchClassCountedFromC) {
  const int cases[][2] = {{0, 1}, {11, 12}, {12, 1}, {49, 2}, {60, 1}, {64, 5}, {71, 12}, {127, 8}};
  for (const auto& c : cases) EXPECT_EQ(KeyOfNote(c[0]), c[1]) << c[0];
}

TEST(ActivityTable, NamesFitAndEveryActivityHasItsRunner) {
  std::set<std::string_view> names;
  for (int a = 1; a <= ACTIVITY_COUNT; ++a) {
    EXPECT_LE(ACTIVITY_NAMES[static_cast<size_t>(a)].size(), 22u);
    names.insert(ACTIVITY_NAMES[static_cast<size_t>(a)]);
    EXPECT_NE(ActivityRunnerOf(a), nullptr) << a;
  }
  EXPECT_EQ(names.size(), 14u);
  EXPECT_EQ(ActivityRunnerOf(0), nullptr);
  EXPECT_EQ(ActivityRunnerOf(15), nullptr);
  EXPECT_EQ(ActivityRunnerOf(TRIADS), &RunTriads);
  EXPECT_EQ(ActivityRunnerOf(HI_LO_GAME), &RunHiLoGame);
  EXPECT_EQ(ActivityRunnerOf(MELODIC_DICTATION), &RunMelodicDictation);
}

TEST(ActivityMenu, ClickZones) {
  struct Case {
    int x, y;
    MenuClick click;
    int16_t item;
  };
  const Case cases[] = {
      {59, 30, MenuClick::Close, 0},     {60, 30, MenuClick::Launch, 11},
      {420, 30, MenuClick::Launch, 19},  {421, 30, MenuClick::Close, 0},
      {100, 21, MenuClick::Close, 0},    {100, 22, MenuClick::Launch, 11},
      {100, 38, MenuClick::Launch, 11},  {100, 39, MenuClick::Launch, 12},
      {100, 102, MenuClick::Launch, 15}, {100, 103, MenuClick::Launch, 16},
      {100, 117, MenuClick::Launch, 16}, {100, 118, MenuClick::Launch, 17},
      {100, 149, MenuClick::Launch, 18}, {100, 150, MenuClick::Close, 0},
      {240, 140, MenuClick::Launch, 18}, {241, 140, MenuClick::Ignore, 0},
      {300, 118, MenuClick::Ignore, 0},  {300, 117, MenuClick::Launch, 24},
      {241, 22, MenuClick::Launch, 19},  {400, 87, MenuClick::Launch, 23},
      {300, 300, MenuClick::Close, 0},   {0, 0, MenuClick::Close, 0},
  };
  for (const Case& c : cases) {
    int16_t item = 0;
    EXPECT_EQ(ActivityMenuClick(c.x, c.y, item), c.click) << c.x << "," << c.y;
    if (c.click == MenuClick::Launch) {
      EXPECT_EQ(item, c.item) << c.x << "," << c.y;
    }
  }
}

TEST(ActivityMenu, EnterClicksInsideItsOwnEntry) {
  const int expected[14][2] = {{100, 30},  {100, 47},  {100, 63},  {100, 78}, {100, 94},
                               {100, 110}, {100, 124}, {100, 140}, {300, 30}, {300, 47},
                               {300, 63},  {300, 78},  {300, 94},  {300, 110}};
  for (int16_t item = FIRST_ACTIVITY_ITEM; item <= LAST_ACTIVITY_ITEM; ++item) {
    int x = 0;
    int y = 0;
    ActivityMenuEnterPoint(item, x, y);
    EXPECT_EQ(x, expected[item - 11][0]) << item;
    EXPECT_EQ(y, expected[item - 11][1]) << item;
    int16_t chosen = 0;
    EXPECT_EQ(ActivityMenuClick(x, y, chosen), MenuClick::Launch) << item;
    EXPECT_EQ(chosen, item);
  }
}

TEST(ActivityMenu, UpAndDownWrap) {
  EXPECT_EQ(ActivityMenuStep(11, true), 24);
  EXPECT_EQ(ActivityMenuStep(24, false), 11);
  EXPECT_EQ(ActivityMenuStep(11, false), 12);
  EXPECT_EQ(ActivityMenuStep(18, false), 19);
  EXPECT_EQ(ActivityMenuStep(19, true), 18);
  int16_t item = 11;
  for (int i = 0; i < 14; ++i) item = ActivityMenuStep(item, false);
  EXPECT_EQ(item, 11);
}

TEST(ActivityMenu, ColumnsAndRows) {
  for (int a = 1; a <= ACTIVITY_COUNT; ++a) {
    EXPECT_EQ(ActivityMenuItemOf(a), a + 10);
    EXPECT_EQ(ActivityOfMenuItem(ActivityMenuItemOf(a)), a);
  }
  EXPECT_EQ(ActivityMenuColumn(8), 1);
  EXPECT_EQ(ActivityMenuRow(8), 8);
  EXPECT_EQ(ActivityMenuColumn(9), 2);
  EXPECT_EQ(ActivityMenuRow(9), 1);
  EXPECT_EQ(ActivityMenuRow(14), 6);
}

TEST(AnswerBoxes, TheBoxesAndTheirGaps) {
  const int cases[][3] = {{562, 101, 1}, {582, 116, 1}, {561, 110, 0}, {583, 110, 0}, {570, 117, 0},
                          {570, 130, 0}, {570, 131, 2}, {570, 146, 2}, {570, 161, 3}, {570, 176, 3},
                          {570, 191, 4}, {570, 206, 4}, {570, 207, 0}, {570, 100, 0}};
  for (const auto& c : cases) EXPECT_EQ(AnswerBoxAt(c[0], c[1]), c[2]) << c[0] << "," << c[1];
}

}  // namespace
}  // namespace hv
