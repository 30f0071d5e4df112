// Melodic Shapes in practice mode: 2,000 generated questions per level: four different contours
// of the level's kinds, every played note within the shapes' range, the drawn line that of the
// right box and told apart from the others, nearer distractors at level 4, and the judging.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "activities/presented_examples/shapes.h"
#include "notation/glyphs.h"
#include "practice_rig.h"
#include "screen/graphics_setup.h"

namespace hv {
namespace {

using namespace test::practice;

struct LevelCase {
  int level;
  std::multiset<ShapeKind> kinds;  // the kinds of the four boxes
};

std::vector<uint8_t> DrawnPicture(int s) {
  DrawEmptyStaves(1);
  DrawShape(s);
  std::vector<uint8_t> picture;
  pc::Gfx().GetImage(ToDevX(80), ToDevY(90), ToDevX(560), ToDevY(240), picture);
  return picture;
}

TEST(MelodicShapesPractice, EveryLevelMakesDrawsAndJudgesDifferentContours) {
  test::ActivityRig rig(MELODIC_SHAPES);
  std::map<int, double> meanDistractorDistance;
  for (int level = 1; level <= kLevels; ++level) {
    std::set<int> rightBoxesSeen;
    long distanceSum = 0;
    int distanceCount = 0;
    for (int launch = 0; launch < kLaunches; ++launch) {
      SeedLaunch(launch);
      ShapesQuestion previous;
      for (int k = 0; k < kProblemsPerLaunch; ++k) {
        const ShapesQuestion q = GenerateShapesQuestion(level, k > 0 ? &previous : nullptr);
        const std::string what = "level " + std::to_string(level) + " launch " +
                                 std::to_string(launch) + " problem " + std::to_string(k + 1);
        const size_t right = static_cast<size_t>(q.rightShape - 1);
        if (k > 0) {
          EXPECT_FALSE(q.shapes[right] ==
                       previous.shapes[static_cast<size_t>(previous.rightShape - 1)])
              << what;
        }
        previous = q;
        rightBoxesSeen.insert(q.rightShape);

        // The kinds of the level.
        std::multiset<ShapeKind> kinds;
        for (const ShapeRecipe& recipe : q.shapes) kinds.insert(recipe.kind);
        if (level == 1) {
          EXPECT_EQ(kinds.count(ShapeKind::C), 1u) << what;
          EXPECT_GE(kinds.count(ShapeKind::A), 1u) << what;
          EXPECT_GE(kinds.count(ShapeKind::B), 1u) << what;
        } else if (level == 2) {
          EXPECT_EQ(kinds, (std::multiset<ShapeKind>{ShapeKind::A, ShapeKind::B, ShapeKind::C,
                                                     ShapeKind::C}))
              << what;
        } else {
          EXPECT_EQ(kinds.count(ShapeKind::C), 4u) << what;
        }

        // Four different contours, every point a note from 38 to 82, played as made.
        std::set<std::string> contours;
        for (int s = 1; s <= 4; ++s) MakeShapeFrom(s, q.shapes[static_cast<size_t>(s - 1)]);
        for (int s = 1; s <= 4; ++s) {
          const MelodicShape& shape = MelodicShapeTable[static_cast<size_t>(s)];
          const std::array<ShapeStep, SHAPE_STEPS> steps = ShapeSteps(s);
          std::string points;
          for (int j = 1; j <= SHAPE_STEPS; ++j) {
            EXPECT_LE(shape[j], 44) << what << " box " << s << " point " << j;
            EXPECT_EQ(steps[static_cast<size_t>(j - 1)].pitchIndex, shape[j]) << what;
            points.push_back(static_cast<char>(shape[j]));
          }
          contours.insert(points);
          if (s != q.rightShape) {
            distanceSum += ShapeDistance(shape, MelodicShapeTable[right + 1]);
            ++distanceCount;
          }
        }
        EXPECT_EQ(contours.size(), 4u) << what;

        if (k == 0) {
          // The line on the staff is the right box's contour and no other's.
          const std::vector<uint8_t> drawn = DrawnPicture(q.rightShape);
          for (int s = 1; s <= 4; ++s) {
            if (s != q.rightShape) {
              EXPECT_FALSE(DrawnPicture(s) == drawn) << what << " box " << s;
            }
          }
          ExpectJudging(q.rightShape, q.rightShape, *rig.machine, what);
        }
      }
    }
    EXPECT_EQ(rightBoxesSeen.size(), 4u) << "level " << level;
    meanDistractorDistance[level] = static_cast<double>(distanceSum) / distanceCount;
  }
  // Walks nearest in contour at level 4 are nearer than the walks drawn at random of level 3.
  EXPECT_LT(meanDistractorDistance[4], 0.8 * meanDistractorDistance[3]);
}

}  // namespace
}  // namespace hv
