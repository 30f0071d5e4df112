// The grand staff: what each StaffPosition means (its place on the screen and its pitch), the
// spelling of MIDI notes as staff positions with accidentals, and the pitch of the last note
// written into the score.
#pragma once

#include <array>
#include <cstdint>

#include "state/command_codes.h"

namespace hv {

// StaffPosition: 10..33, a higher number is a lower place; 10..21 treble, 22..33 bass;
// 21 is middle C on the ledger line below the treble staff, 33 the ledger line below the bass.
constexpr int16_t FIRST_STAFF_POSITION = 10;
constexpr int16_t LAST_TREBLE_POSITION = 21;
constexpr int16_t FIRST_BASS_POSITION = 22;
constexpr int16_t LAST_PITCHED_POSITION = 32;
constexpr int16_t LAST_STAFF_POSITION = 33;

// NoteCode (note type 1..5 = code - 34) and AccidentalCode (= 48 - accidental).
constexpr int16_t WHOLE_NOTE = 35;
constexpr int16_t HALF_NOTE = 36;
constexpr int16_t QUARTER_NOTE = 37;
constexpr int16_t EIGHTH_NOTE = 38;
constexpr int16_t SIXTEENTH_NOTE = 39;
constexpr int16_t DOUBLE_SHARP = 46;
constexpr int16_t SHARP = 47;
constexpr int16_t NATURAL = 48;
constexpr int16_t FLAT = 49;
constexpr int16_t DOUBLE_FLAT = 50;
// A staff row's or an icon's CommandCode is its StaffPosition, NoteCode or AccidentalCode.
static_assert(FIRST_STAFF_POSITION == CMD_FIRST_STAFF_ROW &&
              LAST_PITCHED_POSITION == CMD_LAST_PITCHED_ROW &&
              LAST_STAFF_POSITION == CMD_LAST_STAFF_ROW);
static_assert(WHOLE_NOTE == CMD_FIRST_NOTE_ICON && SIXTEENTH_NOTE == CMD_LAST_NOTE_ICON &&
              DOUBLE_SHARP == CMD_FIRST_ACCIDENTAL_ICON && DOUBLE_FLAT == CMD_LAST_ACCIDENTAL_ICON);
inline bool IsNoteCode(int code) {
  return code >= WHOLE_NOTE && code <= SIXTEENTH_NOTE;
}
inline bool IsAccidentalCode(int code) {
  return code > 45;
}

// Geometry in virtual units.
constexpr std::array<int16_t, 5> TREBLE_LINE_Y = {100, 109, 118, 127, 136};
constexpr std::array<int16_t, 5> BASS_LINE_Y = {170, 179, 188, 197, 206};
constexpr int16_t STAFF_LEFT_X = 80;
constexpr int16_t STAFF_RIGHT_X = 560;
// Ledger lines run from x - 13 to x + 3 of the note's x, 4 units above its anchor.
constexpr int16_t LEDGER_LEFT = 13;
constexpr int16_t LEDGER_RIGHT = 3;

// Stem directions of DrawNote.
constexpr int STEM_UP = 1;
constexpr int STEM_DOWN = 2;

// Pitch index of each position 10..32 (index = position; other elements unused).
constexpr std::array<int16_t, 33> STAFF_PITCH_INDEX = {
    0,  0,  0,  0,  0,  0,  0,  0,  0,  0,   // 0..9 unused
    3,  5,  6,  8,  10, 11, 13, 15, 17, 18,  // 10..19
    20, 22, 23, 25, 27, 29, 30, 32, 34, 35,  // 20..29
    37, 39, 41};                             // 30..32
constexpr int PITCH_INDEX_COUNT = 45;
// Pitch index 0..44 to MIDI note: 82 - index.
constexpr std::array<int16_t, PITCH_INDEX_COUNT> PITCH_BY_INDEX = [] {
  std::array<int16_t, PITCH_INDEX_COUNT> t{};
  for (int i = 0; i < PITCH_INDEX_COUNT; ++i) t[i] = static_cast<int16_t>(82 - i);
  return t;
}();

// Per key 1..12 (C = 1): 1 = black keys written with flats, 2 = with sharps (index 0 unused).
constexpr std::array<int16_t, 13> KEY_SPELLING = {0, 1, 1, 2, 1, 2, 1, 2, 2, 1, 2, 1, 2};
constexpr int16_t FLAT_SPELLING = 1;
constexpr int16_t SHARP_SPELLING = 2;

struct StaffSpelling {
  int16_t position;
  int16_t accidental;  // -2 double flat .. +2 double sharp
};
constexpr int LOWEST_WRITTEN_NOTE = 39;
constexpr int HIGHEST_WRITTEN_NOTE = 81;
// MIDI notes 39..81 (element note - 39) as a position and accidental.
extern const std::array<StaffSpelling, 43> NOTE_TO_STAFF_FLATS;
extern const std::array<StaffSpelling, 43> NOTE_TO_STAFF_SHARPS;

// Anchor y of a glyph on the position: 100 + trunc((p - 10) x 4.5) up to 21,
// 170 + trunc((p - 22) x 4.5) from 22 on.
int16_t StaffPositionY(int position);
// STEM_DOWN for positions 10..15 and 22..27, STEM_UP for the others.
int StemDirectionFor(int position);
// MIDI note of the position without accidental (positions 10..32).
int16_t NaturalPitch(int position);
// The position and accidental a MIDI note is written with in `key`; position -1 for a note
// outside 39..81 (accidental then left as it was) or a key outside 1..12.
void MidiNoteToStaff(int note, int key, int16_t& position, int16_t& accidental);
// The MIDI note of the last note entered in the ScoreBuffer with the accidental written right
// before or right after it. Leaves `note` unchanged when the score holds no note it can read.
void LastEnteredPitch(int16_t& note);

}  // namespace hv
