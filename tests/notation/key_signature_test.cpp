// Key signatures written as ScoreBuffer entries.
#include <gtest/gtest.h>

#include <vector>

#include "notation/glyphs.h"
#include "notation/ordering.h"
#include "notation/staff.h"
#include "notation_screen.h"

namespace hv {
namespace {

using test::NotationScreen;

// The x expected for each accidental, in drawing order, on both staves of one adapter; neighbours
// stand 8 apart.
struct PlaceCase {
  pc::Adapter adapter;
  int upperX[7];
  int lowerX[7];
};

TEST(DrawKeySignature, SixSharpsOfFSharpOnTheGrandStaff) {
  // x goes through ToDevX and back through PlaceIcon's rounding, as on the real screen.
  const PlaceCase cases[] = {
      {pc::Adapter::Vga, {131, 139, 147, 155, 163, 171, 179}, {136, 144, 152, 160, 168, 176, 184}},
      {pc::Adapter::Herc, {132, 140, 148, 156, 164, 172, 180}, {136, 144, 152, 160, 168, 176, 184}},
  };
  // Positions grow downwards, one per staff step: G4 is 17, so 11 is F5 and 14 is C5, the first
  // two sharps.
  const int upper[] = {11, 14, 10, 13, 16, 12};
  // The same letters two octaves lower, which is 14 positions: 11 + 14 = 25.
  const int lower[] = {25, 28, 24, 27, 30, 26};
  for (const PlaceCase& c : cases) {
    NotationScreen screen(c.adapter);
    DrawEmptyStaves(1);
    DrawKeySignature(7, 1);
    ASSERT_EQ(entryCount, 12);
    // Entries start at 1 and alternate between the staves: k = 2 checks entry 5 for the upper G
    // sharp at 10 and entry 6 for the lower one at 24.
    for (int k = 0; k < 6; ++k) {
      EXPECT_EQ(ScoreBuffer[2 * k + 1], (ScoreEntry{static_cast<int16_t>(upper[k]),
                                                    static_cast<int16_t>(c.upperX[k]), SHARP}));
      EXPECT_EQ(ScoreBuffer[2 * k + 2], (ScoreEntry{static_cast<int16_t>(lower[k]),
                                                    static_cast<int16_t>(c.lowerX[k]), SHARP}));
    }
  }
}

TEST(DrawKeySignature, FlatsInTheirOrder) {
  NotationScreen screen(pc::Adapter::Ega);
  DrawEmptyStaves(1);
  DrawKeySignature(2, 1);  // D flat: five flats
  ASSERT_EQ(entryCount, 10);
  // B, E, A, D and G flat, counted from B4 at 15.
  const int upper[] = {15, 12, 16, 13, 17};
  const int lower[] = {29, 26, 30, 27, 31};
  for (int k = 0; k < 5; ++k) {
    EXPECT_EQ(ScoreBuffer[2 * k + 1].position, upper[k]);
    EXPECT_EQ(ScoreBuffer[2 * k + 2].position, lower[k]);
    EXPECT_EQ(ScoreBuffer[2 * k + 1].code, FLAT);
  }
}

TEST(DrawKeySignature, TwoTrebleStavesRepeatTheUpperAccidentalsTwelvePositionsLower) {
  for (int key = 1; key <= 12; ++key) {
    NotationScreen screen(pc::Adapter::Vga);
    DrawEmptyStaves(2);
    DrawKeySignature(key, 2);
    ASSERT_EQ(entryCount, 2 * KEY_SIGNATURE_COUNT[key]) << "key " << key;
    // Each step takes one pair, the upper staff's entry at odd k and the lower staff's right after
    // it. Both share one x here, unlike on the grand staff.
    for (int k = 1; k <= entryCount; k += 2) {
      EXPECT_EQ(ScoreBuffer[k + 1].position, ScoreBuffer[k].position + 12);
      EXPECT_EQ(ScoreBuffer[k + 1].x, ScoreBuffer[k].x);
      EXPECT_EQ(ScoreBuffer[k + 1].code, ScoreBuffer[k].code);
    }
  }
}

TEST(DrawKeySignature, CountsPerKeyAndNothingForC) {
  // Runs from C upwards by semitones: key 8, G, has counts[7] = 1 and so gives two entries, one
  // for each staff.
  const int counts[] = {0, 5, 2, 3, 4, 1, 6, 1, 4, 3, 2, 5};
  for (int key = 1; key <= 12; ++key) {
    NotationScreen screen(pc::Adapter::Cga);
    DrawEmptyStaves(1);
    // Taken with the staves already drawn, so that a difference can come only from the signature.
    const auto empty = NotationScreen::Frame();
    DrawKeySignature(key, 1);
    EXPECT_EQ(entryCount, 2 * counts[key - 1]) << "key " << key;
    if (key == 1)
      EXPECT_EQ(NotationScreen::Frame(), empty);
    else
      EXPECT_NE(NotationScreen::Frame(), empty);
    const int code = KEY_SPELLING[key] == 1 ? FLAT : SHARP;
    for (int k = 1; k <= entryCount; ++k) EXPECT_EQ(ScoreBuffer[k].code, code);
  }
}

TEST(DrawKeySignature, EntriesCanBeRemovedLikeAnyOther) {
  NotationScreen screen(pc::Adapter::Vga);
  DrawEmptyStaves(1);
  const auto empty = NotationScreen::Frame();
  DrawKeySignature(12, 1);  // B: five sharps
  while (entryCount > 0) RemoveLastIcon();
  // Equality pixel by pixel means that removal must also bring back the staff lines under the
  // sharps.
  EXPECT_EQ(NotationScreen::Frame(), empty);
}

}  // namespace
}  // namespace hv
