// Rhythms: the bank of four candidate rhythms of eight beats and their writing on the lower
// staff (two bass clefs), each beat over a steady beat note.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "midi/voices.h"

namespace hv {

constexpr int RHYTHM_BEATS = 8;
constexpr int RHYTHM_COUNT = 4;

// Beats 1..7 of the four rhythms (box order); beat 8 is always a quarter note (code 1).
constexpr uint8_t RHYTHM_BANK[RHYTHM_COUNT][RHYTHM_BEATS] = {
    {5, 6, 2, 5, 9, 4, 2, 1},
    {5, 6, 5, 2, 4, 5, 5, 1},
    {5, 6, 9, 5, 4, 3, 2, 1},
    {4, 5, 6, 9, 9, 5, 4, 1},
};

// The problem's four rhythms: Rhythms[1..4] (element 0 unused), copied from the bank when a
// problem starts.
using RhythmPattern = std::array<RhythmBeat, RHYTHM_BEATS>;
inline std::array<RhythmPattern, RHYTHM_COUNT + 1> Rhythms{};

// Copies RHYTHM_BANK into Rhythms[1..4].
void CopyRhythmBank();

// What a Rhythms problem asks: the four rhythms of the boxes (beat codes 1..12, beat 8 always a
// quarter note) and the box of the written one.
struct RhythmQuestion {
  std::array<std::array<uint8_t, RHYTHM_BEATS>, RHYTHM_COUNT> rhythms{};
  int rightRhythm = 2;
};

// A practice question at `level` (1..4): beats of quarters, eighths and sixteenths (level 1),
// adding the triplet and the mixed eighths and sixteenths (2), the dotted-looking sixteenth,
// eighth, sixteenth and the eighth after an eighth rest (3), and the five- and six-note figures
// (4). The other boxes differ from the written rhythm in 3 to 5 beats (level 1), 2 to 4 (2), 2 (3)
// or 1 (4); the four rhythms all differ, the written one is in a random box and never the written
// rhythm of `previous` again (nullptr: the first problem of a launch). `wanted`, an item of
// RhythmItem's words whose beats the level asks and that is not the written rhythm of
// `previous`, is the written rhythm (its box and the other boxes drawn as ever); any other item
// (or none) is drawn.
RhythmQuestion GenerateRhythmQuestion(int level, const RhythmQuestion* previous,
                                      const std::string& wanted = {});
// Rhythms[1..4] := the question's rhythms.
void SetRhythmQuestion(const RhythmQuestion& question);
// What a problem with rhythm r written asks: "rhythm 5 6 5 2 4 5 5 1", its eight beat codes.
std::string RhythmItem(int r);

// The virtual x of beat i (1..8): 125 + 55 (i - 1).
constexpr int BeatX(int i) {
  return 125 + 55 * (i - 1);
}
// The y the figures' quarter-note heads are drawn at (stems up), and the main beam's.
constexpr double RHYTHM_NOTE_Y = 179;
// The y of the steady beat notes under the figures (stems down).
constexpr double BEAT_NOTE_Y = 206;
// The y of second beams: 185 on CGA and MCGA, 183 on the other drivers.
double SecondBeamY();

// Writes one beat's figure (BeatRhythmCode 1..12) at beat x `x` in the current colour.
void DrawBeatFigure(int code, double x);
// Writes rhythm r (1..4): for each beat its beat note and its figure, in the notes colour.
void DrawRhythm(int r);

}  // namespace hv
