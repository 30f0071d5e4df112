// Triads: the triad types, the question a problem asks (quality, root, inversion), its
// practice generator, and the writing and playing of the chord.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "activities/frame/frame.h"
#include "notation/theory.h"

namespace hv {

// Triad types: the box number is the type.
constexpr int MAJOR_TRIAD = 1;
constexpr int MINOR_TRIAD = 2;
constexpr int DIMINISHED_TRIAD = 3;
constexpr int AUGMENTED_TRIAD = 4;

// The boxes' labels are TRIAD_LABELS (notation/theory.h).

// Which chord note is in the bass.
constexpr int ROOT_POSITION = 0;
constexpr int FIRST_INVERSION = 1;   // the third in the bass
constexpr int SECOND_INVERSION = 2;  // the fifth in the bass

// What a triad problem asks.
struct TriadQuestion {
  int type = MINOR_TRIAD;  // 1..4, also the right box
  int rootNote = 64;       // MIDI note of the root as it sounds in root position
  int inversion = ROOT_POSITION;
  bool operator==(const TriadQuestion&) const = default;
};

// The problem of a launch outside practice mode: E minor in root position.
constexpr TriadQuestion FIXED_TRIAD_QUESTION = {MINOR_TRIAD, 64, ROOT_POSITION};

// A practice question at `level` (1..4): level 1 major and minor, 2 adds diminished, 3 adds
// augmented, 4 adds first and second inversions. Roots from F2 to C5, every written note on
// the staff; never `previous` again (nullptr: the first problem of a launch). All draws come from
// the program's generator.
TriadQuestion GenerateTriadQuestion(int level, const TriadQuestion* previous);

// Makes `question` the running problem: currentKey and the chord's notes from the bass up.
void SetTriadProblem(const TriadQuestion& question);
// The notes of the running problem from the bass up, as played (the fourth is 0).
const int16_t* TriadChordNotes();
// Writes the running problem's chord on the staff: whole notes stacked from the bass in one
// column, accidentals alternating between two columns to their left.
void DrawTriad();
// What the running problem asks, as a musician says it: "minor triad, root position, E4",
// "major triad, first inversion, C5" (the root named where it is written).
std::string TriadItem();

}  // namespace hv
