// Scales: a one-octave scale written on the grand staff going up and coming back down and played
// the same way; the student names it (major, or one of the three forms of the minor scale).
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "activities/frame/frame.h"

namespace hv {

// Scale types: the box number and the row of SCALE_TABLE.
constexpr int MAJOR_SCALE = 1;
constexpr int NATURAL_MINOR_SCALE = 2;
constexpr int HARMONIC_MINOR_SCALE = 3;
constexpr int MELODIC_MINOR_SCALE = 4;

constexpr std::array<std::string_view, ANSWER_BOX_COUNT> SCALE_LABELS = {"Major", "Natural",
                                                                         "Harmonic", "Melodic"};

struct ScaleProblem {
  int scaleType = MELODIC_MINOR_SCALE;  // 1..4, also the right box
  int rootNote = 60;                    // MIDI note of the root
  int writingKey = 1;                   // the key the root is written in
  int scaleDirection = 0;               // for PlayScale: 0 up and down
};

// The problem of the running Scales activity.
inline ScaleProblem scaleProblem{};

// What a scale problem asks: the scale type (also the right box) and the root.
struct ScaleQuestion {
  int scaleType = MELODIC_MINOR_SCALE;
  int rootNote = 60;
  bool operator==(const ScaleQuestion&) const = default;
};

// The problem of a launch outside practice mode: C melodic minor from middle C.
constexpr ScaleQuestion FIXED_SCALE_QUESTION = {MELODIC_MINOR_SCALE, 60};

// A practice question at `level` (1..4): level 1 the major and the harmonic minor scale in the
// keys of no or one accidental, 2 all four types in the keys of up to two accidentals, 3 all
// four in every key, 4 only the three forms of the minor scale, in every key; the types equally
// often, and each type's keys equally often. Roots from F2 up to where the octave above stays on
// the staff; never `previous` again (nullptr: the first problem of a launch).
ScaleQuestion GenerateScaleQuestion(int level, const ScaleQuestion* previous);

// Makes `question` the running problem, with currentKey and writingKey.
void SetScaleProblem(const ScaleQuestion& question);
// The fixed problem (C melodic minor) with currentKey and writingKey.
void SetScaleProblem();
// writingKey for a scale type and key: the key, except C (1) for the minor forms of D and G.
int ScaleWritingKey(int scaleType, int key);
// The ScaleDegreeAccidentals mode of a scale type going up or coming down (the melodic minor
// comes down as the natural minor).
int ScaleWritingMode(int scaleType, bool comingDown);

// Writes the scale of scaleProblem going up and coming back down: fifteen half notes from
// virtual x 152 to 544, each with its accidental 12 units to its left.
void DrawScale();
// What the running problem asks: "harmonic minor scale on C4" (the root as written).
std::string ScaleItem();

}  // namespace hv
