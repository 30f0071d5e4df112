// The melodic contours: computing the four shapes, drawing one, and their played steps.
#include "activities/presented_examples/shapes.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <numbers>
#include <string>
#include <utility>

#include "notation/glyph_support.h"
#include "platform/pc.h"
#include "screen/graphics_setup.h"

namespace hv {

namespace {

constexpr double kPi = std::numbers::pi;

// A point's value in its byte (the formulas keep every value within 0..44).
uint8_t PointValue(int v) {
  return static_cast<uint8_t>(v);
}

// Kind A: a sine wave of amplitude a (6 in the fixed problem) riding on a saw-tooth ramp of
// height 22 - a.
void MakeSawToothWave(MelodicShape& shape, double a) {
  const double b = 22 - a;
  double phase = 2 * kPi;
  double ramp = 0;
  for (int j = 1; j <= SHAPE_POINTS; ++j) {
    shape[j] = PointValue(Nearest(b * ramp) + Nearest(a * std::sin(phase)) + 22);
    phase += 0.03 * kPi;
    ramp += 0.1;
    if (ramp > 1.0) ramp = 0;
  }
}

// Kind B: two waves of amplitudes a and 22 - a (15 and 7 in the fixed problem).
void MakeTwoWaves(MelodicShape& shape, double a) {
  const double b = 22 - a;
  double phase1 = -kPi;
  double phase2 = kPi;
  for (int j = 1; j <= SHAPE_POINTS; ++j) {
    shape[j] = PointValue(Nearest(b * std::cos(phase2)) + Nearest(a * std::sin(phase1)) + 22);
    phase1 += 0.04 * kPi;
    phase2 += 0.03 * kPi;
  }
}

// Kind C: control points at 1, 11, ..., 101, the nine points between two of them filled with
// a step that is smoothed by a decaying sine when it is small.
void MakeControlWalk(MelodicShape& shape, int s) {
  int previous = 23;
  shape[1] = PointValue(previous);
  for (int j = 11; j <= SHAPE_POINTS; j += 10) {
    const int target = (j * s) % 35;
    shape[j] = PointValue(target);
    const int d = target - previous;
    for (int k = 0; k <= 8; ++k) {
      int point = 0;
      if (std::abs(d) < 10) {
        double slope = d * kPi / 9;
        if (target > 22) slope = -slope;
        point = Nearest(previous + std::sin(k * slope) * (10 - k) / 10.0 + d * k / 10.0);
      } else {
        point = previous + Nearest(k * d / 9.0);
      }
      shape[j - 9 + k] = PointValue(point);
    }
    previous = target;
  }
}

}  // namespace

ShapeKind ShapeKindOf(int selector) {
  if (selector < 33) return ShapeKind::A;
  if (selector < 67) return ShapeKind::B;
  return ShapeKind::C;
}

ShapeRecipe FixedShapeRecipe(int s, int selector) {
  ShapeRecipe recipe;
  recipe.kind = ShapeKindOf(selector);
  recipe.amplitude = recipe.kind == ShapeKind::B ? 15 : 6;
  recipe.multiplier = s;
  return recipe;
}

void MakeShape(int s, int selector) {
  MakeShapeFrom(s, FixedShapeRecipe(s, selector));
}

namespace {

void Fill(MelodicShape& shape, const ShapeRecipe& recipe) {
  shape = MelodicShape{};
  switch (recipe.kind) {
    case ShapeKind::A:
      MakeSawToothWave(shape, recipe.amplitude);
      break;
    case ShapeKind::B:
      MakeTwoWaves(shape, recipe.amplitude);
      break;
    case ShapeKind::C:
      MakeControlWalk(shape, recipe.multiplier);
      break;
  }
}

constexpr int kLowestAmplitude = 3;
constexpr int kHighestAmplitude = 21;
constexpr int kFarAmplitudes = 9;  // level 1: the two waves of one kind differ at least this much
constexpr int kMultipliers = 34;   // kind C repeats itself after 35; multiples of 7 are flat

ShapeRecipe RandomWave(ShapeKind kind) {
  return {kind, kLowestAmplitude + pc::Random(kHighestAmplitude - kLowestAmplitude + 1), 1};
}

int RandomMultiplier() {
  int m = 0;
  do {
    m = pc::Random(kMultipliers) + 1;
  } while (m % 7 == 0);
  return m;
}

ShapeRecipe Walk(int multiplier) {
  return {ShapeKind::C, 6, multiplier};
}

// The four shapes of a level in the order drawn; the first is the one drawn on the staff.
std::array<ShapeRecipe, 4> LevelShapes(int level) {
  std::array<ShapeRecipe, 4> shapes{};
  if (level <= 2) {
    shapes[0] = RandomWave(ShapeKind::A);
    shapes[1] = RandomWave(ShapeKind::B);
    shapes[2] = Walk(RandomMultiplier());
    if (level <= 1) {
      // A second wave of one of the two kinds, far in amplitude from its twin.
      const ShapeKind kind = pc::Random(2) == 0 ? ShapeKind::A : ShapeKind::B;
      const int twin = kind == ShapeKind::A ? shapes[0].amplitude : shapes[1].amplitude;
      do {
        shapes[3] = RandomWave(kind);
      } while (std::abs(shapes[3].amplitude - twin) < kFarAmplitudes);
    } else {
      do {
        shapes[3] = Walk(RandomMultiplier());
      } while (shapes[3] == shapes[2]);
    }
    // Any of the four may be the drawn one.
    std::swap(shapes[0], shapes[static_cast<size_t>(pc::Random(4))]);
    return shapes;
  }
  shapes[0] = Walk(RandomMultiplier());
  // The other walks, in a random order (and for level 4 then by nearness to the drawn one).
  std::array<int, kMultipliers> others{};
  size_t count = 0;
  for (int m = 1; m <= kMultipliers; ++m) {
    if (m % 7 != 0 && m != shapes[0].multiplier) others[count++] = m;
  }
  for (size_t i = count - 1; i > 0; --i) {
    std::swap(others[i], others[static_cast<size_t>(pc::Random(static_cast<int>(i) + 1))]);
  }
  if (level >= 4) {
    MelodicShape drawn;
    Fill(drawn, shapes[0]);
    std::array<int, kMultipliers> distance{};
    for (size_t i = 0; i < count; ++i) {
      MelodicShape other;
      Fill(other, Walk(others[i]));
      distance[static_cast<size_t>(others[i] - 1)] = ShapeDistance(drawn, other);
    }
    std::stable_sort(others.begin(), others.begin() + static_cast<std::ptrdiff_t>(count),
                     [&distance](int a, int b) {
                       return distance[static_cast<size_t>(a - 1)] <
                              distance[static_cast<size_t>(b - 1)];
                     });
  }
  for (size_t i = 1; i < 4; ++i) shapes[i] = Walk(others[i - 1]);
  return shapes;
}

}  // namespace

void MakeShapeFrom(int s, const ShapeRecipe& recipe) {
  if (s < 1 || s > 4) return;
  Fill(MelodicShapeTable[static_cast<size_t>(s)], recipe);
}

int ShapeDistance(const MelodicShape& a, const MelodicShape& b) {
  int sum = 0;
  for (int j = 1; j <= SHAPE_STEPS; ++j) sum += std::abs(a[j] - b[j]);
  return sum;
}

ShapesQuestion GenerateShapesQuestion(int level, const ShapesQuestion* previous) {
  ShapesQuestion q;
  std::array<ShapeRecipe, 4> shapes{};
  do {
    shapes = LevelShapes(level);
  } while (previous != nullptr &&
           shapes[0] == previous->shapes[static_cast<size_t>(previous->rightShape - 1)]);
  // The drawn shape into a random box, the others into the rest in their order.
  q.rightShape = pc::Random(4) + 1;
  size_t next = 1;
  for (size_t box = 0; box < 4; ++box) {
    q.shapes[box] = static_cast<int>(box) + 1 == q.rightShape ? shapes[0] : shapes[next++];
  }
  return q;
}

std::string ShapeItem(int s, const ShapeRecipe& recipe) {
  std::string item = "melodic shape " + std::to_string(s) + ": ";
  switch (recipe.kind) {
    case ShapeKind::A:
      return item + "waves rising in ramps (amplitude " + std::to_string(recipe.amplitude) + ")";
    case ShapeKind::B:
      return item + "two waves at once (amplitude " + std::to_string(recipe.amplitude) + ")";
    case ShapeKind::C:
      break;
  }
  return item + "a walk through ten turning points (step " + std::to_string(recipe.multiplier) +
         ")";
}

void DrawShape(int s) {
  if (s < 1 || s > 4) return;
  const MelodicShape& shape = MelodicShapeTable[static_cast<size_t>(s)];
  auto y = [&shape](int j) { return Nearest(((shape[j] - 1) * 2.4651 + 100) * ScaleY); };
  pc::Graphics& g = pc::Gfx();
  CursorHidden hidden;
  g.SetColor(DrawColor[8]);
  g.SetLineStyle(0, 0, pc::kThickWidth);
  g.MoveTo(Nearest(120 * ScaleX), y(1));
  for (int j = 2; j <= SHAPE_STEPS; ++j) {
    g.LineTo(Nearest(((j - 1) * 4.4 + 120) * ScaleX), y(j));
  }
  g.SetLineStyle(0, 0, pc::kNormWidth);
}

std::array<ShapeStep, SHAPE_STEPS> ShapeSteps(int s) {
  std::array<ShapeStep, SHAPE_STEPS> steps{};
  if (s < 1 || s > 4) return steps;
  const MelodicShape& shape = MelodicShapeTable[static_cast<size_t>(s)];
  for (int j = 1; j <= SHAPE_STEPS; ++j) {
    steps[static_cast<size_t>(j - 1)].pitchIndex = shape[j];
  }
  return steps;
}

}  // namespace hv
