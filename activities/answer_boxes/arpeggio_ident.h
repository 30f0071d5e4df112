// Arpeggio Identification: the question a problem asks (chord type and root), its practice
// generator, and the writing and playing of the arpeggio.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "activities/frame/frame.h"

namespace hv {

// Types 1..4 are the triads major, minor, diminished and augmented; 5..8 the seventh chords
// major-minor, minor, diminished and augmented-minor. The right box is the type (minus 4 for
// the sevenths).
constexpr int ARPEGGIO_TYPES = 8;

struct ArpeggioQuestion {
  int type = 6;
  int rootNote = 49;  // MIDI note of the lowest note played
  bool operator==(const ArpeggioQuestion&) const = default;
};

// The problem of a launch outside practice mode: the minor seventh chord on D flat 3.
constexpr ArpeggioQuestion FIXED_ARPEGGIO_QUESTION = {6, 49};

// A practice question at `level` (1..4): level 1 major and minor triads, 2 all four triads, 3 the
// four seventh chords, 4 all eight. Roots from F2 up to where the written octave stays on the
// staff; never `previous` again (nullptr: the first problem of a launch).
ArpeggioQuestion GenerateArpeggioQuestion(int level, const ArpeggioQuestion* previous);

// Makes `question` the running problem: currentKey, writing key and mode, the chord's notes.
void SetArpeggioProblem(const ArpeggioQuestion& question);
// The running problem's chord from its root (the seventh only played for seventh chords), its
// note count (3 or 4), its right box and its box labels.
const int16_t* ArpeggioChordNotes();
int ArpeggioNoteCount();
int ArpeggioRightBox();
const std::array<std::string_view, ANSWER_BOX_COUNT>& ArpeggioLabels();
// Writes the running problem one octave above its root, up to the octave and back.
void DrawArpeggio();
// What the running problem asks: "minor seventh chord, arpeggio from D-flat3" (the lowest note
// played).
std::string ArpeggioItem();

}  // namespace hv
