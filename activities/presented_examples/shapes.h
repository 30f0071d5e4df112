// Melodic Shapes: the four melodic contours of a problem, computed from sine waves and control
// points, drawn as a thick line across the staff area and played as fast melodies.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "midi/voices.h"

namespace hv {

// Points 1..100 of a shape are drawn and played; point 101 only ends the last stretch of a
// shape of kind C.
constexpr int SHAPE_POINTS = 101;
// A point's value v stands for MIDI note 82 - v: 0 is note 82, 22 middle C, 44 note 38.
constexpr int SHAPE_TOP_NOTE = 82;
constexpr int SHAPE_HIGHEST_VALUE = 44;

// One shape: points[1..101] (element 0 unused).
struct MelodicShape {
  std::array<uint8_t, SHAPE_POINTS + 1> points{};
  uint8_t& operator[](int j) { return points[static_cast<std::size_t>(j)]; }
  uint8_t operator[](int j) const { return points[static_cast<std::size_t>(j)]; }
};

// The four shapes of the problem, one per box: MelodicShapeTable[1..4] (element 0 unused).
inline std::array<MelodicShape, 5> MelodicShapeTable{};

// Shape kinds by selector: below 33 kind A (a sine wave riding on a saw-tooth), below 67 kind B
// (two waves), otherwise kind C (a walk through control points with smoothed steps).
enum class ShapeKind { A, B, C };
ShapeKind ShapeKindOf(int selector);
// The selector of box s in this edition: 25 s - 1 (box 1 kind A, box 2 kind B, 3 and 4 kind C).
constexpr int ShapeSelectorOf(int s) {
  return 25 * s - 1;
}

// What a shape is made of: its kind, the amplitude of the wave of kinds A and B (3..21; 6 and 15
// in the fixed problem) and the multiplier of the control points of kind C (1..34; the box
// number in the fixed problem).
struct ShapeRecipe {
  ShapeKind kind = ShapeKind::C;
  int amplitude = 6;
  int multiplier = 1;
  bool operator==(const ShapeRecipe&) const = default;
};
// The recipe MakeShape gives box s for `selector`.
ShapeRecipe FixedShapeRecipe(int s, int selector);

// Fills MelodicShapeTable[s] (s 1..4) with a shape of the kind `selector` chooses.
void MakeShape(int s, int selector);
// Fills MelodicShapeTable[s] (s 1..4) with the shape of `recipe`.
void MakeShapeFrom(int s, const ShapeRecipe& recipe);

// What a Melodic Shapes problem asks: the shapes of the four boxes and the drawn one.
struct ShapesQuestion {
  std::array<ShapeRecipe, 4> shapes{};
  int rightShape = 4;
};
// A practice question at `level` (1..4): level 1 one shape of each kind and a fourth wave whose
// amplitude is far from its twin's; level 2 kinds A, B, C and C; level 3 four walks (kind C);
// level 4 four walks, the three other boxes the walks nearest in contour to the drawn one. Boxes
// in a random order; the drawn shape never that of `previous` (nullptr: the first problem).
ShapesQuestion GenerateShapesQuestion(int level, const ShapesQuestion* previous);
// The distance between two contours: the sum over the 100 played points of the difference in
// semitones.
int ShapeDistance(const MelodicShape& a, const MelodicShape& b);
// What the drawn shape is, in words: "melodic shape 4: a walk through ten turning points (step 4)".
std::string ShapeItem(int s, const ShapeRecipe& recipe);
// Draws shape s as a thick line from virtual x 120 to about 556 in the notes colour; higher
// notes are higher on the screen.
void DrawShape(int s);
// The 100 played steps of shape s, for PlayShape.
std::array<ShapeStep, SHAPE_STEPS> ShapeSteps(int s);

}  // namespace hv
