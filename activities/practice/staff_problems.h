// The generated problems of the staff-entry activities and the dictations in practice mode:
// Hi-Lo Game, Melodic and Harmonic Intervals, Missing Notes, Rhythmic and Melodic Dictation.
// Each generator draws a problem's constants for a level 1..PRACTICE_LEVELS from the program's
// random generator, never the same problem as `previous` (a problem with zero values: none
// before), and only problems whose written notes lie on the staff and are spelled as a musician
// spells them. The activities then draw, play and judge it with the code of the fixed problem.
#pragma once

#include <array>
#include <cstdint>

#include "activities/dictation/dictation_melody.h"

namespace hv {

// --- Hi-Lo Game --------------------------------------------------------------------------------
struct HiLoDraw {
  int firstNote = 0;
  int secondNote = 0;
  bool operator==(const HiLoDraw&) const = default;
};
// First notes 43..77; the second 1..12 semitones above or below it: level 1 seven or more,
// 2 three to six, 3 one or two, 4 one or two with the first note within six semitones of an end
// of that range. Both notes written in the lower note's key lie on the staff, and the first
// leaves a staff row free on the second note's side.
HiLoDraw DrawHiLoProblem(int level, const HiLoDraw& previous);

// --- Melodic and Harmonic Intervals ------------------------------------------------------------
// An interval of the interval table with its two notes as written: the lower note in its own
// key (KeyOfNote), the upper note on the staff row the interval's size names above it.
struct IntervalDraw {
  int index = 0;  // 1..INTERVAL_COUNT
  int lowerNote = 0;
  int upperNote = 0;
  int16_t lowerPosition = -1;
  int16_t lowerAccidental = 0;
  int16_t upperPosition = -1;
  int16_t upperAccidental = kNoInterval;
  static constexpr int16_t kNoInterval = 99;  // no accidental of -2..+2 reaches the upper note
  bool operator==(const IntervalDraw&) const = default;
};
// Staff rows from the lower note to the upper: 1 a second .. 7 an octave, 8 a ninth, 9 a tenth,
// 10 an eleventh, 11 a twelfth.
int IntervalSteps(int index);
// The interval `index` up from `lowerNote`, spelled.
IntervalDraw SpellInterval(int index, int lowerNote);
// Level 1: octave, fifth, major and minor third; 2: every simple interval (Harmonic Intervals:
// without the seconds); 3: every simple interval, the sevenths and the tritones three times as
// often; 4: the compound intervals (ninths, tenths, the perfect eleventh and twelfth) about as
// often as the simple ones, all of both. Lower notes 41..(79 - size); both notes on the staff with
// at most one sharp or flat.
IntervalDraw DrawIntervalProblem(bool harmonic, int level, const IntervalDraw& previous);

// --- Missing Notes -----------------------------------------------------------------------------
struct MissingNotesDraw {
  int chordType = 0;      // 1..10 of the four-note chord table
  int missingMember = 0;  // 1 root .. 4 top note
  int rootNote = 0;       // 41..69
  bool operator==(const MissingNotesDraw&) const = default;
};
// Level 1: the top note of a major seventh, minor seventh or dominant seventh chord; 2: the
// third of any chord; 3: any member; 4: the root. The chord, written in its root's key, lies on
// one staff.
MissingNotesDraw DrawMissingNotesProblem(int level, const MissingNotesDraw& previous);

// --- Rhythmic Dictation ------------------------------------------------------------------------
using DictationRhythm = std::array<uint8_t, DICTATION_BEATS>;
// The BeatRhythmCodes of beats 1..4 (beat 5 is a quarter): level 1 from {1, 2}; 2 adds 4;
// 3 adds 5 and 6; 4 adds 3 and 7.
DictationRhythm DrawDictationRhythm(int level, const DictationRhythm& previous);
// Sets dictationMelody's rhythm to `rhythm`.
void SetDictationRhythm(const DictationRhythm& rhythm);

// --- Melodic Dictation -------------------------------------------------------------------------
struct MelodyDraw {
  int key = 0;  // 1..12, the key composed in (its range may move it to another)
  int skeletonRow = 0;
  std::array<uint8_t, DICTATION_JUDGED_BEATS> rhythm{};
  AddedNoteDraws addedNotes{};
  bool operator==(const MelodyDraw&) const = default;
};
// The largest step between neighbouring skeleton notes of a row, in staff rows.
int SkeletonLeap(int row);
// The melody of a draw; sets currentKey to the key it is written in.
void ComposeDrawnMelody(DictationMelody& melody, const MelodyDraw& draw);
// The major keys (1..12, C = 1) a level writes its melodies in, each drawn equally often: level 1
// those of up to two sharps or flats (C, G, D, F, B flat), 2 up to three (adding A and E flat),
// 3 up to four (adding E and A flat), 4 all twelve.
bool MelodyKeyAtLevel(int level, int key);
// Level 1: rows of steps and thirds, all quarters; 2: the same, one beat of two eighths, the
// added note also a step, a third or a repeat from both its neighbours; 3: any row, up to four
// beats of eighths; 4: rows with a leap of a fourth or more that stays a fourth or more between two
// neighbouring notes of the melody (the eighths do not fill it), any rhythm.
MelodyDraw DrawMelodyProblem(int level, const MelodyDraw& previous);

}  // namespace hv
