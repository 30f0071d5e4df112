// Melodic Modes: the question a problem asks (mode and key), its practice generator, and the
// writing of the mode.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "activities/frame/frame.h"

namespace hv {

// Box m holds mode m; the scale player's rows 5..8 are the four modes.
constexpr std::array<std::string_view, ANSWER_BOX_COUNT> MODE_LABELS = {"Dorian", "Phrygian",
                                                                        "Lydian", "MixoLyd."};

// What a Melodic Modes problem asks: the mode (1..4, also the right box) and the tonic of the
// major key it is taken from, as a MIDI note (the mode starts on the key's second, third, fourth
// or fifth degree above it).
struct ModeQuestion {
  int mode = 1;
  int tonic = 56;
  bool operator==(const ModeQuestion&) const = default;
};

// The problem of a launch outside practice mode: Dorian in A-flat major, from B-flat 3.
constexpr ModeQuestion FIXED_MODE_QUESTION = {1, 56};

// A practice question at `level` (1..4): level 1 Phrygian or Lydian in the keys of no or one
// accidental, 2 all four modes in the keys of up to two, 3 up to four, 4 every key, each key of
// the level equally often. The mode starts from F2 to G4; never `previous` again (nullptr: the
// first problem of a launch).
ModeQuestion GenerateModeQuestion(int level, const ModeQuestion* previous);

// Makes `question` the running problem, with currentKey.
void SetModeProblem(const ModeQuestion& question);
// Writes the fifteen notes of the running mode, up and back down (once per problem: it moves
// the mode's root from the key's tonic to the mode's first note).
void DrawMode();
// The first note of the running mode as played (after DrawMode), and the right box.
int ModeRoot();
int ModeRightBox();
// What the running problem asks (after DrawMode): "Dorian mode on B-flat3" (its first note as
// written).
std::string ModeItem();

}  // namespace hv
