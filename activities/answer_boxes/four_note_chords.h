// Four Note Chords: the ten four-note chord types (shared with Missing Notes), the choice of the
// distractor boxes and the writing of a chord as a stack of whole notes.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace hv {

constexpr int FOUR_NOTE_CHORD_TYPES = 10;

// One of notes 2..4 of a chord type, relative to the root.
struct ChordMemberRecord {
  int8_t steps;       // staff steps above the root
  int8_t semitones;   // semitones above the root
  int8_t adjustment;  // accidental relative to the major scale of the root
};

struct FourNoteChordType {
  std::string_view name;                     // at most 8 characters
  std::array<ChordMemberRecord, 3> members;  // notes 2, 3 and 4
};

// Types 1..10 (element type - 1): "Major m7", "Minor m7", "Dim. d7", "Aug. m7", "Maj sus2",
// "Maj sus6", "Major M7", "Min sus2", "Min sus4", "Dim. m7".
extern const std::array<FourNoteChordType, FOUR_NOTE_CHORD_TYPES> FourNoteChordTable;
// Type 1..10 (the first type for any other number).
const FourNoteChordType& FourNoteChordOf(int type);

// The types of the four boxes: box `correctBox` holds `chordType`; every other box in turn
// gets Random(10) + 1 drawn again until it differs from `chordType` and from every box before
// it. Entries are types 1..10, element box - 1.
std::array<int, 4> ChooseChordBoxes(int chordType, int correctBox);

// chordNotes of a type on a root: the root, then the root + the semitones of notes 2..4.
void BuildFourNoteChord(int type, int rootNote, int16_t chordNotes[4]);

// Writes the chord of `type` on `rootNote` as whole notes through PlaceIcon, in key `key`:
// the note column 325 with seconds stepping out to 337, accidentals alternating between
// columns 310 and 298.
void WriteFourNoteChord(int type, int rootNote, int key);

// What a Four Note Chords problem asks: the chord, its root, the types in the four boxes and
// the chord level (Arpegg is offered below level 3).
struct FourNoteChordQuestion {
  int chordType = 5;
  int rootNote = 63;
  int correctBox = 1;
  std::array<int, 4> boxTypes{};
  int chordLevel = 2;
};

// Notes that two chord types do not share (0: the same notes, 3: only the root in common).
int ChordTypeDistance(int a, int b);

// A practice question at `level` (1..4): any of the ten types on a root from F2 up to where its
// top note stays on the staff, in a random box. The other boxes: level 1 types that differ from
// it in two notes or more, 2 any types, 3 any types without Arpegg, 4 the types nearest to it
// (one note different where there are such) without Arpegg. Never the chord and root of
// `previous` again (nullptr: the first problem of a launch).
FourNoteChordQuestion GenerateFourNoteChordQuestion(int level,
                                                    const FourNoteChordQuestion* previous);

// Makes `question` the running problem, with currentKey and the chord's notes.
void SetFourNoteChordProblem(const FourNoteChordQuestion& question);
// The running problem's chord notes (root first), box labels and right box.
const int16_t* FourNoteChordNotes();
std::array<std::string_view, 4> FourNoteChordLabels();
int FourNoteChordRightBox();
// Writes the running problem's chord.
void DrawFourNoteChord();
// What the running problem asks: "major chord with added second on E-flat4".
std::string FourNoteChordItem();

}  // namespace hv
