// Staff positions, their pitches and the spelling of MIDI notes on the staff.
#include "notation/staff.h"

#include <cmath>

#include "notation/score.h"
#include "state/state.h"

namespace hv {

// Turns staff positions into screen heights, stem directions and pitches, and MIDI notes back into
// positions with accidentals. Pitches go through two steps: a position gives a pitch index, and
// the index, which grows downwards by semitones, gives the MIDI note. The spelling tables go the
// other way, one row per note from 39, and the key picks the table. LastEnteredPitch reads the
// shared ScoreBuffer and entryCount and changes neither.
const std::array<StaffSpelling, 43> NOTE_TO_STAFF_FLATS = {{
    {32, -2}, {32, -1}, {32, 0},  {31, -1}, {31, 0},  {30, -1}, {30, 0},  {29, -1},  // 39..46
    {29, 0},  {28, 0},  {27, -1}, {27, 0},  {26, -1}, {26, 0},  {25, 0},  {24, -1},  // 47..54
    {24, 0},  {23, -1}, {23, 0},  {22, -1}, {22, 0},  {21, 0},  {20, -1}, {20, 0},   // 55..62
    {19, -1}, {19, 0},  {18, 0},  {17, -1}, {17, 0},  {16, -1}, {16, 0},  {15, -1},  // 63..70
    {15, 0},  {14, 0},  {13, -1}, {13, 0},  {12, -1}, {12, 0},  {11, 0},  {10, -1},  // 71..78
    {10, 0},  {10, 1},  {10, 2},                                                     // 79..81
}};

// The two lowest rows keep flats even here, because position 32 (MIDI 41) is the lowest with a
// pitch: 39 can only be 41 lowered by 2.
const std::array<StaffSpelling, 43> NOTE_TO_STAFF_SHARPS = {{
    {32, -2}, {32, -1}, {32, 0}, {32, 1}, {31, 0}, {31, 1}, {30, 0}, {30, 1},  // 39..46
    {29, 0},  {28, 0},  {28, 1}, {27, 0}, {27, 1}, {26, 0}, {25, 0}, {25, 1},  // 47..54
    {24, 0},  {24, 1},  {23, 0}, {23, 1}, {22, 0}, {21, 0}, {21, 1}, {20, 0},  // 55..62
    {20, 1},  {19, 0},  {18, 0}, {18, 1}, {17, 0}, {17, 1}, {16, 0}, {16, 1},  // 63..70
    {15, 0},  {14, 0},  {14, 1}, {13, 0}, {13, 1}, {12, 0}, {11, 0}, {11, 1},  // 71..78
    {10, 0},  {10, 1},  {10, 2},                                               // 79..81
}};

int16_t StaffPositionY(int position) {
  // Positions are 4.5 units apart and the half is cut off, so 11 lands on 104 and 12 on 109.
  if (position <= LAST_TREBLE_POSITION)
    return static_cast<int16_t>(100 + std::trunc((position - 10) * 4.5));
  return static_cast<int16_t>(170 + std::trunc((position - 22) * 4.5));
}

int StemDirectionFor(int position) {
  if ((position >= 10 && position <= 15) || (position >= 22 && position <= 27)) return STEM_DOWN;
  return STEM_UP;
}

int16_t NaturalPitch(int position) {
  // Position 33 is refused too, as the index table ends at 32. Position 21 has index 22, giving 82
  // - 22 = 60.
  if (position < FIRST_STAFF_POSITION || position > LAST_PITCHED_POSITION) return 0;
  return PITCH_BY_INDEX[static_cast<size_t>(STAFF_PITCH_INDEX[static_cast<size_t>(position)])];
}

void MidiNoteToStaff(int note, int key, int16_t& position, int16_t& accidental) {
  // Set before the checks, so an early return leaves -1 as the sign of failure.
  position = -1;
  if (note > HIGHEST_WRITTEN_NOTE || note < LOWEST_WRITTEN_NOTE) return;
  // differs: pitch-mapping-bounds
  if (key < 1 || key > 12) return;
  const size_t row = static_cast<size_t>(note - LOWEST_WRITTEN_NOTE);
  const int16_t spelling = KEY_SPELLING[static_cast<size_t>(key)];
  if (spelling == FLAT_SPELLING) {
    position = NOTE_TO_STAFF_FLATS[row].position;
    accidental = NOTE_TO_STAFF_FLATS[row].accidental;
  } else if (spelling == SHARP_SPELLING) {
    position = NOTE_TO_STAFF_SHARPS[row].position;
    accidental = NOTE_TO_STAFF_SHARPS[row].accidental;
  }
  // In F sharp major the F naturals are written as E sharps.
  if (key == 7 && accidental == 0 && (position == 11 || position == 18 || position == 25)) {
    // One row lower is E, so MIDI 65 changes from 18 natural to 19 sharp.
    position = static_cast<int16_t>(position + 1);
    accidental = 1;
  }
}

void LastEnteredPitch(int16_t& note) {
  const int c = entryCount;
  if (c < 1 || c > SCORE_CAPACITY) return;
  // Assumes the newest entry is the note and the one before it may be its accidental; the roles
  // swap below if the newest is an accidental.
  int noteEntry = c;
  int candidate = c - 1;
  if (IsAccidentalCode(ScoreBuffer[c].code)) {
    noteEntry = c - 1;
    candidate = c;
  }
  if (noteEntry < 1) return;  // the score holds a lone accidental
  const int position = ScoreBuffer[noteEntry].position;
  if (position < FIRST_STAFF_POSITION || position > LAST_PITCHED_POSITION) return;
  int index = STAFF_PITCH_INDEX[static_cast<size_t>(position)];
  if (candidate >= 1 && IsAccidentalCode(ScoreBuffer[candidate].code))
    index += ScoreBuffer[candidate].code - NATURAL;
  // A sharp lowers the index: 47 - 48 = -1 takes position 18 from index 17 to 16, MIDI 66.
  // IsAccidentalCode has no upper limit, so a large code could otherwise run past the table.
  if (index < 0 || index >= PITCH_INDEX_COUNT) return;
  note = PITCH_BY_INDEX[static_cast<size_t>(index)];
}

}  // namespace hv
