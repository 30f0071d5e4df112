// Judging the written dictations.
#include "activities/dictation_grading.h"

#include <algorithm>

#include "notation/ordering.h"
#include "notation/staff.h"
#include "state/state.h"

namespace hv {

namespace {

// The student's entries in x order; any number past the count (or past the buffer) reads as an
// empty entry.
class AnswerReader {
 public:
  AnswerReader(const ScoreRecords& score, int count)
      : count_(std::clamp(count, 0, SCORE_CAPACITY)), sorted_(SortedAnswer(score, count_)) {}
  // Entries are numbered from 1, so 0 reads as empty too. The graders can therefore run past the
  // end of a short answer without testing each access.
  ScoreEntry At(int k) const {
    if (k < 1 || k > count_) return ScoreEntry{};
    return sorted_[k];
  }
  bool Past(int k) const { return k > count_; }
  // Moves k past accidentals (icon codes above 40).
  void SkipAccidentals(int& k) const {
    while (!Past(k) && At(k).code > 40) ++k;
  }

 private:
  // Must stay declared before sorted_: members are initialised in declaration order, and sorted_
  // is built from the clamped count_.
  int count_;
  ScoreRecords sorted_;
};

}  // namespace

// Sorts a copy of entries 1..count, so the score passed in keeps its own order.
ScoreRecords SortedAnswer(const ScoreRecords& score, int count) {
  count = std::clamp(count, 0, SCORE_CAPACITY);
  ScoreRecords copy{};
  for (int k = 1; k <= count; ++k) copy[k] = score[k];
  if (count > 1) SortEntries(copy, 2, 1, count);
  return copy;
}

int GradeMelodicDictation(const ScoreRecords& score, int count, const DictationMelody& melody) {
  const AnswerReader answer(score, count);

  int rhythmError = 0;
  int cursor = 1;
  for (int beat = 1; beat <= DICTATION_JUDGED_BEATS; ++beat) {
    // Tested at the start of each beat, whatever its note count. With beats of 1 and 2 notes the
    // cursor goes 1, 2, 4, so a three-entry answer fails at the third beat.
    if (answer.Past(cursor)) rhythmError = 1;
    const BeatRhythm& rhythm = BeatRhythmOf(melody.BeatCode(beat));
    for (int j = 0; j < rhythm.noteCount; ++j) {
      answer.SkipAccidentals(cursor);
      if (answer.At(cursor).code != rhythm.noteCode[static_cast<size_t>(j)]) rhythmError = 1;
      ++cursor;
    }
  }

  // Pitches get a second pass from the first entry, pairing notes by order alone, whatever their
  // rhythm.
  int result = DICTATION_RIGHT;
  cursor = 1;
  for (int k = 1; k <= melody.melodyLength; ++k) {
    answer.SkipAccidentals(cursor);
    const int written = answer.At(cursor).position;
    const int expected = melody.notePosition[static_cast<size_t>(k)];
    // A position exactly 12 higher also counts as right: for an expected 20, both 20 and 32 pass,
    // but 8 does not.
    if (written != expected && written != expected + 12) result = DICTATION_PITCH_ERROR;
    ++cursor;
  }
  // rhythmError is 0 or 1, so it raises either pitch result by one.
  return result + rhythmError;
}

int GradeMelodicDictation() {
  return GradeMelodicDictation(ScoreBuffer, entryCount, dictationMelody);
}

bool GradeRhythmicDictation(const ScoreRecords& score, int count,
                            const std::array<RhythmBeat, DICTATION_BEATS>& rhythm) {
  const AnswerReader answer(score, count);
  int cursor = 1;
  for (int beat = 1; beat <= DICTATION_JUDGED_BEATS; ++beat) {
    // An answer that ends early fails here, before the next beat's pattern is looked up.
    if (answer.Past(cursor)) return false;
    const BeatRhythm& expected = BeatRhythmOf(rhythm[static_cast<size_t>(beat - 1)].code);
    bool right = true;
    for (int j = 0; j < expected.noteCount; ++j, ++cursor) {
      if (answer.At(cursor).code != expected.noteCode[static_cast<size_t>(j)]) right = false;
    }
    if (!right) return false;
  }
  return true;
}

bool GradeRhythmicDictation() {
  return GradeRhythmicDictation(ScoreBuffer, entryCount, dictationMelody.beatRhythm);
}

}  // namespace hv
