// The melodic contours: computing the four shapes, drawing one, and their played steps.
#include "activities/shapes.h"

#include <cmath>
#include <numbers>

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

// Kind A: a sine wave of amplitude 6 riding on a saw-tooth ramp of height 16.
void MakeSawToothWave(MelodicShape& shape) {
  const double a = 6;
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

// Kind B: two waves of amplitudes 15 and 7.
void MakeTwoWaves(MelodicShape& shape) {
  const double a = 15;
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

void MakeShape(int s, int selector) {
  if (s < 1 || s > 4) return;
  MelodicShape& shape = MelodicShapeTable[static_cast<size_t>(s)];
  shape = MelodicShape{};
  switch (ShapeKindOf(selector)) {
    case ShapeKind::A:
      MakeSawToothWave(shape);
      break;
    case ShapeKind::B:
      MakeTwoWaves(shape);
      break;
    case ShapeKind::C:
      MakeControlWalk(shape, s);
      break;
  }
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
