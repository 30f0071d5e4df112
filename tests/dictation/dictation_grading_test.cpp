// Judging the written dictations: entries taken in x order from either staff; Melodic Dictation
// passes over accidentals and judges rhythm and pitch apart, Rhythmic Dictation judges only the
// note values of beats 1 to 4, an accidental taking a place among them.
#include "activities/dictation/dictation_grading.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "activities/dictation/dictation_melody.h"
#include "headless_machine.h"
#include "notation/staff.h"

namespace hv {
namespace {

constexpr int16_t W = WHOLE_NOTE;
constexpr int16_t Q = QUARTER_NOTE;
constexpr int16_t E = EIGHTH_NOTE;
constexpr int16_t S = SIXTEENTH_NOTE;

// One entry the student puts on the staff. The x alone places it in the melody, so the order of a
// list of these is the order of writing and may differ from the order of reading.
struct Written {
  int position;
  int x;
  int16_t code;
};

// The entries in writing order; `stale` entries stay in the buffer past the count.
ScoreRecords Score(const std::vector<Written>& written, const std::vector<Written>& stale = {}) {
  // Slots count from 1 and slot 0 stays zeroed. The stale entries follow straight on from the
  // written ones: with 5 written and 1 stale, the stale one lands in slot 6, the first a grader
  // would reach if it read past a count of 5.
  ScoreRecords score{};
  int k = 1;
  for (const auto& list : {written, stale}) {
    for (const Written& w : list) {
      // The casts are required, since narrowing an int to int16_t inside braces does not compile.
      score[k++] = {static_cast<int16_t>(w.position), static_cast<int16_t>(w.x), w.code};
    }
  }
  return score;
}

// The melody written from x 150 on, 30 apart: positions and values in melody order.
std::vector<Written> Melody(const std::vector<int>& positions, const std::vector<int16_t>& codes) {
  // Six notes get x 150, 180, 210, 240, 270 and 300, which leaves gaps for accidentals. `codes`
  // must be at least as long as `positions`, as the loop indexes it without a check.
  std::vector<Written> written;
  for (size_t i = 0; i < positions.size(); ++i) {
    written.push_back({positions[i], 150 + 30 * static_cast<int>(i), codes[i]});
  }
  return written;
}

// Entry by entry the lower list is the upper one plus 12 (21 and 33, 18 and 30): the same melody
// on the other staff.
const std::vector<int> kUpper = {21, 20, 21, 19, 17, 18};
const std::vector<int> kLower = {33, 32, 33, 31, 29, 30};
// One beat, two halves, then three single beats fill the five beats with six notes.
const std::vector<int16_t> kValues = {Q, E, E, Q, Q, Q};

struct MelodicCase {
  const char* name;
  std::vector<Written> written;
  int result;
  // Empty unless a case gives it, so the other cases can stop at `result`.
  std::vector<Written> stale = {};
};

// Turns round the order of writing only; each entry keeps its x, so the melody read from left to
// right is unchanged.
std::vector<Written> Reversed(std::vector<Written> w) {
  std::reverse(w.begin(), w.end());
  return w;
}
// The entries behind the gap keep their x but move up one place in the reading. Nested calls must
// take out the higher index first, or the second index would mean another note.
std::vector<Written> Without(std::vector<Written> w, size_t index) {
  w.erase(w.begin() + static_cast<long>(index));
  return w;
}
// The additions go in at the end of the writing order, wherever their x lies, so a case with
// accidentals between notes also depends on the sorting by x.
std::vector<Written> With(std::vector<Written> w, const std::vector<Written>& more) {
  w.insert(w.end(), more.begin(), more.end());
  return w;
}

class MelodicGrading : public ::testing::TestWithParam<MelodicCase> {
 protected:
  // Fills the global `dictationMelody` that the test grades against; `machine_` is already
  // constructed when this runs.
  void SetUp() override { GenerateDictationMelody(); }
  test::HeadlessMachine machine_;
};

TEST_P(MelodicGrading, JudgesRhythmAndPitchApart) {
  const MelodicCase& c = GetParam();
  const ScoreRecords score = Score(c.written, c.stale);
  // The count covers the written entries alone, which is what puts the stale ones out of bounds
  // for the grader.
  EXPECT_EQ(GradeMelodicDictation(score, static_cast<int>(c.written.size()), dictationMelody),
            c.result);
}

// Without the second note the values run Q E Q Q Q, so the third place has Q for E and the pitches
// shift as well: both errors. Without the sixth, the first five values still match and the last
// value is not judged, so only the pitch fails. With four notes the fifth value is missing too,
// which brings the rhythm error back. In the last case the stale entry is exactly the missing
// sixth note; counting it would turn the result into DICTATION_RIGHT.
INSTANTIATE_TEST_SUITE_P(
    Cases, MelodicGrading,
    ::testing::Values(
        MelodicCase{"RightOnTheUpperStaff", Melody(kUpper, kValues), DICTATION_RIGHT},
        MelodicCase{"RightOnTheLowerStaff", Melody(kLower, kValues), DICTATION_RIGHT},
        MelodicCase{"RightOnBothStaves", Melody({33, 20, 21, 31, 17, 30}, kValues),
                    DICTATION_RIGHT},
        MelodicCase{"WrittenFromRightToLeft", Reversed(Melody(kUpper, kValues)), DICTATION_RIGHT},
        MelodicCase{"TheLastNoteWithAnyValue", Melody(kUpper, {Q, E, E, Q, Q, W}), DICTATION_RIGHT},
        MelodicCase{"SharpsAndFlatsBeforeAndAfterNotes",
                    With(Melody(kUpper, kValues),
                         {{20, 170, SHARP}, {19, 245, FLAT}, {18, 305, DOUBLE_FLAT}}),
                    DICTATION_RIGHT},
        MelodicCase{"NotesAfterTheSixthAreNotJudged",
                    With(Melody(kUpper, kValues), {{12, 400, S}, {25, 420, W}}), DICTATION_RIGHT},
        MelodicCase{"RightPitchesInQuarters", Melody(kUpper, {Q, Q, Q, Q, Q, Q}),
                    DICTATION_RHYTHM_ERROR},
        MelodicCase{"OneSixteenthForAnEighth", Melody(kUpper, {Q, E, S, Q, Q, Q}),
                    DICTATION_RHYTHM_ERROR},
        MelodicCase{"OneWrongPosition", Melody({21, 20, 21, 19, 16, 18}, kValues),
                    DICTATION_PITCH_ERROR},
        MelodicCase{"APositionOnNeitherStaff", Melody({21, 20, 21, 19, 29 + 1, 18}, kValues),
                    DICTATION_PITCH_ERROR},
        MelodicCase{"BothWrong", Melody({21, 21, 21, 19, 17, 18}, {Q, Q, Q, Q, Q, Q}),
                    DICTATION_RHYTHM_AND_PITCH_ERROR},
        MelodicCase{"ASecondNoteMissing", Without(Melody(kUpper, kValues), 1),
                    DICTATION_RHYTHM_AND_PITCH_ERROR},
        MelodicCase{"TheSixthNoteMissing", Without(Melody(kUpper, kValues), 5),
                    DICTATION_PITCH_ERROR},
        MelodicCase{"OnlyTheFirstFourNotes", Without(Without(Melody(kUpper, kValues), 5), 4),
                    DICTATION_RHYTHM_AND_PITCH_ERROR},
        MelodicCase{"NothingWritten", {}, DICTATION_RHYTHM_AND_PITCH_ERROR},
        // Entries past the count (removed with Oops) are not the student's.
        MelodicCase{"RemovedNotesDoNotCount",
                    Without(Melody(kUpper, kValues), 5),
                    DICTATION_PITCH_ERROR,
                    {{18, 300, Q}}}),
    [](const ::testing::TestParamInfo<MelodicCase>& testInfo) {
      return std::string(testInfo.param.name);
    });

// --- Rhythmic Dictation --------------------------------------------------------------------------
// 38 38 | 38 39 39 | 39 39 39 39 | 38 38 | the closing quarter.
const std::vector<int16_t> kRhythm = {E, E, E, S, S, S, S, S, S, E, E, Q};

// Values written from x 150 on, 20 apart, on positions that wander over both staves.
std::vector<Written> Rhythm(const std::vector<int16_t>& codes) {
  std::vector<Written> written;
  for (size_t i = 0; i < codes.size(); ++i) {
    written.push_back(
        {10 + static_cast<int>(i * 7 % 23), 150 + 20 * static_cast<int>(i), codes[i]});
  }
  return written;
}
std::vector<int16_t> Replaced(std::vector<int16_t> codes, size_t index, int16_t code) {
  codes[index] = code;
  return codes;
}
std::vector<int16_t> Dropped(std::vector<int16_t> codes, size_t index) {
  codes.erase(codes.begin() + static_cast<long>(index));
  return codes;
}

struct RhythmicCase {
  const char* name;
  std::vector<Written> written;
  bool right;
  std::vector<Written> stale = {};
};

class RhythmicGrading : public ::testing::TestWithParam<RhythmicCase> {
 protected:
  // Writes the rhythm into the same global table, whose `beatRhythm` is handed to the grader.
  void SetUp() override { SetRhythmicDictationRhythm(); }
};

TEST_P(RhythmicGrading, JudgesTheNoteValuesOfBeatsOneToFour) {
  const RhythmicCase& c = GetParam();
  const ScoreRecords score = Score(c.written, c.stale);
  EXPECT_EQ(
      GradeRhythmicDictation(score, static_cast<int>(c.written.size()), dictationMelody.beatRhythm),
      c.right);
}

// Dropping index 5 leaves eleven values, enough in number, but the ninth place now holds an eighth
// where a sixteenth belongs. The sharp at x 215 falls between the notes at 210 and 230 and takes
// the fifth place. The stale eighth at x 350 has the value and x of the removed eleventh note, so
// only the count keeps the answer wrong.
INSTANTIATE_TEST_SUITE_P(
    Cases, RhythmicGrading,
    ::testing::Values(
        RhythmicCase{"RightOnAnyPositions", Rhythm(kRhythm), true},
        RhythmicCase{"WrittenFromRightToLeft", Reversed(Rhythm(kRhythm)), true},
        RhythmicCase{"TheClosingQuarterIsNotJudged", Rhythm(Replaced(kRhythm, 11, W)), true},
        RhythmicCase{"ElevenNotesAreEnough", Rhythm(Dropped(kRhythm, 11)), true},
        RhythmicCase{"NotesAfterTheEleventhAreIgnored",
                     With(Rhythm(kRhythm), {{15, 500, W}, {16, 520, SHARP}}), true},
        RhythmicCase{"AWrongValueInTheFirstBeat", Rhythm(Replaced(kRhythm, 1, Q)), false},
        RhythmicCase{"AWrongValueInTheFourthBeat", Rhythm(Replaced(kRhythm, 10, S)), false},
        RhythmicCase{"AMissingSixteenth", Rhythm(Dropped(kRhythm, 5)), false},
        RhythmicCase{"AnAccidentalAmongTheNotes", With(Rhythm(kRhythm), {{14, 215, SHARP}}), false},
        RhythmicCase{"OnlyThreeBeats", Rhythm({E, E, E, S, S, S, S, S, S}), false},
        RhythmicCase{"NothingWritten", {}, false},
        // The eleventh note removed with Oops is still in the buffer but not the student's.
        RhythmicCase{"RemovedNotesDoNotCount",
                     Rhythm(Dropped(Dropped(kRhythm, 11), 10)),
                     false,
                     {{20, 350, E}}}),
    [](const ::testing::TestParamInfo<RhythmicCase>& testInfo) {
      // GoogleTest builds the test name from this, so each name must be unique within the suite
      // and free of spaces and punctuation.
      return std::string(testInfo.param.name);
    });

}  // namespace
}  // namespace hv
