// Written notes: accidentals that reach a pitch, note names, and draws that avoid a repeat.
#include "activities/practice/spelling.h"

#include "notation/staff.h"
#include "notation/theory.h"
#include "platform/pc.h"

namespace hv {

namespace {

// Positions grow downwards, so a smaller position is a higher note.
constexpr int kMiddleCPosition = LAST_TREBLE_POSITION;
constexpr int kMiddleC = 60;
constexpr const char* kLetterNames[7] = {"C", "D", "E", "F", "G", "A", "B"};
constexpr const char* kAccidentalWords[5] = {"-double-flat", "-flat", "", "-sharp",
                                             "-double-sharp"};

// Rounds down where C++ division rounds towards zero, so notes below middle C land in the octave
// below: -1 and -7 give -1, -8 gives -2.
int FloorDiv7(int steps) {
  return steps >= 0 ? steps / 7 : -((6 - steps) / 7);
}

// Letter steps above middle C.
int StepsAboveMiddleC(int position) {
  return kMiddleCPosition - position;
}

}  // namespace

int LetterOf(int position) {
  const int steps = StepsAboveMiddleC(position);
  // Always 0 (C) to 6 (B): one step below middle C is -1 + 7 = 6.
  return steps - 7 * FloorDiv7(steps);
}

int LetterPitch(int position) {
  if (position >= FIRST_STAFF_POSITION && position <= LAST_PITCHED_POSITION) {
    return NaturalPitch(position);
  }
  // Positions outside NaturalPitch's range are worked out instead: 9 steps above middle C are one
  // octave and letter 2, an E.
  const int steps = StepsAboveMiddleC(position);
  const int octave = FloorDiv7(steps);
  return kMiddleC + 12 * octave + kLetterSemitones[steps - 7 * octave];
}

int AccidentalToSound(int position, int note) {
  const int accidental = note - LetterPitch(position);
  // More than a double sharp or double flat away cannot be written at this position.
  return accidental >= -2 && accidental <= 2 ? accidental : kNoSpelling;
}

std::string WrittenNoteName(int position, int accidental) {
  const int steps = StepsAboveMiddleC(position);
  const int octave = FloorDiv7(steps);
  std::string name = kLetterNames[steps - 7 * octave];
  if (accidental >= -2 && accidental <= 2) name += kAccidentalWords[accidental + 2];
  // The octave number goes with the letter: C-flat4 sounds B3, B-sharp3 sounds C4.
  name += std::to_string(4 + octave);
  return name;
}

std::string KeyName(int key) {
  static constexpr const char* kNames[12] = {"C", "D-flat", "D", "E-flat", "E", "F", "F-sharp",
                                             "G", "A-flat", "A", "B-flat", "B"};
  return key >= 1 && key <= 12 ? kNames[key - 1] : "";
}

int RandomOtherThan(int n, int previous) {
  if (previous < 0 || previous >= n) return pc::Random(n);
  const int draw = pc::Random(n - 1);
  // Skips `previous` without drawing again: with n 5 and previous 2, draws 0, 1, 2, 3 become 0, 1,
  // 3, 4.
  return draw >= previous ? draw + 1 : draw;
}

}  // namespace hv
