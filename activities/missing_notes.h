// Missing Notes: a four-note chord played whole but written with one note left out; the student
// writes the missing note.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace hv {

// One of the chord's notes above the root: staff steps and semitones above it, and the
// accidental relative to the major scale of the root.
struct ChordStep {
  int steps;
  int semitones;
  int adjustment;
};
struct ChordType {
  std::string_view name;           // at most 8 characters
  std::array<ChordStep, 3> notes;  // notes 2..4
};
// The chord type of this activity's problem, as the four-note chord table has it.
constexpr int MISSING_NOTES_CHORD_TYPE = 9;
extern const ChordType MIN_SUS4_CHORD;

// Columns in PlaceIcon's units.
constexpr int CHORD_NOTE_X = 325;
constexpr int CHORD_SHIFTED_NOTE_X = 337;  // right beside a note a second away
constexpr int CHORD_ACCIDENTAL_X = 310;
constexpr int CHORD_SHIFTED_ACCIDENTAL_X = 298;  // left beside another accidental

// One written note of the chord.
struct ChordMember {
  int16_t position = 0;
  int16_t accidental = 0;  // -2..+2
  int noteX = CHORD_NOTE_X;
  int accidentalX = CHORD_ACCIDENTAL_X;
};

// The fixed problem: "Min sus4" on F sharp 4 written in F sharp, its second note (A4) missing.
constexpr int MISSING_NOTES_ROOT = 66;
constexpr int MISSING_NOTES_KEY = 7;
constexpr int MISSING_MEMBER = 2;

// The staff positions, accidentals and columns of the four notes of `chord` on `rootNote`
// written in `key`, with member `missingMember` (1..4) left out of the column choice.
std::array<ChordMember, 4> BuildChordMembers(const ChordType& chord, int rootNote, int key,
                                             int missingMember);
// The MIDI notes of the chord: the root, then the root plus the semitones of notes 2..4.
std::array<int16_t, 4> ChordNotes(const ChordType& chord, int rootNote);

// The columns a note written on `position` takes so that it covers none of the score's entries
// on the same line or space or the next one up or down: note 325 or 337, accidental 310 or 298.
void AnswerNoteColumns(int position, int& noteX, int& accidentalX);
// Writes an answer note (a whole note, with its accidental when not 0) in those columns.
void PlaceAnswerNote(int position, int accidental);

}  // namespace hv
