// Missing Notes: a four-note chord played whole but written with one note left out; the student
// writes the missing note.
#pragma once

#include <array>
#include <cstdint>

#include "activities/answer_boxes/four_note_chords.h"

namespace hv {

// The chord type of this activity's problem ("Min sus4" of the four-note chord table).
constexpr int MISSING_NOTES_CHORD_TYPE = 9;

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
// written in `key`, with member `missingMember` (1..4, or 0 for none) left out of the column
// choice.
std::array<ChordMember, 4> BuildChordMembers(const FourNoteChordType& chord, int rootNote, int key,
                                             int missingMember);

// The columns of a note written on `position` beside the score's entries on the same line or
// space or the next one up or down: a neighbouring note at 325 sends it to 337 (any other back
// to 325), a neighbouring accidental at 310 sends its accidental to 298 (any other back to 310);
// later entries decide over earlier ones.
void AnswerNoteColumns(int position, int& noteX, int& accidentalX);
// Writes an answer note (a whole note, with its accidental when not 0) in those columns.
void PlaceAnswerNote(int position, int accidental);

}  // namespace hv
