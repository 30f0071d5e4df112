// The written scales: the staff positions, accidentals and columns of C melodic minor on the
// screens of different widths, the writing keys and modes of the four types.
#include "activities/presented_examples/scales.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "notation/notation_screen.h"
#include "notation/score.h"
#include "notation/staff.h"

namespace hv {
namespace {

std::vector<ScoreEntry> Entries() {
  std::vector<ScoreEntry> out;
  for (int k = 1; k <= entryCount; ++k) out.push_back(ScoreBuffer[k]);
  return out;
}

// The rows the scales are written with: C in its four modes (the fixed problem goes up in the
// melodic and comes down in the natural minor) and A harmonic minor.
TEST(ScaleDegreeAccidentals, TheRowsTheScalesAreWrittenWith) {
  struct Row {
    int key, mode;
    std::array<int, 7> accidentals;
  };
  const Row rows[] = {{1, MAJOR_MODE, {0, 0, 0, 0, 0, 0, 0}},
                      {1, NATURAL_MINOR_MODE, {0, 0, -1, 0, 0, -1, -1}},
                      {1, HARMONIC_MINOR_MODE, {0, 0, -1, 0, 0, -1, 0}},
                      {1, MELODIC_MINOR_MODE, {0, 0, -1, 0, 0, 0, 0}},
                      {10, HARMONIC_MINOR_MODE, {0, 0, 0, 0, 0, 0, 1}}};
  for (const Row& r : rows) {
    for (int d = 1; d <= 7; ++d) {
      EXPECT_EQ(ScaleDegreeAccidentals(r.key, r.mode, d), r.accidentals[static_cast<size_t>(d - 1)])
          << "key " << r.key << " mode " << r.mode << " degree " << d;
    }
  }
}

TEST(ScaleWritingKey, MinorFormsOfDAndGAreWrittenFromC) {
  EXPECT_EQ(ScaleWritingKey(MAJOR_SCALE, 3), 3);
  EXPECT_EQ(ScaleWritingKey(MAJOR_SCALE, 8), 8);
  for (int type = NATURAL_MINOR_SCALE; type <= MELODIC_MINOR_SCALE; ++type) {
    EXPECT_EQ(ScaleWritingKey(type, 3), 1) << type;
    EXPECT_EQ(ScaleWritingKey(type, 8), 1) << type;
    EXPECT_EQ(ScaleWritingKey(type, 5), 5) << type;
  }
}

TEST(ScaleWritingMode, TheMelodicMinorComesDownNatural) {
  EXPECT_EQ(ScaleWritingMode(MELODIC_MINOR_SCALE, false), MELODIC_MINOR_MODE);
  EXPECT_EQ(ScaleWritingMode(MELODIC_MINOR_SCALE, true), NATURAL_MINOR_MODE);
  EXPECT_EQ(ScaleWritingMode(HARMONIC_MINOR_SCALE, true), HARMONIC_MINOR_MODE);
  EXPECT_EQ(ScaleWritingMode(MAJOR_SCALE, true), MAJOR_MODE);
}

TEST(SetScaleProblem, IsCMelodicMinor) {
  currentKey = 7;
  SetScaleProblem();
  EXPECT_EQ(scaleProblem.scaleType, MELODIC_MINOR_SCALE);
  EXPECT_EQ(scaleProblem.rootNote, 60);
  EXPECT_EQ(currentKey, 1);
  EXPECT_EQ(scaleProblem.writingKey, 1);
  EXPECT_EQ(scaleProblem.scaleDirection, 0);
}

TEST(DrawScale, CMelodicMinorRaisesGoingUpAndFlatsComingDown) {
  test::NotationScreen screen(pc::Adapter::Vga);
  SetScaleProblem();
  DrawScale();
  // The virtual columns go to the device (truncated) and back (rounded): left of the middle the
  // notes land one unit left of their column.
  const std::vector<ScoreEntry> expected = {
      {21, 151, HALF_NOTE}, {20, 179, HALF_NOTE}, {19, 195, FLAT},      {19, 207, HALF_NOTE},
      {18, 235, HALF_NOTE}, {17, 263, HALF_NOTE}, {16, 291, HALF_NOTE}, {15, 319, HALF_NOTE},
      {14, 348, HALF_NOTE}, {15, 364, FLAT},      {15, 376, HALF_NOTE}, {16, 392, FLAT},
      {16, 404, HALF_NOTE}, {17, 432, HALF_NOTE}, {18, 460, HALF_NOTE}, {19, 476, FLAT},
      {19, 488, HALF_NOTE}, {20, 516, HALF_NOTE}, {21, 544, HALF_NOTE}};
  EXPECT_EQ(Entries(), expected);
}

TEST(DrawScale, ColumnsFollowTheScreensWidth) {
  test::NotationScreen screen(pc::Adapter::Herc);
  SetScaleProblem();
  DrawScale();
  std::vector<int> xs;
  for (const ScoreEntry& e : Entries()) xs.push_back(e.x);
  EXPECT_EQ(xs, (std::vector<int>{151, 180, 196, 207, 236, 263, 292, 320, 347, 363, 376, 392, 403,
                                  432, 459, 475, 488, 515, 544}));
}

TEST(DrawScale, TheHarmonicMinorRaisesItsSeventhBothWays) {
  test::NotationScreen screen(pc::Adapter::Ega);
  scaleProblem = {HARMONIC_MINOR_SCALE, 57, 0, 0};  // A below middle C
  currentKey = KeyOfNote(57);
  scaleProblem.writingKey = ScaleWritingKey(HARMONIC_MINOR_SCALE, currentKey);
  DrawScale();
  std::vector<ScoreEntry> accidentals;
  int notes = 0;
  for (const ScoreEntry& e : Entries()) {
    if (e.code == HALF_NOTE) ++notes;
    if (e.code != HALF_NOTE) accidentals.push_back(e);
  }
  EXPECT_EQ(notes, 15);
  ASSERT_EQ(accidentals.size(), 2u);
  // G sharp: degree 7, six steps above the root's position 23, before the notes at 320 and 376.
  EXPECT_EQ(accidentals[0].position, 17);
  EXPECT_EQ(accidentals[0].code, SHARP);
  EXPECT_EQ(accidentals[0].x, 307);
  EXPECT_EQ(accidentals[1].position, 17);
  EXPECT_EQ(accidentals[1].x, 364);
  EXPECT_EQ(Entries().front().position, 23);
  EXPECT_EQ(Entries().back().position, 23);
  scaleProblem = {};
}

TEST(DrawScale, DrawsInTheNotesColour) {
  test::NotationScreen screen(pc::Adapter::Vga);
  SetScaleProblem();
  screen.Clear();
  DrawScale();
  // The first half note's head at its stored column.
  const int v = Nearest((151 - 20 + 15) * ScaleX);
  const int w = Nearest((StaffPositionY(21) - 4) * ScaleY);
  EXPECT_EQ(screen.At(v - 4, w), screen.Ink(DrawColor[8]));
}

}  // namespace
}  // namespace hv
