// Judging the written dictations.
#include "activities/dictation/dictation_grading.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "activities/frame/frame.h"
#include "activities/practice/answer_history.h"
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
  int count_;
  ScoreRecords sorted_;
};

char ValueLetter(int noteCode) {
  static constexpr char kLetters[] = "whqes";
  return noteCode >= WHOLE_NOTE && noteCode <= SIXTEENTH_NOTE ? kLetters[noteCode - WHOLE_NOTE]
                                                              : '?';
}

// The alteration (-2..+2) an accidental icon writes.
int AccidentalOf(int code) {
  return 48 - code;
}

// The MIDI note written on an upper-staff position in the melody's key: the key signature's
// accidental unless one is written before the note.
int WrittenPitch(int position, int writtenAccidental, bool hasAccidental) {
  const int tonic = dictationMelody.tonicPosition;
  const int degree = ((tonic - position) % 7 + 7) % 7 + 1;
  const int alteration =
      hasAccidental ? writtenAccidental : ScaleDegreeAccidentals(currentKey, MAJOR_MODE, degree);
  return DictationNaturalPitch(position) + alteration;
}

// The student's notes in x order with their values; `pitched`: with the pitch each is written
// at (either staff read as the upper one, as the grading does), else without.
std::vector<std::pair<int, char>> WrittenNotes(bool pitched) {
  const AnswerReader answer(ScoreBuffer, entryCount);
  std::vector<std::pair<int, char>> notes;
  bool hasAccidental = false;
  int accidental = 0;
  for (int k = 1; !answer.Past(k); ++k) {
    const ScoreEntry entry = answer.At(k);
    if (entry.code >= DOUBLE_SHARP && entry.code <= DOUBLE_FLAT) {
      hasAccidental = true;
      accidental = AccidentalOf(entry.code);
      continue;
    }
    int pitch = 0;
    if (pitched) {
      const int position = entry.position >= 22 ? entry.position - 12 : entry.position;
      pitch = WrittenPitch(position, accidental, hasAccidental);
    }
    notes.emplace_back(pitch, ValueLetter(entry.code));
    hasAccidental = false;
  }
  return notes;
}

// The right answer: every note of beats 1..5 with its value, pitched or not.
std::vector<std::pair<int, char>> RightNotes(bool pitched) {
  std::vector<std::pair<int, char>> notes;
  int k = 1;
  for (int beat = 1; beat <= DICTATION_BEATS; ++beat) {
    const BeatRhythm& rhythm = BeatRhythmOf(dictationMelody.BeatCode(beat));
    for (int j = 0; j < rhythm.noteCount; ++j, ++k) {
      const int pitch = pitched && k <= dictationMelody.melodyLength
                            ? dictationMelody.notePitch[static_cast<size_t>(k)]
                            : 0;
      notes.emplace_back(pitch, ValueLetter(rhythm.noteCode[static_cast<size_t>(j)]));
    }
  }
  return notes;
}

}  // namespace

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
    if (answer.Past(cursor)) rhythmError = 1;
    const BeatRhythm& rhythm = BeatRhythmOf(melody.BeatCode(beat));
    for (int j = 0; j < rhythm.noteCount; ++j) {
      answer.SkipAccidentals(cursor);
      if (answer.At(cursor).code != rhythm.noteCode[static_cast<size_t>(j)]) rhythmError = 1;
      ++cursor;
    }
  }

  int result = DICTATION_RIGHT;
  cursor = 1;
  for (int k = 1; k <= melody.melodyLength; ++k) {
    answer.SkipAccidentals(cursor);
    const int written = answer.At(cursor).position;
    const int expected = melody.notePosition[static_cast<size_t>(k)];
    if (written != expected && written != expected + 12) result = DICTATION_PITCH_ERROR;
    ++cursor;
  }
  return result + rhythmError;
}

int GradeMelodicDictation() {
  const int result = GradeMelodicDictation(ScoreBuffer, entryCount, dictationMelody);
  // The melody is played by the interface: its notes are heard after the captured tonic.
  std::vector<std::vector<int>> melody;
  for (int k = 1; k <= dictationMelody.melodyLength; ++k) {
    melody.push_back({dictationMelody.notePitch[static_cast<size_t>(k)]});
  }
  RecordJudgement(NoteValuesJson(RightNotes(true)), NoteValuesJson(WrittenNotes(true)),
                  result == DICTATION_RIGHT, melody);
  return result;
}

bool GradeRhythmicDictation(const ScoreRecords& score, int count,
                            const std::array<RhythmBeat, DICTATION_BEATS>& rhythm) {
  const AnswerReader answer(score, count);
  int cursor = 1;
  for (int beat = 1; beat <= DICTATION_JUDGED_BEATS; ++beat) {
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
  const bool right = GradeRhythmicDictation(ScoreBuffer, entryCount, dictationMelody.beatRhythm);
  RecordJudgement(NoteValuesJson(RightNotes(false)), NoteValuesJson(WrittenNotes(false)), right);
  return right;
}

}  // namespace hv
