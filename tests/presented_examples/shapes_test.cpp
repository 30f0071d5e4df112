// The melodic contours: their values for each kind, the range of notes they play, and where the
// drawn line lands on each adapter.
#include "activities/presented_examples/shapes.h"

#include <gtest/gtest.h>

#include <vector>

#include "notation/notation_screen.h"

namespace hv {
namespace {

std::vector<int> Points(int s, int from, int to) {
  std::vector<int> out;
  for (int j = from; j <= to; ++j) out.push_back(MelodicShapeTable[s][j]);
  return out;
}

void MakeAll() {
  for (int s = 1; s <= 4; ++s) MakeShape(s, ShapeSelectorOf(s));
}

TEST(ShapeKinds, SelectorsChooseTheKindsOfTheFourBoxes) {
  EXPECT_EQ(ShapeKindOf(0), ShapeKind::A);
  EXPECT_EQ(ShapeKindOf(32), ShapeKind::A);
  EXPECT_EQ(ShapeKindOf(33), ShapeKind::B);
  EXPECT_EQ(ShapeKindOf(66), ShapeKind::B);
  EXPECT_EQ(ShapeKindOf(67), ShapeKind::C);
  EXPECT_EQ(ShapeKindOf(ShapeSelectorOf(1)), ShapeKind::A);
  EXPECT_EQ(ShapeKindOf(ShapeSelectorOf(2)), ShapeKind::B);
  EXPECT_EQ(ShapeKindOf(ShapeSelectorOf(3)), ShapeKind::C);
  EXPECT_EQ(ShapeKindOf(ShapeSelectorOf(4)), ShapeKind::C);
}

TEST(MakeShape, EveryValueLiesWithinTheNotesOfTheShapes) {
  MakeAll();
  for (int s = 1; s <= 4; ++s) {
    for (int j = 1; j <= SHAPE_POINTS; ++j) {
      EXPECT_LE(MelodicShapeTable[s][j], SHAPE_HIGHEST_VALUE) << "shape " << s << " point " << j;
    }
  }
  // Kind B spans the whole range: down to note 82 and up to note 38.
  int low = 255;
  int high = 0;
  for (int j = 1; j <= SHAPE_STEPS; ++j) {
    low = std::min<int>(low, MelodicShapeTable[2][j]);
    high = std::max<int>(high, MelodicShapeTable[2][j]);
  }
  EXPECT_EQ(low, 0);
  EXPECT_EQ(high, 44);
}

TEST(MakeShape, TheSawToothOfKindAReturnsAfterElevenPoints) {
  MakeShape(1, ShapeSelectorOf(1));
  // Ramp 0, 0.1 .. 1.0 (times 16, rounded) plus the sine of amplitude 6 from phase 2 pi.
  EXPECT_EQ(Points(1, 1, 13),
            (std::vector<int>{22, 25, 26, 29, 30, 33, 35, 37, 39, 41, 43, 27, 29}));
  // Point 12 starts the second tooth: the ramp is back at 0.
  EXPECT_LT(MelodicShapeTable[1][12], MelodicShapeTable[1][11]);
  EXPECT_EQ(Points(1, 22, 24), (std::vector<int>{44, 27, 29}));
}

TEST(MakeShape, KindBStartsAtItsTwoPhases) {
  MakeShape(2, ShapeSelectorOf(2));
  EXPECT_EQ(Points(2, 1, 12), (std::vector<int>{15, 13, 11, 9, 8, 7, 6, 4, 4, 3, 4, 3}));
}

TEST(MakeShape, TheDrawnShapeWalksThroughItsControlPoints) {
  MakeShape(4, ShapeSelectorOf(4));
  const int control[] = {23, 9, 14, 19, 24, 29, 34, 4, 9, 14, 19};
  for (int c = 0; c < 11; ++c) EXPECT_EQ(MelodicShapeTable[4][1 + 10 * c], control[c]) << c;
  // A large step (23 to 9) goes in even parts; a small one (9 to 14) bends with the sine.
  EXPECT_EQ(Points(4, 1, 22), (std::vector<int>{23, 23, 21, 20, 18, 17, 15, 14, 12, 11, 9,
                                                9,  10, 10, 10, 11, 12, 12, 12, 13, 14, 14}));
}

TEST(MakeShape, ShapeThreeTakesItsControlPointsFromItsOwnNumber) {
  MakeShape(3, ShapeSelectorOf(3));
  const int control[] = {23, 33, 28, 23, 18, 13, 8, 3, 33, 28, 23};  // 3 j mod 35
  for (int c = 0; c < 11; ++c) EXPECT_EQ(MelodicShapeTable[3][1 + 10 * c], control[c]) << c;
  EXPECT_EQ(Points(3, 1, 12), (std::vector<int>{23, 23, 24, 25, 26, 27, 29, 30, 31, 32, 33, 33}));
}

TEST(ShapeSteps, AreThePlayedPointsOneToAHundred) {
  MakeShape(4, ShapeSelectorOf(4));
  const std::array<ShapeStep, SHAPE_STEPS> steps = ShapeSteps(4);
  EXPECT_EQ(steps[0].pitchIndex, 23);
  EXPECT_EQ(steps[10].pitchIndex, 9);
  EXPECT_EQ(steps[99].pitchIndex, MelodicShapeTable[4][100]);
}

struct DrawCase {
  pc::Adapter adapter;
  const char* name;
};
constexpr DrawCase kAdapters[] = {{pc::Adapter::Vga, "vga"},        {pc::Adapter::Ega, "ega"},
                                  {pc::Adapter::Cga, "cga"},        {pc::Adapter::Mcga, "mcga"},
                                  {pc::Adapter::Herc, "herc"},      {pc::Adapter::Ega64, "ega64"},
                                  {pc::Adapter::EgaMono, "egamono"}};

TEST(DrawShape, TheLinePassesThroughEveryPointOnEveryAdapter) {
  for (const DrawCase& c : kAdapters) {
    test::NotationScreen screen(c.adapter);
    MakeShape(4, ShapeSelectorOf(4));
    screen.Clear();
    DrawShape(4);
    const int ink = screen.Ink(DrawColor[8]);
    for (int j = 1; j <= SHAPE_STEPS; ++j) {
      const int x = Nearest(((j - 1) * 4.4 + 120) * ScaleX);
      const int y = Nearest(((MelodicShapeTable[4][j] - 1) * 2.4651 + 100) * ScaleY);
      EXPECT_EQ(screen.At(x, y), ink) << c.name << " point " << j;
    }
    // Thick: the pixels above and below the first point are drawn too; nothing left of it.
    const int y1 = Nearest((22 * 2.4651 + 100) * ScaleY);
    const int x1 = Nearest(120 * ScaleX);
    EXPECT_EQ(screen.At(x1 + 1, y1 - 1), ink) << c.name;
    EXPECT_EQ(screen.At(x1 + 1, y1 + 1), ink) << c.name;
    int leftOfStart = 0;
    for (int y = 0; y <= maxY; ++y) {
      for (int x = 0; x < x1 - 2; ++x) leftOfStart += screen.At(x, y) != 0;
    }
    EXPECT_EQ(leftOfStart, 0) << c.name;
    EXPECT_EQ(pc::Gfx().GetLineThickness(), 1) << c.name;  // set back afterwards
  }
}

}  // namespace
}  // namespace hv
