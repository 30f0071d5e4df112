// Judging a written dictation. The student's entries are taken in x order (a sorted copy of the
// ScoreBuffer), so notes may be written in any order and on either staff; entries past the
// student's count read as empty and never match.
#pragma once

#include <array>
#include <cstdint>

#include "activities/dictation/dictation_melody.h"
#include "notation/score.h"

namespace hv {

// Results of GradeMelodicDictation.
constexpr int DICTATION_RIGHT = 0;
constexpr int DICTATION_RHYTHM_ERROR = 1;
constexpr int DICTATION_PITCH_ERROR = 2;
constexpr int DICTATION_RHYTHM_AND_PITCH_ERROR = 3;

// Entries 1..count of `score` sorted by x (the program's quicksort on a copy); entries after
// `count` are empty.
ScoreRecords SortedAnswer(const ScoreRecords& score, int count);

// Melodic Dictation: rhythm by the note values of beats 1 to 4, pitch by the position of every
// melody note on either staff; accidentals are passed over in both. 0 right, 1 rhythm wrong,
// 2 pitch wrong, 3 both. Extra notes after the melody are not judged.
int GradeMelodicDictation(const ScoreRecords& score, int count, const DictationMelody& melody);
// The same for the ScoreBuffer, entryCount and dictationMelody.
int GradeMelodicDictation();

// Rhythmic Dictation: the note values of beats 1 to 4, entry by entry (an accidental takes a
// place and makes the answer wrong); pitches are not looked at.
bool GradeRhythmicDictation(const ScoreRecords& score, int count,
                            const std::array<RhythmBeat, DICTATION_BEATS>& rhythm);
// The same for the ScoreBuffer, entryCount and dictationMelody's rhythm.
bool GradeRhythmicDictation();

}  // namespace hv
