// What the dictation activities draw: the right answer written on the staff the student did not
// start on (the melody with beamed stems, or the rhythm over its beat notes), the key signature
// redrawn after Help, and the error message of Melodic Dictation.
#pragma once

#include <array>
#include <string_view>

#include "activities/dictation/dictation_melody.h"

namespace hv {

// --- Melodic Dictation -------------------------------------------------------------------------
constexpr double MELODY_ANSWER_X = 200;    // x of the first beat
constexpr double MELODY_ANSWER_BEAT = 80;  // width of a beat
constexpr double ANSWER_STEM_LENGTH = 22;  // virtual units

// 12 when the student's first-written entry lies on the upper staff (below position 22), else
// 0 (also with no entry): the answer goes on the other staff.
int MelodyAnswerStaffOffset();
// The anchor y of position p (upper staff below 22, else lower): Trunc((p - 10) x 4.5) + 100 or
// Trunc((p - 22) x 4.5) + 170.
int AnswerNoteY(int p);
// A filled head without stem for position p at x (with its ledger line on 21 and 33).
void DrawAnswerNotehead(int p, double x);
// Stems, beams and triplet arc of one beat's notes, notes firstNote.. of dictationMelody placed
// with staffOffset, between the heads at firstX and lastX (virtual).
void DrawBeatStems(int firstNote, int staffOffset, double firstX, double lastX, int code);
// The melody of dictationMelody, beat by beat from x 200, on the staff the student did not use.
void DrawDictationAnswer();

// Draws the key signature of `key` on both treble staves as DrawKeySignature places it, without
// entering it into the ScoreBuffer (after Help redrew the staves).
void RedrawKeySignatureGlyphs(int key);

// The messages of results 1..3; result 0 has none.
constexpr std::array<std::string_view, 4> DICTATION_MESSAGES = {
    "", "Error in Rhythm.", "Error in Pitch.", "Error in Rhythm and Pitch."};
// Where the message stands (virtual; 5 lower on CGA and MCGA).
constexpr double DICTATION_MESSAGE_X = 85;
constexpr double DICTATION_MESSAGE_Y = 235;
constexpr double DICTATION_MESSAGE_Y_TWO_COLOUR = 240;
// Writes the message of `result` (nothing for 0) in the notes colour.
void ShowDictationMessage(int result);

// --- Rhythmic Dictation ------------------------------------------------------------------------
constexpr double RHYTHM_ANSWER_X = 200;  // x of the first beat
constexpr double RHYTHM_ANSWER_BEAT = 55;
constexpr double RHYTHM_ANSWER_LOWER_Y = 179;
constexpr double RHYTHM_ANSWER_UPPER_Y = 109;
constexpr double RHYTHM_BEAT_NOTE_DROP = 27;  // the beat note stands this far below the row

// x offsets of the notes of BeatRhythmCode 1..7 in the rhythm answer (index = code).
struct RhythmAnswerLayout {
  int noteCount = 0;
  std::array<int, MAX_BEAT_NOTES> offset{};
};
extern const std::array<RhythmAnswerLayout, BEAT_RHYTHM_CODES + 1> RHYTHM_ANSWER_LAYOUT;

// 179 (the lower staff) when the student's first-written entry lies on the upper staff or there
// is none, else 109.
double RhythmAnswerRowY();
// The rhythm of dictationMelody, beat by beat from x 200, each beat over a stem-down beat note.
void DrawRhythmAnswer();

}  // namespace hv
