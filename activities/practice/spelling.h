// Spelling written notes for generated problems: which accidental makes a staff position sound
// a pitch, a written note's name in words, and a random draw that avoids the previous one.
#pragma once

#include <string>

namespace hv {

// The accidental (-2..+2) with which staff position `position` sounds MIDI note `note`
// (NaturalPitch(position) + accidental == note), or kNoSpelling when no double accidental
// reaches it.
constexpr int kNoSpelling = 99;
int AccidentalToSound(int position, int note);
// The name of a written note for descriptions: "E4", "F-sharp4", "A-flat3", "B-double-flat3",
// "C-double-sharp5".
std::string WrittenNoteName(int position, int accidental);
// A draw 0..n-1 from the program's random generator (pc::Random) that differs from `previous`
// (previous < 0: any); n >= 2.
int RandomOtherThan(int n, int previous);

// The MIDI note of a position without accidental: the staff's own pitches on 10..32, the same
// letter steps continued beyond (position 21 is middle C, a higher number a lower letter).
int LetterPitch(int position);
// The letter of a position, 0..6 for C..B.
int LetterOf(int position);
// The name of the major key 1..12 as this program writes it (KEY_SPELLING): "C", "D-flat", "D",
// "E-flat", "E", "F", "F-sharp", "G", "A-flat", "A", "B-flat", "B".
std::string KeyName(int key);

}  // namespace hv
