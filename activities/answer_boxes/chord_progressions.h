// Chord Progressions: the progression table, the building and voicing of the chords of a
// progression into progressionChords (midi/voices.h), their writing on the grand staff and the
// box labels.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace hv {

// ChordStepCode 1..10: a chord on a step of the major scale (1..6 triads, 7..10 four notes).
constexpr int CHORD_STEP_CODES = 10;
// Label texts of codes 1..10 (element code - 1), each ending in a blank.
constexpr std::array<std::string_view, CHORD_STEP_CODES> CHORD_STEP_LABELS = {
    "1 ", "2 ", "3 ", "4 ", "5 ", "6 ", "2> ", "2! ", "4> ", "5> "};
// The label of a code; empty for any code outside 1..10.
std::string_view ChordStepLabel(int code);

// Semitones above the tonic of major-scale steps 1..15 (element step - 1).
constexpr std::array<int, 15> MAJOR_STEP_SEMITONES = {0,  2,  4,  5,  7,  9,  11, 12,
                                                      14, 16, 17, 19, 21, 23, 24};

constexpr int PROGRESSION_ROWS = 25;
// Rows 1..25 (element row - 1) of four ChordStepCodes.
using Progression = std::array<int16_t, 4>;
extern const std::array<Progression, PROGRESSION_ROWS> PROGRESSIONS;
// Row 1..25 (the first row for any other number).
const Progression& ProgressionRow(int row);

// One chord of four notes (0: no note), numbered from 1 at index 0.
using VoicedChord = std::array<int16_t, 4>;
using VoicedProgression = std::array<VoicedChord, 4>;

// The notes of code `code` on tonic `tonic`, root first (a triad's fourth note is 0); all 0 for
// a code outside 1..10.
VoicedChord BuildStepChord(int code, int tonic);
// Builds and voices the four chords of `codes` on `tonic`: the first chord is lifted to close
// position under 78, each next chord is placed with its top note nearest the previous top, the
// notes of each chord are sorted, and everything drops an octave when any note is above 80.
VoicedProgression VoiceChords(const Progression& codes, int tonic);
// VoiceChords without its random draw: `liftFirstRoot` says whether the first chord's root goes
// up an octave (the draw always lifts it).
VoicedProgression VoiceChordsLifted(const Progression& codes, int tonic, bool liftFirstRoot);
// progressionChords := VoiceChords(the codes of the right box, progressionTonic).
void VoiceProgression();

// Chords in which two progressions differ.
int ProgressionDistance(const Progression& a, const Progression& b);

// What a Chord Progressions problem asks: the rows of the four boxes, the right box and the
// tonic of the major key.
struct ProgressionQuestion {
  std::array<int, 4> boxRows{4, 8, 12, 16};
  int correctBox = 2;
  int tonic = 65;
};

// A practice question at `level` (1..4): the played row in a random box, the other boxes three
// other rows that differ from it in three or more chords (level 1), in exactly two (level 2) or
// in exactly one (levels 3 and 4); tonics from C4 to B4, level 1 in the keys of no or one
// accidental, 2 up to two, 3 up to three, 4 every key, each key of the level equally often. Never
// the played row of `previous` again (nullptr: the first problem of a launch).
ProgressionQuestion GenerateProgressionQuestion(int level, const ProgressionQuestion* previous);

// Makes `question`'s boxes and right box the running problem (the tonic is set after the first
// poll, SetProgressionTonic).
void SetProgressionBoxes(const ProgressionQuestion& question);
// Sets the running problem's tonic and currentKey.
void SetProgressionTonic(int tonic);
// The running problem's right box and the labels of its boxes.
int ProgressionRightBox();
std::array<std::string, 4> ProgressionLabels();
// Writes progressionChords as whole notes at x 230, 330, 430 and 530.
void DrawProgression();
// What the running problem asks (once its tonic is set): "chord progression 1 4 1 5 in F major".
std::string ProgressionItem();

// The label of a box: the labels of its four codes in a row.
std::string ProgressionLabel(const Progression& codes);

}  // namespace hv
